// The designer's budgets: its first results soon after it is opened from
// the disk, the results of each keystroke soon after it, a site small enough
// to send to a phone, and no processor time while nothing changes. Prints
// each figure and fails when one is missed.
//
//   node bench/designer_bench.mjs --site DIR
//
// Exit status 0 when every budget is kept, 1 when one is missed, 77 when
// Chromium cannot start here.

import { readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gunzipSync, gzipSync } from 'node:zlib';
import { launchOrSkip, wait, waitFor as waitInPage } from '../tests/e2e/browser/devtools.mjs';

const startUpLoads = 7;
const startUpBudgetMs = 300;
const siteBudgetKiB = 600;
const idleSeconds = 3;
// Chromium's own timers cost a little in any page; below this is none of the page's.
const idleBudgetPercent = 0.5;
const waitTimeoutMs = 20000;
const keystrokeBudgetMs = 50;
// A design with standard values and power, and the losses typed into it one
// after the other, each a keystroke from the one before.
const typedDesign = 'ro1=75&ro2=50&loss=10&series=E96&power=30dBm';
const typedLosses = ['1', '11', '1', '10', '1', '12', '1', '14', '4', '40', '4', '10'];
// The design a colleague is sent, with its long run, as the idle page.
const idleDesign = 'ro1=75&ro2=50&loss=10&series=E96&power=30dBm&tolerance=1%25&yield=100000';

const siteArgument = process.argv.indexOf('--site');
if (siteArgument < 0 || !process.argv[siteArgument + 1]) {
  console.error('usage: designer_bench.mjs --site DIR');
  process.exit(2);
}
const site = resolve(process.argv[siteArgument + 1]);
const designerUrl = pathToFileURL(join(site, 'index.html')).href;

function waitFor(page, expression, what) {
  return waitInPage(page, expression, what, { timeoutMs: waitTimeoutMs, pollMs: 10 });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function startUp(browser) {
  const shown = [];
  for (let load = 0; load < startUpLoads; ++load) {
    const page = await browser.newPage();
    await page.navigate(designerUrl);
    shown.push(await waitFor(page, `performance.getEntriesByName('velkaro-designer-results-shown')[0]?.startTime`,
      'the first results'));
    await page.send('Page.close');
  }
  const figure = median(shown);
  console.log(`figure: the designer's first results ${figure.toFixed(0)} ms after the start of loading from a ` +
    `local file (median of ${startUpLoads}, from ${Math.min(...shown).toFixed(0)} to ${Math.max(...shown).toFixed(0)} ms; ` +
    `target < ${startUpBudgetMs} ms)`);
  return figure < startUpBudgetMs;
}

// The WebAssembly a script carries, gzip-compressed and then base64-encoded
// inside it (web/embedded_wasm.js), known by gzip's magic number as base64
// begins it; null for a script without one.
function embeddedWasm(script) {
  const embedded = /['"](H4sI[A-Za-z0-9+/]{1000,}={0,2})['"]/.exec(script.toString('latin1'));
  return embedded ? gunzipSync(Buffer.from(embedded[1], 'base64')) : null;
}

function siteSize() {
  let raw = 0;
  let compressed = 0;
  const names = readdirSync(site);
  const scripts = [];
  const kib = (bytes) => (bytes / 1024).toFixed(0);
  for (const name of names) {
    const bytes = readFileSync(join(site, name));
    const gzipped = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    compressed += gzipped;
    const wasm = name.endsWith('.js') ? embeddedWasm(bytes) : null;
    if (wasm) {
      scripts.push(`${name} ${kib(bytes.length)} KiB, ${kib(gzipped)} KiB compressed, carrying ` +
        `${kib(wasm.length)} KiB of WebAssembly (${kib(gzipSync(wasm, { level: 9 }).length)} KiB compressed)`);
    }
  }
  console.log(`figure: the site ${kib(compressed)} KiB compressed (gzip -9), ${kib(raw)} KiB as served ` +
    `(${names.join(', ')}; target < ${siteBudgetKiB} KiB compressed)`);
  for (const script of scripts) console.log(`figure: ${script}`);
  return compressed < siteBudgetKiB * 1024;
}

// From the input event of a keystroke to the frame that shows its results:
// the form's change, the run in the worker, and the results laid out.
async function keystrokes(browser) {
  const page = await browser.newPage();
  await page.navigate(`${designerUrl}#${typedDesign}`);
  await waitFor(page, `document.documentElement.dataset.state === 'done'`, 'the first results');
  const times = [];
  for (const loss of typedLosses) {
    times.push(await page.evaluate(`new Promise((resolveShown) => {
      const root = document.documentElement;
      const input = document.getElementById('option-loss');
      const typedAt = performance.now();
      const watcher = new MutationObserver(() => {
        if (root.dataset.state !== 'done' && root.dataset.state !== 'refused') return;
        watcher.disconnect();
        requestAnimationFrame(() => resolveShown(performance.now() - typedAt));
      });
      watcher.observe(root, { attributes: true, attributeFilter: ['data-state'] });
      input.value = ${JSON.stringify(loss)};
      input.dispatchEvent(new Event('input'));
    })`));
  }
  await page.send('Page.close');
  if (process.env.VELKARO_BENCH_EACH) console.log(typedLosses.map((loss, i) => `${loss}: ${times[i].toFixed(1)}`).join(', '));
  const figure = median(times);
  console.log(`figure: the designer's results ${figure.toFixed(1)} ms after a keystroke, to the frame that shows them ` +
    `(median of ${times.length} keystrokes into --loss of #${typedDesign}, from ${Math.min(...times).toFixed(1)} to ` +
    `${Math.max(...times).toFixed(1)} ms; target < ${keystrokeBudgetMs} ms)`);
  return figure < keystrokeBudgetMs;
}

async function idle(browser) {
  const page = await browser.newPage();
  await page.navigate(`${designerUrl}#${idleDesign}`);
  await waitFor(page, `document.documentElement.dataset.state === 'done'`, 'the long run');
  await page.send('Performance.enable', { timeDomain: 'threadTicks' });
  const metrics = async () => Object.fromEntries((await page.send('Performance.getMetrics')).metrics
    .map(({ name, value }) => [name, value]));
  const before = await metrics();
  await wait(idleSeconds * 1000);
  const after = await metrics();
  await page.send('Page.close');
  const percent = (100 * (after.TaskDuration - before.TaskDuration)) / idleSeconds;
  console.log(`figure: processor time of the idle designer ${percent.toFixed(2)} % over ${idleSeconds} s ` +
    `(target 0 %: under ${idleBudgetPercent} %)`);
  return percent < idleBudgetPercent;
}

const browser = await launchOrSkip("the designer's budgets");
let kept = true;
try {
  kept = siteSize() && kept;
  kept = (await startUp(browser)) && kept;
  kept = (await keystrokes(browser)) && kept;
  kept = (await idle(browser)) && kept;
} finally {
  await browser.close();
}
console.log(kept ? 'designer budgets: all kept' : 'designer budgets: missed');
process.exit(kept ? 0 : 1);
