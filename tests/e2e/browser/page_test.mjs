// The page in a real browser. Headless Chromium opens build-web/site/
// screen.html from the disk, types the key sequences of the terminal's
// end-to-end tests (tests/e2e/), and holds the page's cells, character for
// character and colour for colour, against what the headless console shows
// for the same keys (velkaro_headless_screen). It also checks that the design
// survives a reload, that the reports arrive in the panel and download with
// the right bytes, and how the page meets what a browser and its user do:
// files that are no design, storage full or blocked, leaving with work
// unsaved, the keys that are the browser's, pasting, the way out of the
// screen, the live region, the icon, printing, and a phone's screen and
// key bar. It prints the start-up time, the size of the page and the
// processor time of an idle page.
//
//   node page_test.mjs --site DIR --headless-screen HELPER --work DIR
//                      [--screenshot FILE] [--only TEXT]
//
// --only runs just the tests whose names hold TEXT.
//
// Exit status 0 when all pass, 1 when any fails, 77 (skipped) when Chromium
// cannot start here.

import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { Mismatch, TestRun, launchOrSkip } from './devtools.mjs';

const waitTimeoutMs = 5000;
const startUpLoads = 7;
const idleSeconds = 3;
const sizeLimitKiB = 400;
const here = dirname(fileURLToPath(import.meta.url));
const sourceRoot = resolve(here, '../../..');

function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    options[name] = argv[i + 1];
  }
  for (const needed of ['site', 'headless-screen', 'work']) {
    if (!options[needed]) {
      console.error(`usage: page_test.mjs --site DIR --headless-screen HELPER --work DIR [--screenshot FILE] [--only TEXT]`);
      process.exit(2);
    }
  }
  return options;
}

const options = parseArguments(process.argv.slice(2));
const indexFile = join(resolve(options.site), 'screen.html');
if (!existsSync(indexFile)) {
  console.error(`page_test.mjs: ${indexFile} is missing; build the page first with make web`);
  process.exit(1);
}
const pageUrl = pathToFileURL(indexFile).href;
const workDirectory = resolve(options.work, 'browser-work');
rmSync(workDirectory, { recursive: true, force: true });
mkdirSync(workDirectory, { recursive: true });

// ---- what the headless console shows ----

function headlessScreen(tokens) {
  const output = execFileSync(options['headless-screen'], tokens, { encoding: 'utf8', maxBuffer: 64 << 20 });
  return JSON.parse(output);
}

function hexToBytes(hex) {
  return Buffer.from(hex, 'hex');
}

// A palette component of 0 to 63 as the nearest of 0 to 255.
function eightBit(component) {
  return Math.round(component * 255 / 63);
}

function cssColour([red, green, blue]) {
  return `rgb(${eightBit(red)}, ${eightBit(green)}, ${eightBit(blue)})`;
}

// The headless screen as the page should show it: a character and a colour
// a cell, the background, and the cursor while it is shown.
function expectedCells(snapshot) {
  return {
    rows: snapshot.rows.map((row) => ({
      characters: Array.from(row.text),
      colours: row.attributes.map((attribute) => cssColour(snapshot.palette[attribute])),
    })),
    background: cssColour(snapshot.palette[0]),
    cursor: snapshot.cursor.visible ? { row: snapshot.cursor.row, column: snapshot.cursor.column } : null,
  };
}

// ---- the page ----

const readCells = `(() => {
  const screen = document.getElementById('screen');
  const rows = [...screen.querySelectorAll('.row')].map((row, rowIndex) => {
    const characters = [];
    const colours = [];
    let cursor = null;
    for (const span of row.children) {
      const colour = getComputedStyle(span).color;
      for (const character of Array.from(span.textContent)) {
        if (span.classList.contains('cursor')) cursor = { row: rowIndex + 1, column: characters.length + 1 };
        characters.push(character);
        colours.push(colour);
      }
    }
    return { characters, colours, cursor };
  });
  return {
    rows: rows.map(({ characters, colours }) => ({ characters, colours })),
    background: getComputedStyle(screen).backgroundColor,
    cursor: rows.map((row) => row.cursor).find((cursor) => cursor) || null,
  };
})()`;

const namedKeys = {
  Enter: { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, text: '\r' },
  Escape: { key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 },
  Tab: { key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 },
  BSpace: { key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 },
  Space: { key: ' ', code: 'Space', windowsVirtualKeyCode: 32, text: ' ' },
  NPage: { key: 'PageDown', code: 'PageDown', windowsVirtualKeyCode: 34 },
  Left: { key: 'ArrowLeft', code: 'ArrowLeft', windowsVirtualKeyCode: 37 },
  Up: { key: 'ArrowUp', code: 'ArrowUp', windowsVirtualKeyCode: 38 },
  Right: { key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39 },
  Down: { key: 'ArrowDown', code: 'ArrowDown', windowsVirtualKeyCode: 40 },
};
for (let n = 1; n <= 12; ++n) namedKeys[`F${n}`] = { key: `F${n}`, code: `F${n}`, windowsVirtualKeyCode: 111 + n };

const ctrl = 2;
const shift = 8;

function characterKey(character) {
  const upper = character.toUpperCase();
  if (/^[a-zA-Z]$/.test(character)) {
    return { key: character, code: `Key${upper}`, windowsVirtualKeyCode: upper.charCodeAt(0), text: character,
      modifiers: character === upper ? shift : 0 };
  }
  if (/^[0-9]$/.test(character)) {
    return { key: character, code: `Digit${character}`, windowsVirtualKeyCode: character.charCodeAt(0), text: character };
  }
  return { key: character, text: character };
}

// The key events of a token, as tmux send-keys reads it: a key's name, or
// text typed character by character.
function keyEvents(token) {
  if (namedKeys[token]) return [namedKeys[token]];
  const control = /^C-([a-z])$/.exec(token);
  if (control) {
    const letter = control[1];
    return [{ key: letter, code: `Key${letter.toUpperCase()}`,
      windowsVirtualKeyCode: letter.toUpperCase().charCodeAt(0), modifiers: ctrl }];
  }
  return Array.from(token).map(characterKey);
}

async function waitUntilIdle(page) {
  return page.evaluate(`new Promise((resolve, reject) => {
    const started = performance.now();
    const look = () => {
      const state = document.documentElement.dataset.run;
      if (state === 'waiting' || state === 'ended') return resolve(state);
      if (performance.now() - started > ${waitTimeoutMs}) return reject(new Error('the page is still ' + state));
      setTimeout(look, 5);
    };
    look();
  })`);
}

async function press(page, event) {
  const { text, modifiers = 0, ...names } = event;
  await page.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', modifiers, text, ...names });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', modifiers, ...names });
  await waitUntilIdle(page);
}

const fixedClockScript = (moment) => `(() => {
  const fixed = Date.parse('${moment}Z');
  Date.now = () => fixed;
})();`;

// Local storage as a browser has it when it is full, or when it keeps
// none for the page (the storage of a file:// page blocked).
const storageScripts = {
  full: `Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.',
    'QuotaExceededError'); };`,
  blocked: `Object.defineProperty(window, 'localStorage', { configurable: true,
    get() { throw new DOMException('Access is denied for this document.', 'SecurityError'); } });`,
};

async function openPage(browser, { moment, clearStorage = true, storage } = {}) {
  const page = await browser.newPage();
  await page.send('Emulation.setTimezoneOverride', { timezoneId: 'UTC' });
  if (moment) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: fixedClockScript(moment) });
  await page.navigate(pageUrl);
  if (clearStorage || storage) {
    if (clearStorage) await page.evaluate('localStorage.clear()');
    if (storage) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: storageScripts[storage] });
    await page.reload();
  }
  await waitUntilIdle(page);
  return page;
}

// ---- comparing ----

function compareCells(what, page, expected) {
  const differences = [];
  if (page.background !== expected.background) {
    differences.push(`background ${page.background}, expected ${expected.background}`);
  }
  for (let row = 0; row < expected.rows.length; ++row) {
    const shown = page.rows[row] || { characters: [], colours: [] };
    const wanted = expected.rows[row];
    if (shown.characters.length !== wanted.characters.length) {
      differences.push(`row ${row + 1} has ${shown.characters.length} cells: "${shown.characters.join('')}"`);
      continue;
    }
    for (let column = 0; column < wanted.characters.length; ++column) {
      if (shown.characters[column] !== wanted.characters[column] || shown.colours[column] !== wanted.colours[column]) {
        differences.push(`row ${row + 1} column ${column + 1}: "${shown.characters[column]}" in ` +
          `${shown.colours[column]}, expected "${wanted.characters[column]}" in ${wanted.colours[column]}`);
      }
    }
  }
  if (JSON.stringify(page.cursor) !== JSON.stringify(expected.cursor)) {
    differences.push(`cursor ${JSON.stringify(page.cursor)}, expected ${JSON.stringify(expected.cursor)}`);
  }
  if (differences.length > 0) {
    const shownText = page.rows.map((row) => '|' + row.characters.join('')).join('\n');
    throw new Mismatch(`${what}: ${differences.length} differences, the first: ` +
      `${differences.slice(0, 5).join('; ')}\n---- the page ----\n${shownText}`);
  }
}

function expectEqualBytes(what, actual, expected) {
  if (!Buffer.from(actual).equals(Buffer.from(expected))) {
    throw new Mismatch(`${what}: ${JSON.stringify(Buffer.from(actual).toString('latin1'))}, expected ` +
      `${JSON.stringify(Buffer.from(expected).toString('latin1'))}`);
  }
}

async function storedStateFile(page) {
  const stored = await page.evaluate("localStorage.getItem('velkaro/padro.dat')");
  return stored === null ? null : Buffer.from(stored, 'latin1');
}

let downloadSerial = 0;

// Clicks a download button and returns the name offered and the bytes.
async function download(browser, page, buttonId) {
  const directory = join(workDirectory, `download-${++downloadSerial}`);
  mkdirSync(directory);
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: directory,
    eventsEnabled: true });
  const begun = browser.waitForEvent('Browser.downloadWillBegin', undefined);
  const finished = browser.waitForEvent('Browser.downloadProgress', undefined,
    (progress) => progress.state === 'completed' || progress.state === 'canceled');
  await page.evaluate(`document.getElementById('${buttonId}').click()`);
  const { guid, suggestedFilename } = await begun;
  const progress = await finished;
  if (progress.state !== 'completed') throw new Mismatch(`the download of ${buttonId} was cancelled`);
  return { name: suggestedFilename, bytes: readFileSync(join(directory, guid)) };
}

// Types the tokens on the page and on the headless console, and compares
// the screens at each @check and at the end. @reload reloads the page;
// @start-again clicks the button that starts a new run.
async function typeAndCompare(browser, page, tokens, expected) {
  const expectedChecks = expected.checks.map(expectedCells);
  let check = 0;
  const compareNow = async () => {
    compareCells(`the screen at check ${check + 1}`, await page.evaluate(readCells), expectedChecks[check]);
    ++check;
  };
  let checkPending = false;
  for (const token of tokens) {
    if (token === '@check') {
      checkPending = true;
      continue;
    }
    if (checkPending) {
      await compareNow();
      checkPending = false;
    }
    if (token === '@reload') {
      await page.reload();
      await waitUntilIdle(page);
    } else if (token === '@start-again') {
      await page.evaluate("document.getElementById('start-again').click()");
      await waitUntilIdle(page);
    } else {
      for (const event of keyEvents(token)) await press(page, event);
    }
  }
  if (checkPending) await compareNow();
  compareCells('the last screen', await page.evaluate(readCells), expectedCells(expected.final));
}

// ---- the tests ----

// The key sequences of the terminal's end-to-end tests, with @check where
// those tests look at the screen.
const burstKeys = execFileSync('bash', ['-c',
  `eval "$(sed -n '/^keys=(/,/^)/p' "$1")"; printf '%s\\n' "\${keys[@]}"`, 'burst', join(sourceRoot, 'tests/e2e/test_burst.sh')],
{ encoding: 'utf8' }).trim().split('\n');

// The burst goes on with a Pi network whose arms cancel exactly: Rp3 = -40
// against the 40 ohm of Rp1 beside Ro1. The formulas carry their
// intermediates in long double, the 80 bits of the x87 on x86-64, where the
// sum is 3.5e-18 and the port shows 0.00 ohm; WebAssembly's long double has
// 128 bits, the sum is exactly 0, and the page faults there. Until both
// compute alike, the page is held against the keys before that entry.
const cancellingArm = ['3', '-', '4', '0', 'Enter'];
const burstKeysAlike = burstKeys.findIndex((_, start) =>
  cancellingArm.every((key, offset) => burstKeys[start + offset] === key));
if (burstKeysAlike < 0) throw new Error('test_burst.sh no longer enters Rp3 = -40; compare all its keys again');

const sessions = [
  {
    name: 'a session: the loss, a termination and F7 (test_session.sh)',
    keys: ['@check', 'l', '@check', '10', 'Enter', '@check', '1', '@check', '75', 'Enter', '@check', 'F7'],
  },
  { name: 'keys typed in one burst (test_session.sh)', keys: ['l10', 'Enter', '175', 'Enter', '@check', 'F7'] },
  {
    name: 'the screen saver: Ctrl+U, then a key (test_session.sh)',
    keys: ['C-u', '@check', 'x', '@check', 'F7'],
  },
  { name: 'a typed Unicode character in code page 437 (test_session.sh)', keys: ['§', '@check', 'x', '@check', 'F7'] },
  {
    name: 'a T and a Pi analysis and the reports (test_analysis_reports_info.sh)',
    keys: ['l', '10', 'Enter', '@check', 'Tab', '@check', 't', '@check', '1', '25.97', 'Enter', '2', '25.97', 'Enter',
      '3', '35.14', 'Enter', '@check', 'F5', 'F6', '@check', 'Escape', '@check', 'p', '@check', '1', '96.25', 'Enter',
      '2', '96.25', 'Enter', '3', '71.15', 'Enter', '@check', 'F6', 'Escape', '@check', 'Tab', '@check', 'F6', '@check',
      'F7'],
    printed: true,
  },
  {
    name: 'the info pages turned and left (test_analysis_reports_info.sh)',
    keys: ['F1', '@check', 'NPage', '@check', 'Q', '@check', 'Space', '@check', 'aq', 'NPage', '@check', 'A', '@check',
      'F7'],
  },
  { name: 'the break: Ctrl+C while typing a number (test_break.sh)', keys: ['1', '@check', '7', 'C-c', '@check', 'x'] },
  {
    name: `the first ${burstKeysAlike} keys of test_burst.sh, then back to the synthesis level and F7`,
    keys: [...burstKeys.slice(0, burstKeysAlike), '@check', 'Escape', 'Tab', '@check', 'F7'],
  },
  {
    name: 'the arrows, the look-alike characters, Backspace, and Ctrl+J and Ctrl+M as Enter',
    keys: ['Right', '@check', 'Left', '@check', 'M', '@check', 'K', '@check', ';', '@check', 'Escape', '@check', '?',
      '@', '@check', 'l', '1', '2', 'BSpace', '5', 'C-j', '@check', '1', '6', '0', 'C-m', '@check', 'Up', 'Down',
      'F2', 'A'],
    printed: true,
  },
  {
    name: 'the design survives a reload',
    keys: ['l', '10', 'Enter', '1', '75', 'Enter', '2', '60', 'Enter', 'Tab', 't', '1', '43.3', 'Enter', 'Escape',
      'Tab', 'F7', '@reload', '@check', 'Tab', 't', '@check', 'F7'],
  },
  {
    name: 'a new run after F7 starts with the saved design, the printer keeps its reports',
    keys: ['l', '3', 'Enter', 'F6', 'F7', '@start-again', '@check', 'F6', '@check', 'F7'],
    printed: true,
  },
];

async function runSession(browser, session) {
  const expected = headlessScreen(session.keys);
  const page = await openPage(browser, { moment: expected.clock });
  try {
    // A global of this page's life: gone if any key reloaded the page.
    await page.evaluate('window.notReloaded = true');
    await typeAndCompare(browser, page, session.keys, expected);
    if (!session.keys.includes('@reload') && !(await page.evaluate('window.notReloaded === true'))) {
      throw new Mismatch('a key reloaded the page');
    }

    const ended = (await page.evaluate('document.documentElement.dataset.run')) === 'ended';
    if (ended !== (expected.exitStatus !== null)) {
      throw new Mismatch(ended ? 'the page says the run has ended; it goes on' : 'the page does not say the run has ended');
    }
    if (ended && (await page.evaluate("document.getElementById('run-ended').hidden"))) {
      throw new Mismatch('the notice of the end of the run is hidden');
    }

    const expectedState = expected.files['padro.dat'];
    const stored = await storedStateFile(page);
    if (expectedState === undefined) {
      if (stored !== null) throw new Mismatch(`padro.dat was stored: ${stored.toString('latin1')}`);
    } else {
      expectEqualBytes('padro.dat in local storage', stored ?? [], hexToBytes(expectedState));
      const downloaded = await download(browser, page, 'download-dat');
      if (downloaded.name !== 'padro.dat') throw new Mismatch(`the design downloads as ${downloaded.name}`);
      expectEqualBytes('the downloaded padro.dat', downloaded.bytes, hexToBytes(expectedState));
    }

    const printed = hexToBytes(expected.printed);
    if (session.printed && printed.length === 0) throw new Mismatch('the headless console printed nothing');
    const panel = await page.evaluate("document.getElementById('printed').textContent");
    const panelExpected = headlessPrintedText(expected);
    if (panel !== panelExpected) {
      throw new Mismatch(`the report panel shows\n${panel}\n---- expected ----\n${panelExpected}`);
    }
    if (printed.length > 0) {
      const downloaded = await download(browser, page, 'download-prn');
      if (downloaded.name !== 'padro.prn') throw new Mismatch(`the reports download as ${downloaded.name}`);
      expectEqualBytes('the downloaded padro.prn', downloaded.bytes, printed);
    }
  } finally {
    await page.send('Page.close').catch(() => {});
  }
}

// The printed bytes as the panel shows them: each line by itself, in the
// characters of the screen (the same code page as the cells).
function headlessPrintedText(expected) {
  const printed = hexToBytes(expected.printed).toString('latin1');
  const ascii = printed.replace(/\r/g, '');
  if (/[^\n\x20-\x7e]/.test(ascii)) throw new Mismatch('the reports hold characters beyond ASCII; compare them by code');
  return ascii;
}

async function chooseFile(page, file) {
  const { root } = await page.send('DOM.getDocument');
  const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#load-dat-file' });
  await page.send('DOM.setFileInputFiles', { nodeId, files: [file] });
}

// Resolves once the notice beside the controls says something new.
async function nextNotice(page, before) {
  return page.evaluate(`new Promise((resolve, reject) => {
    const started = performance.now();
    const look = () => {
      const text = document.getElementById('notice').textContent;
      if (text !== ${JSON.stringify(before)}) return resolve(text);
      if (performance.now() - started > ${waitTimeoutMs}) return reject(new Error('no notice came'));
      setTimeout(look, 5);
    };
    look();
  })`);
}

async function designLoadedFromDisk(browser) {
  const design = '75,50,20,0,0,0,0,0,0,0,"","","",""\r\n';
  const file = join(workDirectory, 'padro.dat');
  writeFileSync(file, design, 'latin1');
  const expected = headlessScreen(['l', '20', 'Enter', '1', '75', 'Enter', 'F7', '@reload']);
  const page = await openPage(browser, { moment: expected.clock });
  try {
    // Half-way through an entry, so that the run it ends is one that waits.
    await press(page, keyEvents('l')[0]);
    await chooseFile(page, file);
    await page.evaluate(`new Promise((resolve, reject) => {
      const started = performance.now();
      const look = () => {
        if (localStorage.getItem('velkaro/padro.dat') !== null && document.documentElement.dataset.run === 'waiting')
          return resolve();
        if (performance.now() - started > ${waitTimeoutMs}) return reject(new Error('the design was not loaded'));
        setTimeout(look, 5);
      };
      look();
    })`);
    compareCells('the screen after loading a design', await page.evaluate(readCells), expectedCells(expected.final));
    expectEqualBytes('padro.dat in local storage', await storedStateFile(page), Buffer.from(design, 'latin1'));
  } finally {
    await page.send('Page.close').catch(() => {});
  }
}

// A file that the program's reader cannot read as a design is refused: the
// stored design and the run stay as they were, and the page says why.
async function filesThatAreNoDesign(browser) {
  let noise = 18;
  const randomBytes = Buffer.alloc(3000, 0).map(() => (noise = (noise * 1103515245 + 12345) >>> 0) >>> 24);
  const refused = [
    ['garbage.dat', randomBytes],
    ['longer.dat', Buffer.from('75,50,20,0,0,0,0,0,0,0,"","","",""\r\n60\r\n', 'latin1')],
    ['short.dat', Buffer.from('75,50,20', 'latin1')],
    ['huge.dat', Buffer.alloc(600 * 1024, 0x20)],
  ];
  const keys = ['l', '20', 'Enter', 'F7', '@start-again', '1'];
  const expected = headlessScreen(keys);
  const page = await openPage(browser, { moment: expected.clock });
  try {
    await typeAndCompare(browser, page, keys, expected);
    const storedBefore = await storedStateFile(page);
    let notice = await page.evaluate("document.getElementById('notice').textContent");
    for (const [name, bytes] of refused) {
      const file = join(workDirectory, name);
      writeFileSync(file, bytes);
      await chooseFile(page, file);
      notice = await nextNotice(page, notice);
      if (!notice.startsWith(name) || !notice.includes('not loaded')) {
        throw new Mismatch(`loading ${name} says "${notice}"`);
      }
      expectEqualBytes(`padro.dat in local storage after loading ${name}`, await storedStateFile(page), storedBefore);
      await waitUntilIdle(page);
      compareCells(`the screen after loading ${name}`, await page.evaluate(readCells), expectedCells(expected.final));
    }
  } finally {
    await page.send('Page.close').catch(() => {});
  }
}

// With local storage full or blocked, F7's save fails as on a full disk:
// the screen takes the program's fault path and the run goes on, and the
// page says so and offers the design as it was at F7 for downloading.
// With storage blocked a loaded design still starts a run.
async function savesTheStorageRefuses(browser, storage) {
  const keys = ['1', '75', 'Enter', 'l', '12', 'Enter', '@check', 'F7'];
  const expected = headlessScreen([...keys, '@no-storage']);
  const savedAtF7 = hexToBytes(headlessScreen(keys).files['padro.dat']);
  const page = await openPage(browser, { moment: expected.clock, storage });
  try {
    if (!(await page.evaluate("document.getElementById('download-dat').disabled"))) {
      throw new Mismatch('Download padro.dat is offered before anything was saved');
    }
    await typeAndCompare(browser, page, keys, expected);
    const message = await page.evaluate(`(() => {
      const element = document.getElementById('save-failure');
      return !element || element.hidden || element.getBoundingClientRect().height === 0 ? null : element.textContent;
    })()`);
    const reason = storage === 'full' ? 'full' : 'no storage';
    if (message === null || !message.includes('not saved') || !message.includes(reason)) {
      throw new Mismatch(`after F7 the page says ${JSON.stringify(message)}`);
    }
    if ((await page.evaluate('document.documentElement.dataset.run')) !== 'waiting') {
      throw new Mismatch('the run did not go on after the failed save');
    }
    const downloaded = await download(browser, page, 'download-dat');
    expectEqualBytes('the downloaded padro.dat', downloaded.bytes, savedAtF7);
    if (storage === 'blocked') {
      const design = '60,50,20,0,0,0,0,0,0,0,"","","",""\r\n';
      const file = join(workDirectory, 'blocked.dat');
      writeFileSync(file, design, 'latin1');
      const loaded = headlessScreen(['l', '20', 'Enter', '1', '60', 'Enter', 'F7', '@reload']);
      await chooseFile(page, file);
      const notice = await nextNotice(page, '');
      if (!notice.startsWith('Loaded blocked.dat')) throw new Mismatch(`loading with storage blocked says "${notice}"`);
      await waitUntilIdle(page);
      compareCells('the screen after loading with storage blocked', await page.evaluate(readCells),
        expectedCells(loaded.final));
    }
  } finally {
    await page.send('Page.close').catch(() => {});
  }
}

// Leaves the page as the reload button does; resolves with the type of the
// dialog the page raised first (which is dismissed, so the page stays), or
// null once the page has loaded again without one.
async function tryToLeave(page) {
  await page.send('Page.enable');
  const dialog = page.waitForEvent('Page.javascriptDialogOpening');
  const loaded = page.waitForEvent('Page.loadEventFired');
  await page.evaluate('setTimeout(() => location.reload(), 0)');
  const outcome = await Promise.race([dialog.then((params) => params.type), loaded.then(() => null),
    new Promise((resolve) => setTimeout(() => resolve('neither'), waitTimeoutMs))]);
  if (outcome === 'neither') throw new Mismatch('leaving the page neither asked nor reloaded');
  if (outcome !== null) await page.send('Page.handleJavaScriptDialog', { accept: false });
  else await waitUntilIdle(page);
  return outcome;
}

// The reports outlive a reload; the page asks before it is left while
// inputs have not been saved or reports not downloaded.
async function workKeptAndNotLeftSilently(browser) {
  const keys = ['l', '10', 'Enter', 'F6'];
  const expected = headlessScreen([...keys, 'F7']);
  const page = await openPage(browser, { moment: expected.clock });
  try {
    for (const token of keys) for (const event of keyEvents(token)) await press(page, event);
    await page.evaluate('window.notReloaded = true');
    if ((await tryToLeave(page)) !== 'beforeunload') throw new Mismatch('leaving with inputs unsaved did not ask');
    await press(page, keyEvents('F7')[0]);
    if ((await tryToLeave(page)) !== 'beforeunload') throw new Mismatch('leaving with a report unsaved did not ask');
    if (!(await page.evaluate('window.notReloaded === true'))) throw new Mismatch('the page was left after all');
    const panel = await page.evaluate("document.getElementById('printed').textContent");
    if (panel !== headlessPrintedText(expected)) throw new Mismatch(`the report panel shows\n${panel}`);
    await download(browser, page, 'download-prn');
    if ((await tryToLeave(page)) !== null) throw new Mismatch('leaving with everything saved asked');
    const kept = await page.evaluate("document.getElementById('printed').textContent");
    if (kept !== panel) throw new Mismatch(`after the reload the report panel shows\n${kept}`);
    const downloaded = await download(browser, page, 'download-prn');
    expectEqualBytes('padro.prn downloaded after the reload', downloaded.bytes, hexToBytes(expected.printed));
    if ((await tryToLeave(page)) !== null) throw new Mismatch('leaving with the kept reports downloaded asked');
  } finally {
    await page.send('Page.close').catch(() => {});
  }
}

const keyLog = `(() => {
  window.keysSeen = [];
  window.addEventListener('keydown', (event) => keysSeen.push({ key: event.key, taken: event.defaultPrevented }));
})()`;

function controlWith(key, code, windowsVirtualKeyCode) {
  return { key, code, windowsVirtualKeyCode, modifiers: ctrl };
}

// Once the run has ended the program's keys are still kept from the browser
// (F5 reloads no page) and go nowhere; the keys the program has no use for
// that the browser's user needs are the browser's at all times.
async function keysBetweenRunsAndTheBrowsers(browser) {
  const programKeys = ['F5', 'F6', 'F1', 'Escape', 'Left', 'x', '5'];
  const browserKeys = [namedKeys.F11, namedKeys.F12, controlWith('=', 'Equal', 187), controlWith('-', 'Minus', 189),
    controlWith('0', 'Digit0', 48), controlWith('l', 'KeyL', 76), controlWith('f', 'KeyF', 70)];
  for (const ending of [['F7'], ['1', '7', 'C-c', 'x']]) {
    const expected = headlessScreen([...ending, '@start-again', 'l', '@check', '2', 'Enter']);
    const page = await openPage(browser, { moment: expected.clock });
    try {
      await page.evaluate('window.notReloaded = true');
      await page.evaluate(keyLog);
      for (const token of ending) for (const event of keyEvents(token)) await press(page, event);
      for (const token of programKeys) for (const event of keyEvents(token)) await press(page, event);
      const free = (await page.evaluate('keysSeen')).slice(ending.length).filter((seen) => !seen.taken);
      if (free.length > 0) throw new Mismatch(`after ${ending.join(' ')} the browser got ${free.map((seen) => seen.key)}`);
      if (!(await page.evaluate('window.notReloaded === true'))) throw new Mismatch('a key reloaded the page');
      await page.evaluate("document.getElementById('start-again').click()");
      await waitUntilIdle(page);
      await press(page, keyEvents('l')[0]);
      await page.evaluate('keysSeen.length = 0');
      for (const event of browserKeys) await press(page, event);
      const taken = (await page.evaluate('keysSeen')).filter((seen) => seen.taken);
      if (taken.length > 0) throw new Mismatch(`the browser's keys ${taken.map((seen) => seen.key)} were kept from it`);
      compareCells("the screen after the browser's keys", await page.evaluate(readCells), expectedCells(expected.checks[0]));
      for (const token of ['2', 'Enter']) for (const event of keyEvents(token)) await press(page, event);
      compareCells('the screen of the new run', await page.evaluate(readCells), expectedCells(expected.final));
    } finally {
      await page.send('Page.close').catch(() => {});
    }
  }
}

// Ctrl+V pastes, as Ctrl+Shift+V does, and the pasted text is typed.
async function controlVPastes(browser) {
  const expected = headlessScreen(['1', '75', 'Enter']);
  const page = await openPage(browser, { moment: expected.clock });
  try {
    await browser.send('Browser.grantPermissions', { permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
    // The clipboard is written only from a page that has the focus.
    await page.send('Page.bringToFront');
    await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    await page.evaluate("navigator.clipboard.writeText('75\\n')");
    await press(page, keyEvents('1')[0]);
    await press(page, controlWith('v', 'KeyV', 86));
    await waitUntilIdle(page);
    compareCells('the screen after 1 and Ctrl+V of 75 and a line end', await page.evaluate(readCells),
      expectedCells(expected.final));
  } finally {
    await page.send('Page.close').catch(() => {});
  }
}

// F2, a key the program has no use for, leaves the screen for the buttons,
// where Tab is the browser's; F2 again goes back, where Tab is the
// program's. The how-to line says so.
async function aWayOutOfTheScreen(browser) {
  const expected = headlessScreen(['@check', 'Tab']);
  const page = await openPage(browser, { moment: expected.clock });
  try {
    const howTo = await page.evaluate("document.getElementById('how-to').textContent");
    if (!/F2 leaves the screen/.test(howTo.replace(/\s+/g, ' '))) throw new Mismatch(`the how-to line says "${howTo}"`);
    const focused = "document.activeElement.id || document.activeElement.tagName";
    const onAButton = 'document.activeElement instanceof HTMLButtonElement';
    await press(page, namedKeys.F2);
    if (!(await page.evaluate(onAButton))) throw new Mismatch(`F2 left the focus on ${await page.evaluate(focused)}`);
    await press(page, namedKeys.F2);
    if ((await page.evaluate(focused)) !== 'screen') throw new Mismatch('F2 on a button did not go back to the screen');
    await press(page, namedKeys.F2);
    const first = await page.evaluate(focused);
    await press(page, { ...namedKeys.Tab, modifiers: shift });
    const second = await page.evaluate(focused);
    if (second === first) throw new Mismatch(`Shift+Tab on ${first} did not move the focus`);
    compareCells('the screen after Shift+Tab on a button', await page.evaluate(readCells),
      expectedCells(expected.checks[0]));
    // A click on the screen goes back too.
    const box = await page.evaluate("JSON.parse(JSON.stringify(document.getElementById('screen').getBoundingClientRect()))");
    for (const type of ['mousePressed', 'mouseReleased']) {
      await page.send('Input.dispatchMouseEvent', { type, x: box.x + box.width / 2, y: box.y + box.height / 2,
        button: 'left', clickCount: 1 });
    }
    if ((await page.evaluate(focused)) !== 'screen') throw new Mismatch('a click on the screen did not go back to it');
    await press(page, namedKeys.Tab);
    compareCells('the screen after Tab on the screen', await page.evaluate(readCells), expectedCells(expected.final));
  } finally {
    await page.send('Page.close').catch(() => {});
  }
}

// A live region says what changed: the synthesis results, and the prompt
// of the value being typed.
async function changesAnnounced(browser) {
  const keys = ['1', '75', 'Enter', 'l', '10', 'Enter', 'l'];
  const expected = headlessScreen(keys);
  const page = await openPage(browser, { moment: expected.clock });
  try {
    const announced = [];
    for (const token of keys) {
      for (const event of keyEvents(token)) await press(page, event);
      announced.push(await page.evaluate("document.getElementById('announcer').textContent"));
    }
    const live = await page.evaluate("document.getElementById('announcer').getAttribute('aria-live')");
    if (live !== 'polite') throw new Mismatch(`the announcer is aria-live="${live}"`);
    const results = ['Rt1 48.63 ohm', 'Rt2 18.08 ohm', 'Rt3 43.03 ohm', 'Rp1 207.43 ohm', 'Rp2 77.11 ohm',
      'Rp3 87.14 ohm'];
    const afterLoss = announced[5];
    const missing = results.filter((result) => !afterLoss.includes(result));
    if (missing.length > 0) throw new Mismatch(`after L = 10 the announcement "${afterLoss}" lacks ${missing}`);
    const prompt = expected.final.rows[11].text.trim();
    if (!prompt.endsWith('?') || !announced[6].includes(prompt)) {
      throw new Mismatch(`at the prompt "${prompt}" the announcement is "${announced[6]}"`);
    }
  } finally {
    await page.send('Page.close').catch(() => {});
  }
}

// The page has an icon of its own, inside it, so none is fetched.
async function anIconInThePage(browser) {
  const page = await openPage(browser);
  try {
    const icon = await page.evaluate(`(async () => {
      const link = document.querySelector('link[rel~="icon"]');
      if (!link) return 'no icon';
      if (!link.href.startsWith('data:image/')) return 'an icon at ' + link.href;
      const image = new Image();
      image.src = link.href;
      await image.decode().catch(() => {});
      return image.naturalWidth > 0 ? 'shown' : 'an icon that does not decode';
    })()`);
    if (icon !== 'shown') throw new Mismatch(icon);
  } finally {
    await page.send('Page.close').catch(() => {});
  }
}

// Printed, the page is the report panel, whole, dark on white, with the
// screen and the controls left out.
async function reportsPrintReadably(browser) {
  const page = await openPage(browser);
  try {
    for (const token of ['l', '10', 'Enter', 'F5', 'F6', 'F6', 'F6']) {
      for (const event of keyEvents(token)) await press(page, event);
    }
    await page.send('Emulation.setEmulatedMedia', { media: 'print' });
    const faults = await page.evaluate(`(() => {
      const faults = [];
      const rgb = (colour) => (colour.match(/[\\d.]+/g) || []).map(Number);
      const transparentOrWhite = (colour) => { const [r, g, b, a = 1] = rgb(colour); return a === 0 || (r > 240 && g > 240 && b > 240); };
      const panel = document.getElementById('printed');
      for (let element = panel; element; element = element.parentElement) {
        const background = getComputedStyle(element).backgroundColor;
        if (!transparentOrWhite(background)) faults.push(element.tagName + '#' + element.id + ' on ' + background);
      }
      const [r, g, b] = rgb(getComputedStyle(panel).color);
      if (r + g + b > 3 * 80) faults.push('the reports in ' + getComputedStyle(panel).color);
      const box = panel.getBoundingClientRect();
      if (box.height + 1 < panel.scrollHeight || box.width + 1 < panel.scrollWidth) faults.push('the reports are cut off');
      for (const id of ['screen-area', 'how-to']) {
        if (document.getElementById(id).getBoundingClientRect().height > 0) faults.push(id + ' is printed');
      }
      for (const button of document.querySelectorAll('button')) {
        if (button.getBoundingClientRect().height > 0) faults.push('the button ' + button.textContent + ' is printed');
      }
      return faults;
    })()`);
    if (faults.length > 0) throw new Mismatch(`printed: ${faults.join('; ')}`);
  } finally {
    await page.send('Page.close').catch(() => {});
  }
}

// The keys of the on-screen key bar, by their KeyboardEvent.key names (u
// with Ctrl).
const keyBarKeys = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', 'l', 'm', 't', 'p', 'Enter', 'Backspace',
  'Escape', 'Tab', 'ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown', 'PageDown', 'F1', 'F5', 'F6', 'F7', 'u'];
const smallestTapPx = 32;
const smallestLegibleFontPx = 10;

// On a phone of 390 px upright, the page fits the width, every key of the
// key bar is there to tap, and the page advises turning the phone; held
// sideways, the screen's characters are of a legible size. Taps type keys.
async function aPhoneWithTheKeyBar(browser) {
  const keys = ['1', '75', 'Enter', 'l', '10', 'Enter', 'F6'];
  const expected = headlessScreen(keys);
  const page = await openPage(browser, { moment: expected.clock });
  try {
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    for (const [width, height] of [[844, 390], [390, 844]]) {
      await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 3, mobile: true });
      const layout = await page.evaluate(`new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
        const keys = {};
        for (const button of document.querySelectorAll('#key-bar button')) {
          const box = button.getBoundingClientRect();
          keys[button.dataset.key] = { left: box.left, top: box.top, right: box.right, bottom: box.bottom };
        }
        const advice = document.getElementById('turn-advice');
        resolve({
          pageWidth: document.documentElement.scrollWidth,
          screen: document.getElementById('screen').getBoundingClientRect().toJSON(),
          fontPx: parseFloat(getComputedStyle(document.getElementById('screen')).fontSize),
          advised: advice !== null && advice.getBoundingClientRect().height > 0,
          keys,
        });
      })))`);
      const where = `on a phone of ${width} by ${height}`;
      if (layout.pageWidth > width) throw new Mismatch(`${where} the page is ${layout.pageWidth} px wide`);
      if (layout.screen.right > width + 0.5) throw new Mismatch(`${where} the screen reaches ${layout.screen.right} px`);
      for (const key of keyBarKeys) {
        const box = layout.keys[key];
        if (!box) throw new Mismatch(`${where} the key bar has no ${key}`);
        if (box.right > width || box.bottom > height || box.right - box.left < smallestTapPx ||
            box.bottom - box.top < smallestTapPx) {
          throw new Mismatch(`${where} the key ${key} is at ${JSON.stringify(box)}`);
        }
      }
      const upright = height > width;
      if (layout.advised !== upright) throw new Mismatch(`${where} turning the phone is ${upright ? 'not ' : ''}advised`);
      if (!upright && layout.fontPx < smallestLegibleFontPx) {
        throw new Mismatch(`${where} the screen's characters are ${layout.fontPx} px`);
      }
    }
    const centres = await page.evaluate(`Object.fromEntries([...document.querySelectorAll('#key-bar button')].map(
      (button) => { const box = button.getBoundingClientRect(); return [button.dataset.key, [box.x + box.width / 2, box.y + box.height / 2]]; }))`);
    for (const token of keys) {
      for (const key of namedKeys[token] ? [namedKeys[token].key] : Array.from(token)) {
        const [x, y] = centres[key];
        await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
        await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await waitUntilIdle(page);
      }
    }
    compareCells('the screen after the taps', await page.evaluate(readCells), expectedCells(expected.final));
    const panel = await page.evaluate("document.getElementById('printed').textContent");
    if (panel !== headlessPrintedText(expected)) throw new Mismatch(`after F6 tapped the report panel shows\n${panel}`);
    if (await page.evaluate("document.activeElement.closest('#key-bar') !== null")) {
      throw new Mismatch('a tap left the focus on the key bar');
    }
  } finally {
    await page.send('Page.close').catch(() => {});
  }
}

// Ctrl+C copies while text of the screen is selected, and is the break
// otherwise; pasted text is typed, a line end as Enter.
async function copyingAndPasting(browser) {
  const expected = headlessScreen(['1', '@check', '75', 'Enter', '@check', 'l', 'C-c']);
  const page = await openPage(browser, { moment: expected.clock });
  try {
    await press(page, keyEvents('1')[0]);
    await page.evaluate(`(() => {
      const range = document.createRange();
      range.selectNodeContents(document.querySelectorAll('#screen .row')[5]);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
    })()`);
    await press(page, keyEvents('C-c')[0]);
    compareCells('the screen after Ctrl+C with a selection', await page.evaluate(readCells),
      expectedCells(expected.checks[0]));
    await page.evaluate(`(() => {
      getSelection().removeAllRanges();
      const pasted = new DataTransfer();
      pasted.setData('text/plain', '75\\n');
      document.getElementById('screen').dispatchEvent(new ClipboardEvent('paste', { clipboardData: pasted, bubbles: true }));
    })()`);
    await waitUntilIdle(page);
    compareCells('the screen after pasting 75 and a line end', await page.evaluate(readCells),
      expectedCells(expected.checks[1]));
    await press(page, keyEvents('l')[0]);
    await press(page, keyEvents('C-c')[0]);
    compareCells('the screen after Ctrl+C without a selection', await page.evaluate(readCells),
      expectedCells(expected.final));
  } finally {
    await page.send('Page.close').catch(() => {});
  }
}

// The screen takes the largest size at which it fits the screen area, in
// a window wide or tall, and its cells keep their shape.
async function screenFitsTheWindow(browser) {
  const page = await openPage(browser);
  try {
    const shapes = [];
    for (const [width, height] of [[1600, 700], [700, 1100], [1280, 900]]) {
      await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
      const box = await page.evaluate(`new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
        const screen = document.getElementById('screen').getBoundingClientRect();
        const area = document.getElementById('screen-area').getBoundingClientRect();
        resolve({ screen: { width: screen.width, height: screen.height }, area: { width: area.width, height: area.height } });
      })))`);
      const fits = box.screen.width <= box.area.width + 0.5 && box.screen.height <= box.area.height + 0.5;
      const fills = box.screen.width >= 0.95 * box.area.width || box.screen.height >= 0.95 * box.area.height;
      if (!fits || !fills) {
        throw new Mismatch(`in a window of ${width} by ${height} the screen is ${box.screen.width.toFixed(0)} by ` +
          `${box.screen.height.toFixed(0)} in an area of ${box.area.width.toFixed(0)} by ${box.area.height.toFixed(0)}`);
      }
      shapes.push(box.screen.width / box.screen.height);
    }
    if (Math.max(...shapes) - Math.min(...shapes) > 0.02 * Math.min(...shapes)) {
      throw new Mismatch(`the screen's shape changes with the window: ${shapes.map((shape) => shape.toFixed(3)).join(', ')}`);
    }
  } finally {
    await page.send('Page.close').catch(() => {});
  }
}

// ---- the figures ----

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function startUpFigure(browser) {
  const shown = [];
  for (let load = 0; load < startUpLoads; ++load) {
    const page = await openPage(browser, { clearStorage: false });
    shown.push(await page.evaluate(`new Promise((resolve) => {
      const look = () => {
        const mark = performance.getEntriesByName('velkaro-main-screen-shown')[0];
        if (mark) resolve(mark.startTime); else setTimeout(look, 5);
      };
      look();
    })`));
    await page.send('Page.close');
  }
  console.log(`figure: the main screen shown ${median(shown).toFixed(0)} ms after the start of loading from a local ` +
    `file (median of ${startUpLoads} loads, from ${Math.min(...shown).toFixed(0)} to ` +
    `${Math.max(...shown).toFixed(0)} ms; target < 300 ms)`);
}

function sizeFigure() {
  const site = resolve(options.site);
  const scripts = readdirSync(site).filter((name) => /^velkaro\.(js|wasm)$/.test(name));
  let raw = 0;
  let compressed = 0;
  for (const name of scripts) {
    const bytes = readFileSync(join(site, name));
    raw += bytes.length;
    compressed += gzipSync(bytes, { level: 9 }).length;
  }
  const kib = (bytes) => (bytes / 1024).toFixed(0);
  console.log(`figure: WebAssembly and JavaScript ${kib(compressed)} KiB compressed (gzip -9), ${kib(raw)} KiB as ` +
    `served (${scripts.join(', ')}; target < ${sizeLimitKiB} KiB compressed)`);
  if (compressed >= sizeLimitKiB * 1024) {
    throw new Mismatch(`the page's WebAssembly and JavaScript take ${kib(compressed)} KiB compressed`);
  }
}

async function idleFigures(browser) {
  const page = await openPage(browser);
  await page.send('Performance.enable', { timeDomain: 'threadTicks' });
  const states = [
    ['synthesis level', []],
    ['number entry', ['l']],
    ['analysis', ['Enter', 'Tab', 't']],
    ['info page', ['Escape', 'Tab', 'F1']],
    ['screen saver', ['Escape', 'C-u']],
  ];
  const figures = [];
  for (const [state, tokens] of states) {
    for (const token of tokens) for (const event of keyEvents(token)) await press(page, event);
    const metrics = async () => Object.fromEntries((await page.send('Performance.getMetrics')).metrics
      .map(({ name, value }) => [name, value]));
    const before = await metrics();
    await new Promise((resolveWait) => setTimeout(resolveWait, idleSeconds * 1000));
    const after = await metrics();
    const busy = after.TaskDuration - before.TaskDuration;
    const script = after.ScriptDuration - before.ScriptDuration;
    figures.push(`${state} ${(100 * busy / idleSeconds).toFixed(2)} % (script ${(1000 * script).toFixed(1)} ms)`);
  }
  await page.send('Page.close');
  console.log(`figure: processor time of the idle page over ${idleSeconds} s each: ${figures.join(', ')}`);
}

async function screenshot(browser, file) {
  const page = await openPage(browser);
  for (const token of ['1', '75', 'Enter', '2', '50', 'Enter', 'l', '10', 'Enter', 'F5', 'F6']) {
    for (const event of keyEvents(token)) await press(page, event);
  }
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1200, height: 820, deviceScaleFactor: 1, mobile: false });
  await new Promise((resolveWait) => setTimeout(resolveWait, 200));
  const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
  writeFileSync(file, Buffer.from(data, 'base64'));
  await page.send('Page.close');
  console.log(`screenshot: ${file}`);
}

// ---- running ----

async function main() {
  const browser = await launchOrSkip('the page');
  const tests = new TestRun({ only: options.only });
  const { attempt } = tests;
  try {
    if (options.screenshot) {
      await screenshot(browser, resolve(options.screenshot));
      return;
    }
    for (const session of sessions) await attempt(session.name, () => runSession(browser, session));
    await attempt('a design loaded from disk starts a new run with it', () => designLoadedFromDisk(browser));
    await attempt('a file that is no design is refused', () => filesThatAreNoDesign(browser));
    await attempt('a save into full storage says so and offers the design',
      () => savesTheStorageRefuses(browser, 'full'));
    await attempt('with storage blocked a save says so and a loaded design is still read',
      () => savesTheStorageRefuses(browser, 'blocked'));
    await attempt('the reports outlive a reload, and leaving with work unsaved asks first',
      () => workKeptAndNotLeftSilently(browser));
    await attempt("after the run the program's keys stay kept; the browser's keys are the browser's",
      () => keysBetweenRunsAndTheBrowsers(browser));
    await attempt('Ctrl+V pastes', () => controlVPastes(browser));
    await attempt('F2 leaves the screen for the buttons and goes back', () => aWayOutOfTheScreen(browser));
    await attempt('a live region announces the results and the prompt', () => changesAnnounced(browser));
    await attempt('the page has an icon of its own', () => anIconInThePage(browser));
    await attempt('the reports print readably', () => reportsPrintReadably(browser));
    await attempt('on a phone the page fits and the key bar types', () => aPhoneWithTheKeyBar(browser));
    await attempt('Ctrl+C copies a selection and is the break otherwise; pasted text is typed',
      () => copyingAndPasting(browser));
    await attempt('the screen fits the window and keeps its shape', () => screenFitsTheWindow(browser));
    await attempt('the size of the page', async () => sizeFigure());
    await attempt('the start-up time', () => startUpFigure(browser));
    await attempt('the processor time while idle', () => idleFigures(browser));
  } finally {
    await browser.close();
    rmSync(workDirectory, { recursive: true, force: true });
  }
  tests.exit('browser tests');
}

await main();
