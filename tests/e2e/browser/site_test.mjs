// The site as it is delivered. Headless Chromium opens both pages of
// build-web/site/ straight from the disk and from a static file server
// (Python's http.server): the full-screen page shows its main screen, the
// designer its results and a long run's in a Web Worker, the same on both,
// and neither page asks for a file the folder does not hold (the
// WebAssembly is inside the scripts). A browser that cannot unpack the
// WebAssembly gets each page's own words for a run that cannot start,
// rather than a page that waits for ever.
//
//   node site_test.mjs --site DIR --python PYTHON
//
// Exit status 0 when all pass, 1 when any fails, 77 (skipped) when Chromium
// cannot start here.

import { spawn } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { TestRun, check, launchOrSkip, waitFor as waitInPage } from './devtools.mjs';

const waitTimeoutMs = 20000;
const serverStartTimeoutMs = 10000;
// A design whose yield is a long run, which the designer hands to its worker.
const longRunDesign = 'ro1=75&ro2=50&loss=10&series=E96&power=30dBm&tolerance=1%25&yield=20000';
const quickDesign = 'ro1=75&ro2=50&loss=10';

function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; ++i) options[argv[i].replace(/^--/, '')] = argv[++i];
  if (!options.site || !options.python) {
    console.error('usage: site_test.mjs --site DIR --python PYTHON');
    process.exit(2);
  }
  return options;
}

const options = parseArguments(process.argv.slice(2));
const site = resolve(options.site);
if (!existsSync(join(site, 'index.html')) || !existsSync(join(site, 'screen.html'))) {
  console.error(`site_test.mjs: the site in ${site} is missing; build it first with make web`);
  process.exit(1);
}
const siteFiles = new Set(readdirSync(site));

function waitFor(page, expression, what) {
  return waitInPage(page, expression, what, { timeoutMs: waitTimeoutMs, pollMs: 20 });
}

// ---- the static server ----

// The folder served on a free port of the loopback, as doc/web-page.md tells a user to.
function serveSite() {
  const server = spawn(options.python, ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', site, '0'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const address = new Promise((resolveAddress, reject) => {
    let said = '';
    const timer = setTimeout(() => reject(new Error(`the static server did not start: ${said}`)), serverStartTimeoutMs);
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const port = /port (\d+)/.exec(said);
      if (port) {
        clearTimeout(timer);
        resolveAddress(`http://127.0.0.1:${port[1]}/`);
      }
    });
    server.once('exit', (status) => reject(new Error(`the static server ended (status ${status}): ${said}`)));
  });
  server.stderr.resume();
  return { address, stop: () => server.kill() };
}

// ---- a page and what it asked for ----

// A page that keeps the names of the files it asked for, those it did not
// get, and the workers it started.
async function watchedPage(browser, beforeScripts = '') {
  const page = await browser.newPage();
  const watched = { requested: [], failed: [], workers: 0 };
  browser.listeners.push((message) => {
    if (message.sessionId !== page.sessionId) return;
    if (message.method === 'Network.requestWillBeSent') watched.requested.push(message.params.request.url);
    if (message.method === 'Network.loadingFailed') watched.failed.push(message.params.errorText);
    if (message.method === 'Target.attachedToTarget' && message.params.targetInfo.type === 'worker') ++watched.workers;
  });
  await page.send('Network.enable');
  await page.send('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: false, flatten: true });
  if (beforeScripts) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: beforeScripts });
  return { page, watched };
}

// Only files of the folder, each one found.
function checkAskedOnlyForTheSite(watched, base, label) {
  const outside = watched.requested.filter((url) => url.startsWith(base))
    .map((url) => decodeURIComponent(new URL(url).pathname.split('/').pop()))
    .filter((name) => !siteFiles.has(name));
  check(outside.length === 0, `${label}: the page asked for ${outside.join(', ')}, which the site does not hold`);
  check(watched.failed.length === 0, `${label}: loading failed: ${watched.failed.join(', ')}`);
}

async function mainScreen(browser, base, label) {
  const { page, watched } = await watchedPage(browser);
  await page.navigate(`${base}screen.html`);
  await waitFor(page, `performance.getEntriesByName('velkaro-main-screen-shown').length > 0`,
    `${label}: the main screen`);
  const screen = await page.evaluate(`document.getElementById('screen').innerText`);
  await page.send('Page.close');
  checkAskedOnlyForTheSite(watched, base, label);
  check(screen.includes('Ro1'), `${label}: the main screen shows no port:\n${screen}`);
  return screen;
}

async function designerResults(browser, base, design, label) {
  const { page, watched } = await watchedPage(browser);
  await page.navigate(`${base}index.html#${design}`);
  await waitFor(page, `document.documentElement.dataset.ready === 'true'`, `${label}: the engine`);
  // A long run's results come as 'partial' first, then 'done'; a worker that fails says so in the run's notice.
  const ended = await waitFor(page, `(['done', 'refused'].includes(document.documentElement.dataset.state) ||
    document.getElementById('run-notice').textContent !== '') &&
    [document.documentElement.dataset.state, document.getElementById('run-notice').textContent]`,
    `${label}: the results`);
  // Every figure but how long the long run took, which no two runs share.
  const results = await page.evaluate(`(() => {
    const shown = document.getElementById('results').cloneNode(true);
    for (const time of shown.querySelectorAll('.run-time')) time.remove();
    return shown.textContent;
  })()`);
  await page.send('Page.close');
  checkAskedOnlyForTheSite(watched, base, label);
  check(ended[0] === 'done' && ended[1] === '', `${label}: the run ended ${ended[0]}: ${ended[1]}`);
  check(results.trim() !== '', `${label}: no results shown`);
  return { results, workers: watched.workers };
}

// ---- the tests ----

function noWebAssemblyBesideTheScripts() {
  const apart = [...siteFiles].filter((name) => name.endsWith('.wasm'));
  check(apart.length === 0, `the site holds ${apart.join(', ')} beside its scripts`);
}

// What each page shows opened from the disk and served.
async function theSameFromDiskAndServer(browser, served) {
  const disk = pathToFileURL(site).href + '/';
  const server = await served.address;
  const screens = [await mainScreen(browser, disk, 'from disk'), await mainScreen(browser, server, 'served')];
  check(screens[0] === screens[1], `the main screen served differs from the one opened from disk:\n${screens[1]}`);
  for (const [design, name] of [[quickDesign, 'a design'], [longRunDesign, 'a long run']]) {
    const shown = [await designerResults(browser, disk, design, `${name} from disk`),
      await designerResults(browser, server, design, `${name} served`)];
    check(shown[0].results === shown[1].results, `${name}: the results served differ from those opened from disk`);
    if (design === longRunDesign) {
      check(shown.every(({ workers }) => workers > 0),
        `${name}: no Web Worker started (${shown.map(({ workers }) => workers)})`);
    }
  }
}

// A browser without DecompressionStream: each page says that its run cannot start.
async function aBrowserThatCannotUnpack(browser) {
  const disk = pathToFileURL(site).href + '/';
  const withoutUnpacking = 'delete globalThis.DecompressionStream;';
  {
    const { page } = await watchedPage(browser, withoutUnpacking);
    await page.navigate(`${disk}screen.html`);
    const reason = await waitFor(page, `document.documentElement.dataset.run === 'ended' &&
      document.getElementById('run-ended-reason').textContent`, 'the full-screen page ending its run');
    await page.send('Page.close');
    check(/^The run has ended/.test(reason), `the full-screen page says: ${reason}`);
  }
  {
    const { page } = await watchedPage(browser, withoutUnpacking);
    await page.navigate(`${disk}index.html#${quickDesign}`);
    const refusal = await waitFor(page, `document.getElementById('refusal').textContent`, 'the designer refusing');
    await page.send('Page.close');
    check(/^The engine cannot start in this browser: .*DecompressionStream/.test(refusal),
      `the designer says: ${refusal}`);
  }
}

async function main() {
  const browser = await launchOrSkip('the site from disk and from a server');
  const served = serveSite();
  const tests = new TestRun();
  const { attempt } = tests;
  try {
    await attempt('the WebAssembly is inside the scripts', async () => noWebAssemblyBesideTheScripts());
    await attempt('both pages show the same opened from disk and served, and ask for no other file',
      () => theSameFromDiskAndServer(browser, served));
    await attempt('a browser that cannot unpack the WebAssembly is told the run cannot start',
      () => aBrowserThatCannotUnpack(browser));
  } finally {
    served.stop();
    await browser.close();
  }
  tests.exit('site tests');
}

await main();
