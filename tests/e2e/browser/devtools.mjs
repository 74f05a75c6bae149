// Headless Chromium driven through its DevTools protocol over a pipe
// (--remote-debugging-pipe): messages are JSON, each ended by a NUL byte,
// written to the browser's descriptor 3 and read from its descriptor 4.
// No WebSocket and no npm package are needed.

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export class BrowserUnavailable extends Error {}

// The exit status CTest takes for a test that could not run here.
export const skippedStatus = 77;

const startTimeoutMs = 20000;
const closeTimeoutMs = 5000;

function chromiumFlags(profile) {
  const flags = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--remote-debugging-pipe',
    `--user-data-dir=${profile}`, '--window-size=1280,900',
  ];
  // Chromium's sandbox refuses to run as root; an ordinary user keeps it.
  if (typeof process.getuid === 'function' && process.getuid() === 0) flags.push('--no-sandbox');
  return flags;
}

export class Browser {
  static async launch(executable = process.env.CHROMIUM || 'chromium') {
    const profile = mkdtempSync(join(tmpdir(), 'velkaro-chromium-'));
    const child = spawn(executable, [...chromiumFlags(profile), 'about:blank'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
    });
    const browser = new Browser(child, profile);
    try {
      await browser.started();
    } catch (error) {
      await browser.close();
      throw new BrowserUnavailable(`${error.message}\n${browser.errors.slice(-2000)}`);
    }
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.errors = '';
    this.exited = new Promise((resolve) => child.once('exit', resolve));
    this.launchError = new Promise((resolve) => child.once('error', resolve));
    child.stderr.on('data', (chunk) => { this.errors += chunk; });
    let buffered = '';
    child.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        this.receive(JSON.parse(buffered.slice(0, end)));
        buffered = buffered.slice(end + 1);
      }
    });
    child.stdio[3].on('error', () => {});
  }

  async started() {
    const version = this.send('Browser.getVersion');
    const failed = Promise.race([this.exited, this.launchError]).then((outcome) => {
      throw new Error(outcome instanceof Error ? `cannot run Chromium: ${outcome.message}`
        : `Chromium ended at once (status ${outcome})`);
    });
    let timer;
    const late = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error('Chromium did not answer')), startTimeoutMs);
    });
    try {
      return await Promise.race([version, failed, late]);
    } finally {
      clearTimeout(timer);
    }
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!waiting) return;
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of [...this.listeners]) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // Resolves with the params of the first event of that name (and session)
  // for which accept says yes.
  waitForEvent(method, sessionId, accept = () => true) {
    return new Promise((resolve) => {
      const listener = (message) => {
        if (message.method === method && message.sessionId === sessionId && accept(message.params)) {
          this.listeners.splice(this.listeners.indexOf(listener), 1);
          resolve(message.params);
        }
      };
      this.listeners.push(listener);
    });
  }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  // Asks Chromium to close, which takes all its helper processes with it;
  // kills it when it does not go in time.
  async close() {
    const gone = this.exited.then(() => true);
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.send('Browser.close').catch(() => {});
      const closed = await Promise.race([gone, new Promise((resolve) => setTimeout(() => resolve(false), closeTimeoutMs))]);
      if (!closed) this.child.kill('SIGKILL');
    }
    await this.exited;
    rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
}

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  waitForEvent(method, accept) {
    return this.browser.waitForEvent(method, this.sessionId, accept);
  }

  // The value of an expression in the page; a promise is waited for.
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression, awaitPromise: true, returnByValue: true,
    });
    if (exceptionDetails) {
      throw new Error(`in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    }
    return result.value;
  }

  async navigate(url) {
    const loaded = this.waitForEvent('Page.loadEventFired');
    await this.send('Page.navigate', { url });
    await loaded;
  }

  async reload() {
    const loaded = this.waitForEvent('Page.loadEventFired');
    await this.send('Page.reload', { ignoreCache: true });
    await loaded;
  }
}

// A difference a test found, as against a fault in the test itself: it is
// reported by its message alone.
export class Mismatch extends Error {}

export function check(condition, message) {
  if (!condition) throw new Mismatch(message);
}

export function wait(ms) {
  return new Promise((resolveWait) => setTimeout(resolveWait, ms));
}

// The value of `expression` in the page once it is true, asked every `pollMs`.
export async function waitFor(page, expression, what, { timeoutMs, pollMs }) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await page.evaluate(expression);
    if (value) return value;
    if (Date.now() > deadline) throw new Mismatch(`${what} did not happen within ${timeoutMs} ms`);
    await wait(pollMs);
  }
}

// Named tests run one after another, each reported as ok or FAIL; `only`
// runs those whose names hold it.
export class TestRun {
  constructor({ only } = {}) {
    this.only = only;
    this.failed = 0;
    this.attempt = this.attempt.bind(this);
  }

  async attempt(name, test) {
    if (this.only && !name.includes(this.only)) return;
    try {
      await test();
      console.log(`ok: ${name}`);
    } catch (error) {
      ++this.failed;
      console.log(`FAIL: ${name}: ${error instanceof Mismatch ? error.message : error.stack}`);
    }
  }

  // Says how the run went, as `what`, and ends the process with its status.
  exit(what) {
    console.log(this.failed === 0 ? `${what}: all passed` : `${what}: ${this.failed} failed`);
    process.exit(this.failed === 0 ? 0 : 1);
  }
}

// Chromium, or, where it cannot start here, the process ends with the
// skipped status, saying what is left untested and why.
export async function launchOrSkip(untested) {
  try {
    return await Browser.launch();
  } catch (error) {
    if (error instanceof BrowserUnavailable) {
      console.log(`SKIPPED: Chromium cannot start here, so ${untested} is not tested: ${error.message}`);
      process.exit(skippedStatus);
    }
    throw error;
  }
}
