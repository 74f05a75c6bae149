// The page around the program: the screen as rows of text, the keyboard,
// the report panel, the state file in local storage and the end of a run.
// Nothing here runs unless the browser has an event for it, so the idle
// page uses no processor time.

const VelkaroPage = (function () {
  'use strict';

  const rows = 30;
  const columns = 80;
  const stateFile = 'padro.dat';
  const storagePrefix = 'velkaro/';
  const lineHeight = 1.16; // in em, as in page.css: DejaVu Sans Mono's box lines meet
  const storedWhole = 0;
  const storageFull = 1;
  const storageRefused = 2;
  // The reports are kept for the tab (session storage) so that a reload
  // finds them; the last so many bytes, from the start of a line.
  const printedKey = storagePrefix + 'padro.prn';
  const printedSavedKey = storagePrefix + 'padro.prn.saved';
  const keptPrintedBytes = 256 * 1024;
  const lineFeed = 10;

  const root = document.documentElement;
  const screenArea = document.getElementById('screen-area');
  const screen = document.getElementById('screen');
  const endedNotice = document.getElementById('run-ended');
  const endedReason = document.getElementById('run-ended-reason');
  const printedText = document.getElementById('printed');
  const notice = document.getElementById('notice');
  const saveFailure = document.getElementById('save-failure');
  const announcer = document.getElementById('announcer');

  // Keys that are no key to a terminal: it never hears them go down.
  const modifierKeys = new Set([
    'Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper', 'CapsLock',
    'NumLock', 'ScrollLock', 'Fn', 'FnLock', 'Symbol', 'SymbolLock', 'Dead', 'Process', 'Compose',
  ]);

  let unicodeOf = [];
  let paletteShown = '';
  const rowElements = [];
  const rowsShown = [];
  const rowTexts = [];
  let cursorShown = null;

  const typedKeys = [];
  let keyWaiter = null;
  let interrupted = false;
  let newRunWaiter = null;
  let newRunAsked = false;
  let mainScreenMarked = false;

  // Files the storage refused that this page still reads (a design loaded
  // while the browser keeps no storage), and the bytes of a refused save.
  const filesForThisPage = new Map();
  let unsavedDesign = null;

  const printed = [];
  let printedSaved = 0;
  let inputsUnsaved = false;
  let printedUnshown = '';

  function setRunState(state) {
    root.dataset.run = state;
  }

  // ---- the screen ----

  function buildScreen() {
    for (let row = 0; row < rows; ++row) {
      const element = document.createElement('div');
      element.className = 'row';
      screen.appendChild(element);
      rowElements.push(element);
      rowsShown.push('');
    }
  }

  function setCharacters(table) {
    const first = unicodeOf.length === 0;
    unicodeOf = Array.from(table, function (code) { return String.fromCodePoint(code); });
    if (first) restorePrinted();
  }

  function setPalette(palette) {
    const signature = palette.join(',');
    if (signature === paletteShown) return;
    paletteShown = signature;
    for (let attribute = 0; attribute < 16; ++attribute) {
      const rgb = palette.subarray(3 * attribute, 3 * attribute + 3);
      screen.style.setProperty('--c' + attribute, 'rgb(' + rgb[0] + ', ' + rgb[1] + ', ' + rgb[2] + ')');
    }
  }

  // One span for each run of cells in the same colour; the cursor's cell
  // gets a span of its own.
  function drawRow(element, characters, attributes, cursorColumn) {
    const spans = [];
    let column = 0;
    while (column < columns) {
      const attribute = attributes[column];
      const isCursor = column === cursorColumn;
      let end = column + 1;
      if (!isCursor) {
        while (end < columns && end !== cursorColumn && attributes[end] === attribute) ++end;
      }
      const span = document.createElement('span');
      span.className = 'a' + attribute + (isCursor ? ' cursor' : '');
      let text = '';
      for (let i = column; i < end; ++i) text += unicodeOf[characters[i]];
      span.textContent = text;
      spans.push(span);
      column = end;
    }
    element.replaceChildren.apply(element, spans);
  }

  function show(frame) {
    setPalette(frame.palette);
    for (let row = 0; row < rows; ++row) {
      const characters = frame.characters.subarray(row * columns, (row + 1) * columns);
      const attributes = frame.attributes.subarray(row * columns, (row + 1) * columns);
      const cursorColumn = frame.cursorVisible && frame.cursorRow === row + 1 ? frame.cursorColumn - 1 : -1;
      const signature = String.fromCharCode.apply(null, characters) +
        String.fromCharCode.apply(null, attributes) + cursorColumn;
      if (signature === rowsShown[row]) continue;
      rowsShown[row] = signature;
      rowTexts[row] = Array.from(characters, function (code) { return unicodeOf[code]; }).join('');
      drawRow(rowElements[row], characters, attributes, cursorColumn);
    }
    cursorShown = frame.cursorVisible ? { row: frame.cursorRow - 1, column: frame.cursorColumn - 1 } : null;
  }

  // ---- what a screen reader is told ----

  // The synthesis panels: rows 14 to 22 of the left half, each arm's label
  // ("Rt1 =") with its value on the row below, under it.
  const synthesisRows = { first: 13, last: 21 };
  const halfWidth = columns / 2;
  const armLabel = /(R[tp][123]) =/g;
  const valueReach = 4;
  const valueWidth = 16;
  const drawingCharacters = /[\u2500-\u257f]/g;
  let resultsAnnounced = '';
  let promptAnnounced = '';

  function synthesisResults() {
    const found = [];
    for (let row = synthesisRows.first; row < synthesisRows.last; ++row) {
      const half = (rowTexts[row] || '').slice(0, halfWidth);
      const below = (rowTexts[row + 1] || '').slice(0, halfWidth);
      for (const label of half.matchAll(armLabel)) {
        const start = Math.max(0, label.index - valueReach);
        const value = below.slice(start, label.index + valueWidth).replace(drawingCharacters, ' ').trim()
          .split(/\s{2,}/)[0];
        if (value) found.push(label[1] + ' ' + value);
      }
    }
    return found.sort().join(', ');
  }

  // The question on the cursor's row, in the cursor's half, up to its "?".
  function promptAnswered() {
    if (!cursorShown) return '';
    const text = rowTexts[cursorShown.row] || '';
    const half = cursorShown.column < halfWidth ? text.slice(0, halfWidth) : text.slice(halfWidth);
    const question = half.indexOf('?');
    return (question >= 0 ? half.slice(0, question + 1) : half).replace(drawingCharacters, ' ').replace(/\s+/g, ' ')
      .trim();
  }

  // Tells the live region what changed since the program last waited.
  function announceChanges() {
    const said = [];
    const results = synthesisResults();
    if (results !== resultsAnnounced) {
      resultsAnnounced = results;
      if (results) said.push('Synthesis: ' + results);
    }
    const prompt = promptAnswered();
    if (prompt !== promptAnnounced) {
      promptAnnounced = prompt;
      if (prompt) said.push(prompt);
    }
    if (said.length > 0) announcer.textContent = said.join('. ');
  }

  // The largest font at which the 80 by 30 cells fit the screen area.
  function fitScreen() {
    const probe = document.createElement('span');
    probe.textContent = '\u2588'.repeat(columns);
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;font-size:100px';
    screen.appendChild(probe);
    const cellWidth = probe.getBoundingClientRect().width / columns / 100;
    probe.remove();
    const area = screenArea.getBoundingClientRect();
    const size = Math.min(area.width / (columns * cellWidth), area.height / (rows * lineHeight));
    screen.style.fontSize = Math.max(4, Math.floor(size * 10) / 10) + 'px';
  }

  // ---- the keyboard ----

  function hasSelection() {
    const selection = window.getSelection();
    return selection !== null && !selection.isCollapsed;
  }

  function isControl(target) {
    return target instanceof HTMLButtonElement || target instanceof HTMLInputElement ||
      target instanceof HTMLAnchorElement;
  }

  // Tab is the program's on the screen, so the page has a key of its own,
  // one the program has no use for, to leave the screen for the buttons;
  // there Tab moves between them, and the same key, or a click on the
  // screen, goes back.
  const leaveScreenKey = 'F2';

  function onScreen() {
    return !isControl(document.activeElement);
  }

  function toggleScreenFocus() {
    if (!onScreen()) {
      screen.focus();
      return;
    }
    const buttons = document.querySelectorAll('#page button:not([disabled]):not([tabindex="-1"])');
    const first = Array.from(buttons).find(function (button) { return button.offsetParent !== null; });
    if (first) first.focus();
  }

  // Keys the program has no use for that a browser's user reaches for:
  // full screen, the developer tools, and with Ctrl the zoom (=, +, -, 0),
  // the address bar (L), finding (F) and pasting (V, so that what is pasted
  // is typed).
  const browserFunctionKeys = new Set(['F11', 'F12']);
  const browserControlKeys = new Set(['=', '+', '-', '0', 'l', 'f', 'v']);

  // Which keys are the browser's: those alone that no terminal hears, Alt
  // and Meta combinations, Ctrl+Shift combinations (a terminal emulator
  // keeps those for itself too), Ctrl+C while text is selected (copying),
  // the browser's own keys above, and Enter, Space or Tab on a button. Every
  // other key is the program's, the function keys included, so F1, F5, F6
  // and F7 never reach the browser, not even once the run has ended.
  function belongsToBrowser(event) {
    if (modifierKeys.has(event.key) || event.isComposing) return true;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if ((event.altKey && !altGraph) || event.metaKey) return true;
    if (event.ctrlKey && event.shiftKey) return true;
    if (event.ctrlKey && event.key.toLowerCase() === 'c' && hasSelection()) return true;
    if (browserFunctionKeys.has(event.key)) return true;
    if (event.ctrlKey && !altGraph && browserControlKeys.has(event.key.toLowerCase())) return true;
    return isControl(event.target) && (event.key === 'Enter' || event.key === ' ' || event.key === 'Tab');
  }

  function queueKey(key) {
    inputsUnsaved = true;
    typedKeys.push(key);
    wakeForKey();
  }

  function wakeForKey() {
    if (!keyWaiter) return;
    const waiter = keyWaiter;
    keyWaiter = null;
    setRunState('working');
    waiter();
  }

  // Between runs the program's keys are kept from the browser all the same
  // (F5 would reload the page and lose the reports), and go nowhere.
  function onKeyDown(event) {
    if (event.key === leaveScreenKey && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      toggleScreenFocus();
      return;
    }
    if (belongsToBrowser(event)) return;
    event.preventDefault();
    if (root.dataset.run === 'ended') return;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    queueKey({ name: event.key, control: event.ctrlKey && !altGraph, shift: event.shiftKey });
  }

  // Pasted text is typed, as a terminal types it: a line end is Enter.
  function onPaste(event) {
    if (root.dataset.run === 'ended' || isControl(event.target)) return;
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    event.preventDefault();
    for (const character of text.replace(/\r\n?/g, '\n')) {
      queueKey({ name: character === '\n' ? 'Enter' : character, control: false, shift: false });
    }
  }

  function takeKey() {
    return typedKeys.shift() || null;
  }

  function whenKeyTyped(wakeUp) {
    showPrinted();
    if (typedKeys.length > 0 || interrupted) {
      wakeUp();
      return;
    }
    keyWaiter = wakeUp;
    setRunState('waiting');
    markMainScreen();
    announceChanges();
  }

  function discardKeys() {
    typedKeys.length = 0;
  }

  function sleep(milliseconds, wakeUp) {
    showPrinted();
    setRunState('pausing');
    setTimeout(function () {
      setRunState('working');
      wakeUp();
    }, milliseconds);
  }

  // The first wait for a key comes once the main screen is complete; the
  // frame after it is the one that shows it.
  function markMainScreen() {
    if (mainScreenMarked) return;
    mainScreenMarked = true;
    performance.mark('velkaro-main-screen-complete');
    requestAnimationFrame(function () { performance.mark('velkaro-main-screen-shown'); });
  }

  // ---- the printer ----

  function print(byte) {
    printed.push(byte);
    if (byte === 10) printedUnshown += '\n';
    else if (byte !== 13) printedUnshown += unicodeOf[byte];
  }

  function showPrinted() {
    if (printedUnshown === '') return;
    printedText.appendChild(document.createTextNode(printedUnshown));
    printedUnshown = '';
    keepPrinted();
    printedText.scrollTop = printedText.scrollHeight;
    document.getElementById('download-prn').disabled = false;
    document.getElementById('print').disabled = false;
  }

  function keepPrinted() {
    let start = Math.max(0, printed.length - keptPrintedBytes);
    const lineStart = start > 0 ? printed.indexOf(lineFeed, start - 1) + 1 : 0;
    if (lineStart > 0) start = lineStart;
    try {
      window.sessionStorage.setItem(printedKey, bytesToStored(printed.slice(start)));
      window.sessionStorage.setItem(printedSavedKey, String(Math.max(0, printedSaved - start)));
    } catch (refused) {
      // Without storage the reports live as long as the page.
    }
  }

  // The reports of this tab before the reload, back in the panel.
  function restorePrinted() {
    let text = null;
    let saved = 0;
    try {
      text = window.sessionStorage.getItem(printedKey);
      saved = Number(window.sessionStorage.getItem(printedSavedKey)) || 0;
    } catch (refused) {
      return;
    }
    if (!text) return;
    for (const character of text) print(character.charCodeAt(0) & 0xff);
    printedSaved = Math.min(saved, printed.length);
    showPrinted();
  }

  function markPrintedSaved() {
    printedSaved = printed.length;
    keepPrinted();
  }

  // ---- leaving the page ----

  // Keys typed since the design was last saved, loaded or downloaded (a
  // save the storage refused leaves them unsaved), or reports neither
  // downloaded nor printed.
  function workUnsaved() {
    return inputsUnsaved || printed.length > printedSaved;
  }

  function onBeforeUnload(event) {
    if (!workUnsaved()) return;
    event.preventDefault();
    event.returnValue = '';
  }

  // ---- files: local storage, a byte a character ----

  function bytesToStored(bytes) {
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return text;
  }

  function readStored(name) {
    if (filesForThisPage.has(name)) return filesForThisPage.get(name);
    let text = null;
    try {
      text = window.localStorage.getItem(storagePrefix + name);
    } catch (refused) {
      return null;
    }
    if (text === null) return null;
    return Uint8Array.from(text, function (character) { return character.charCodeAt(0) & 0xff; });
  }

  // Tries local storage; a file it refuses is not held anywhere.
  function writeStored(name, bytes) {
    try {
      window.localStorage.setItem(storagePrefix + name, bytesToStored(bytes));
    } catch (refused) {
      return refused && refused.name === 'QuotaExceededError' ? storageFull : storageRefused;
    }
    filesForThisPage.delete(name);
    return storedWhole;
  }

  // The program's save. One that the storage refuses faults in the program,
  // as on a disk that cannot be written, and the previous file stays; the
  // page says so and keeps the bytes of that save for downloading, so the
  // design as it was at F7 is not lost.
  function store(name, bytes) {
    const outcome = writeStored(name, bytes);
    if (name === stateFile) {
      unsavedDesign = outcome === storedWhole ? null : bytes;
      if (outcome === storedWhole) inputsUnsaved = false;
      showSaveFailure(outcome);
    }
    updateStateButtons();
    return outcome;
  }

  function showSaveFailure(outcome) {
    saveFailure.hidden = outcome === storedWhole;
    saveFailure.textContent = outcome === storedWhole ? '' : 'padro.dat was not saved: ' +
      (outcome === storageFull ? 'the browser\'s storage for this page is full' :
        'the browser keeps no storage for this page') +
      '. Download padro.dat keeps the design as it was when F7 was pressed.';
  }

  function download(bytes, fileName) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = fileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 0);
  }

  // The newest design: a save the storage refused, or else the one kept.
  function designToDownload() {
    return unsavedDesign || readStored(stateFile);
  }

  function updateStateButtons() {
    document.getElementById('download-dat').disabled = designToDownload() === null;
  }

  // What the program's own state file reader says of a file offered as
  // padro.dat (src/web/design_file_check.hpp).
  const designReadable = 0;
  const designRefusals = [
    null,
    ' is not a design Velkaro can read',
    ' is longer than any design',
    ' holds more items than a design',
  ];
  // More than the longest design the format holds; a larger file is cut
  // here, and is still too long.
  const largestOfferedBytes = 1 << 20;

  function checkDesign(bytes) {
    const address = Module._malloc(Math.max(1, bytes.length));
    try {
      HEAPU8.set(bytes, address);
      return Module._velkaro_page_check_design(address, bytes.length);
    } finally {
      Module._free(address);
    }
  }

  // A design loaded from disk replaces the stored one, once the program's
  // reader has read it as a design, and a new run starts with it; the run
  // that was going on ends unsaved.
  function loadDesign(file) {
    file.slice(0, largestOfferedBytes).arrayBuffer().then(function (buffer) {
      if (typeof Module._velkaro_page_check_design !== 'function') {
        notice.textContent = 'The program is still starting; load ' + file.name + ' again in a moment.';
        return;
      }
      const bytes = new Uint8Array(buffer);
      const verdict = checkDesign(bytes);
      if (verdict !== designReadable) {
        notice.textContent = file.name + (designRefusals[verdict] || designRefusals[1]) +
          ', so it was not loaded; the design is as it was.';
        return;
      }
      if (writeStored(stateFile, bytes) === storedWhole) {
        notice.textContent = 'Loaded ' + file.name + '; a new run has started with it.';
      } else {
        // The run reads it all the same; a reload forgets it.
        filesForThisPage.set(stateFile, bytes);
        notice.textContent = 'Loaded ' + file.name + ' for this page only (the browser does not store it); ' +
          'a new run has started with it.';
      }
      // The loaded design is the design now, rather than a refused save.
      unsavedDesign = null;
      showSaveFailure(storedWhole);
      updateStateButtons();
      inputsUnsaved = false;
      if (root.dataset.run === 'ended') {
        startNewRun();
        return;
      }
      interrupted = true;
      wakeForKey();
    });
  }

  // ---- runs ----

  function runInterrupted() {
    return interrupted;
  }

  function runEnded(exitStatus) {
    showPrinted();
    // What was typed is saved (F7) or given up (the break).
    inputsUnsaved = false;
    if (interrupted) {
      interrupted = false;
      newRunAsked = true;
      return;
    }
    setRunState('ended');
    endedReason.textContent = exitStatus === 0
      ? 'The run has ended.'
      : 'The run has ended with an internal error (status ' + exitStatus + ').';
    endedNotice.hidden = false;
    document.getElementById('start-again').focus();
  }

  function whenNewRun(wakeUp) {
    if (newRunAsked) {
      newRunAsked = false;
      setRunState('working');
      wakeUp();
      return;
    }
    newRunWaiter = wakeUp;
  }

  function startNewRun() {
    endedNotice.hidden = true;
    screen.focus();
    if (!newRunWaiter) {
      newRunAsked = true;
      return;
    }
    const waiter = newRunWaiter;
    newRunWaiter = null;
    setRunState('working');
    waiter();
  }

  // ---- the controls ----

  function onClick(id, action) {
    document.getElementById(id).addEventListener('click', function (event) {
      action(event);
      // After a click keys go back to the program, not to the button; a
      // button pressed from the keyboard keeps the focus.
      if (event.detail > 0) event.currentTarget.blur();
    });
  }

  // A tap on the key bar types its key, as the keyboard would; the focus
  // stays where it was, so the keyboard's keys still go to the program.
  function wireKeyBar() {
    const keyBar = document.getElementById('key-bar');
    keyBar.addEventListener('pointerdown', function (event) { event.preventDefault(); });
    keyBar.addEventListener('click', function (event) {
      const button = event.target.closest('button[data-key]');
      if (!button || root.dataset.run === 'ended') return;
      queueKey({ name: button.dataset.key, control: button.hasAttribute('data-control'), shift: false });
    });
  }

  function wireControls() {
    onClick('download-prn', function () {
      download(new Uint8Array(printed), 'padro.prn');
      markPrintedSaved();
    });
    onClick('print', function () { window.print(); });
    window.addEventListener('afterprint', markPrintedSaved);
    window.addEventListener('beforeunload', onBeforeUnload);
    onClick('download-dat', function () {
      const bytes = designToDownload();
      if (!bytes) return;
      download(bytes, stateFile);
      inputsUnsaved = false;
    });
    const chooser = document.getElementById('load-dat-file');
    onClick('load-dat', function () { chooser.click(); });
    chooser.addEventListener('change', function () {
      if (chooser.files.length > 0) loadDesign(chooser.files[0]);
      chooser.value = '';
    });
    onClick('start-again', startNewRun);
    wireKeyBar();
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('paste', onPaste, true);
    new ResizeObserver(fitScreen).observe(screenArea);
  }

  buildScreen();
  wireControls();
  updateStateButtons();
  setRunState('starting');

  return {
    setCharacters: setCharacters,
    show: show,
    takeKey: takeKey,
    whenKeyTyped: whenKeyTyped,
    discardKeys: discardKeys,
    sleep: sleep,
    runInterrupted: runInterrupted,
    print: print,
    readStored: readStored,
    store: store,
    runEnded: runEnded,
    whenNewRun: whenNewRun,
  };
})();

// What the program writes on its error stream goes to the browser's
// console; a program that dies says so on the page.
Module['print'] = function (text) { console.log(text); };
Module['printErr'] = function (text) { console.error(text); };
Module['onAbort'] = function () { VelkaroPage.runEnded(-1); };
