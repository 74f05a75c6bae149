// The designer: a form over the command line's own engine (velkaro_designer.js),
// built from the options its subcommands declare, so that whatever the
// command line learns the page offers. Every run is the command line run
// with the words the form makes; the page shows its JSON as text, its
// schematics, its files as downloads, and keeps the words in the link.
//
// Everything from the engine, the link or the user reaches the page as text
// (textContent, form values) or as an image (the schematics), never as markup.

'use strict';

(function () {
  // The design a page opened without one shows: the full-screen program's own example.
  const sampleDesign = [['--ro1', '75'], ['--ro2', '50'], ['--loss', '10']];
  const defaultCommand = 'design';
  // Options whose run can take seconds; the form's results come first
  // without them, and then from a Web Worker with them.
  const slowOptions = ['--yield'];
  // The page asks for every format itself; a link does not choose one.
  const pageOwnedOptions = ['--format'];
  // The names the page gives the files it asks the command line to write.
  const exportFileNames = {
    '--spice': 'velkaro.cir',
    '--spice-testbench': 'velkaro-testbench.cir',
    '--touchstone': 'velkaro.s2p',
    '--svg': 'velkaro.svg',
  };
  const machineFormats = [['json', 'velkaro.json', 'application/json'], ['csv', 'velkaro.csv', 'text/csv']];
  // An array longer than this is in the downloads rather than on the page.
  const longestShownList = 60;
  const announcementDelayMs = 600;
  const usageError = 2;

  const $ = (id) => document.getElementById(id);

  function element(tag, properties = {}, children = []) {
    const made = document.createElement(tag);
    for (const [name, value] of Object.entries(properties)) {
      if (name === 'text') made.textContent = value;
      else if (name === 'className') made.className = value;
      else made.setAttribute(name, value);
    }
    for (const child of children) made.append(child);
    return made;
  }

  // ---- the options, as the command line declares them ----

  const fileValue = /^(FILE|PATH)$/;

  function takesFile(option) {
    return fileValue.test(option.value);
  }

  function choicesOf(option) {
    return /^[a-z0-9.-]+(\|[a-z0-9.-]+)+$/i.test(option.value) ? option.value.split('|') : null;
  }

  function defaultOf(option) {
    const stated = /\(default:? ([^)]*)\)/.exec(option.description);
    if (stated) return stated[1];
    const chosen = /(\S+) \(the default\)/.exec(option.description);
    return chosen ? chosen[1] : '';
  }

  function unitOf(option) {
    return option.value.replace(/^\[(.*)\]$/, '$1');
  }

  // ---- the link ----

  // "#ro1=75&loss=10" as [command, [["--ro1", "75"], ["--loss", "10"]]]; a
  // key without "=" is an option without a value. Read with
  // decodeURIComponent, so "+" is a plus.
  function wordsFromFragment(fragment, commands) {
    const pairs = [];
    const problems = [];
    let command = defaultCommand;
    const pieces = fragment.replace(/^#/, '').split('&').filter((piece) => piece !== '');
    pieces.forEach((piece, index) => {
      const equals = piece.indexOf('=');
      let key;
      let value;
      try {
        key = decodeURIComponent(equals < 0 ? piece : piece.slice(0, equals));
        value = equals < 0 ? null : decodeURIComponent(piece.slice(equals + 1));
      } catch {
        problems.push(`the link's "${piece}" is not percent-encoded text, and was left out`);
        return;
      }
      if (index === 0 && value === null && commands.some((known) => known.name === key)) {
        command = key;
        return;
      }
      pairs.push([`--${key}`, value]);
    });
    return { command, pairs, problems };
  }

  function fragmentFromWords(command, pairs) {
    const pieces = command === defaultCommand ? [] : [encodeURIComponent(command)];
    for (const [name, value] of pairs) {
      const key = encodeURIComponent(name.replace(/^--/, ''));
      pieces.push(value === null ? key : `${key}=${encodeURIComponent(value)}`);
    }
    return `#${pieces.join('&')}`;
  }

  // ---- the command ----

  function asWords(command, pairs) {
    const words = [command];
    for (const [name, value] of pairs) {
      if (value === null) words.push(name);
      else if (value.startsWith('-')) words.push(`${name}=${value}`);
      else words.push(name, value);
    }
    return words;
  }

  function shellWord(word) {
    return /^[A-Za-z0-9_.,:%+=@\/-]+$/.test(word) ? word : `'${word.replace(/'/g, `'\\''`)}'`;
  }

  function shellCommand(words) {
    return ['velkaro', ...words].map(shellWord).join(' ');
  }

  // ---- runs ----

  // The long runs: a Web Worker made from this page's own engine, since a
  // page opened from disk may not load a worker from a file.
  function workerSource() {
    const workerMain = function () {
      const engine = createVelkaroEngine();
      self.onmessage = (event) => {
        engine.then((ready) => self.postMessage({ id: event.data.id, outcome: ready.runCommandLine(event.data.words) }));
      };
    };
    return `var _scriptDir;\nvar createVelkaroEngine = ${createVelkaroEngine.toString()};\n(${workerMain.toString()})();\n`;
  }

  class LongRuns {
    constructor() {
      this.worker = null;
      this.url = null;
      this.pending = null;
      this.nextId = 1;
    }

    run(words) {
      this.cancel();
      if (!this.worker) {
        this.url = this.url || URL.createObjectURL(new Blob([workerSource()], { type: 'text/javascript' }));
        this.worker = new Worker(this.url);
        this.worker.onmessage = (event) => {
          const pending = this.pending;
          if (pending && pending.id === event.data.id) {
            this.pending = null;
            pending.resolve(event.data.outcome);
          }
        };
        this.worker.onerror = (event) => {
          const pending = this.pending;
          this.pending = null;
          this.stop();
          if (pending) pending.reject(new Error(event.message || 'the run failed'));
        };
      }
      const id = this.nextId++;
      return new Promise((resolve, reject) => {
        this.pending = { id, resolve, reject };
        this.worker.postMessage({ id, words });
      });
    }

    busy() {
      return this.pending !== null;
    }

    // Ends the run under way, if any: its worker goes, and the next run starts another.
    cancel() {
      if (!this.pending) return;
      const pending = this.pending;
      this.pending = null;
      this.stop();
      pending.resolve(null);
    }

    stop() {
      if (this.worker) this.worker.terminate();
      this.worker = null;
    }
  }

  // ---- showing figures ----

  const unitSuffixes = [[/_ohm$/, 'ohm', true], [/_w$/, 'W', true], [/_v$/, 'V', true], [/_hz$/, 'Hz', true],
    [/_h$/, 'H', true], [/_f$/, 'F', true], [/_db$/, 'dB', false], [/_s$/, 's', true]];

  function unitOfKey(key, inherited) {
    for (const [pattern, unit, withPrefix] of unitSuffixes) {
      if (pattern.test(key)) return { unit, withPrefix, returnLoss: /return_loss/.test(key) };
    }
    if (key === 'ohm') return { unit: 'ohm', withPrefix: true, returnLoss: false };
    return inherited;
  }

  const plainNumber = { unit: '', withPrefix: false, returnLoss: false };

  // The text output's names for the figures it shows; any other key is
  // read as words, its unit left to its value.
  const textOutputNames = {
    ro1_ohm: 'Ro1', ro2_ohm: 'Ro2', min_loss_db: 'Lmin', ri1_ohm: 'Ri1', ri2_ohm: 'Ri2', vswr1: 'VSWR 1', vswr2: 'VSWR 2',
    built: 'as built, chosen together', nearest: 'as built, rounded alone', ohm: 'ideal', chosen_ohm: 'chosen',
    power_w: 'power', load_power_w: 'to the load', dissipated_power_w: 'dissipated', source_power_w: 'from the source',
  };

  function labelOf(key) {
    if (textOutputNames[key]) return textOutputNames[key];
    return key.replace(/_(ohm|w|hz|db|s)$/, '').replace(/_/g, ' ').replace(/([a-z])(\d+)$/, '$1 $2');
  }

  class FigureWriter {
    constructor(engine) {
      this.engine = engine;
    }

    // One value of the JSON as the text output writes it.
    text(value, unit) {
      if (value === null) return unit.returnLoss ? 'matched' : 'none';
      if (typeof value === 'boolean') return value ? 'yes' : 'no';
      // A count (of builds, a seed) is written whole, as the text output writes it.
      if (typeof value === 'number' && unit.unit === '' && Number.isSafeInteger(value)) return String(value);
      if (typeof value === 'number') return this.engine.formatNumber(value, unit.unit, unit.withPrefix);
      return String(value);
    }

    cell(value, unit) {
      const isFigure = typeof value === 'number';
      return element('span', { className: isFigure ? 'figure' : 'word', text: this.text(value, unit) });
    }

    // Any JSON value: an object as a list of its figures, an array of
    // objects as a table, an array of values in one line.
    value(value, unit, percentages = false) {
      if (Array.isArray(value)) {
        if (value.length > longestShownList) {
          return element('span', { className: 'word', text: `${value.length} values (in the JSON download)` });
        }
        if (value.every((item) => item !== null && typeof item === 'object' && !Array.isArray(item))) {
          return this.table(value, unit);
        }
        const line = element('span', { className: 'values' });
        value.forEach((item, index) => {
          if (index > 0) line.append(' \u2026 ');
          line.append(this.value(item, unit));
        });
        return line;
      }
      if (value !== null && typeof value === 'object') return this.list(value, unit, percentages);
      return this.cell(value, unit);
    }

    // The parts of an arm and the like, in a table's cell: one line each.
    lines(items, unit) {
      return element('span', { className: 'lines' }, items.map((item) => element('span', {},
        Object.entries(item).flatMap(([key, value], index) => [index > 0 ? ' ' : '', this.value(value, unitOfKey(key, unit))]))));
    }

    list(object, inherited = plainNumber, percentages = false) {
      const list = element('dl', { className: 'figures' });
      for (const [key, value] of Object.entries(object)) {
        if (isEmpty(value)) continue;
        const label = percentages && /^\d+(\.\d+)?$/.test(key) ? `${key} %` : labelOf(key);
        list.append(element('div', {}, [
          element('dt', { text: label }),
          element('dd', {}, [this.value(value, unitOfKey(key, inherited), percentages || /percentile/.test(key))]),
        ]));
      }
      return list;
    }

    table(rows, inherited) {
      const columns = [];
      for (const row of rows) {
        for (const [key, value] of Object.entries(row)) {
          const nested = value !== null && typeof value === 'object' && !Array.isArray(value);
          const names = nested ? Object.keys(value).map((inner) => [key, inner]) : [[key, null]];
          for (const name of names) {
            if (!columns.some(([outer, inner]) => outer === name[0] && inner === name[1])) columns.push(name);
          }
        }
      }
      const headings = columns.map(([outer, inner]) => (inner === null ? labelOf(outer) : `${labelOf(outer)} ${labelOf(inner)}`));
      const body = rows.map((row) => element('tr', {}, columns.map(([outer, inner], column) => {
        const unit = unitOfKey(outer, inherited);
        const value = inner === null ? row[outer] : row[outer] && row[outer][inner];
        const cellUnit = inner === null ? unit : unitOfKey(inner, unit);
        if (value === undefined) return element('td', { 'data-label': headings[column] });
        const isRecords = Array.isArray(value) && value.every((item) => item !== null && typeof item === 'object');
        return element('td', { 'data-label': headings[column] }, [isRecords ? this.lines(value, cellUnit) : this.value(value, cellUnit)]);
      })));
      const head = element('tr', {}, headings.map((heading) => element('th', { scope: 'col', text: heading })));
      return element('div', { className: 'table-frame' }, [
        element('table', {}, [element('thead', {}, [head]), element('tbody', {}, body)]),
      ]);
    }
  }

  // ---- the page ----

  class Designer {
    constructor(engine) {
      this.engine = engine;
      this.figures = new FigureWriter(engine);
      this.longRuns = new LongRuns();
      this.commands = engine.commands();
      this.command = defaultCommand;
      this.controls = [];
      this.announceTimer = 0;
      this.lastOutcome = null;
      this.generation = 0;
    }

    commandNamed(name) {
      return this.commands.find((command) => command.name === name);
    }

    start() {
      this.buildForm();
      this.restoreFromLink();
      // Enter in a field keeps the page: the results follow the typing already.
      $('form').addEventListener('submit', (event) => event.preventDefault());
      $('copy-command').addEventListener('click', () => this.copy($('command').textContent, 'The command is copied.'));
      $('copy-values').addEventListener('click', () => this.copy(this.valuesText(), 'The values are copied.'));
      $('cancel').addEventListener('click', () => this.cancelLongRun());
      window.addEventListener('hashchange', () => {
        if (location.hash !== this.shownFragment) this.restoreFromLink();
      });
    }

    // ---- the form ----

    buildForm() {
      const form = $('form');
      form.replaceChildren();
      const groups = new Map();
      const command = this.commandNamed(this.command);
      for (const option of command.options) {
        if (pageOwnedOptions.includes(option.name)) continue;
        if (takesFile(option)) continue;
        const group = option.group === 'Options' ? 'Design' : option.group;
        if (!groups.has(group)) {
          const first = groups.size === 0;
          const fieldset = element('fieldset', {}, [element('legend', { text: group })]);
          groups.set(group, fieldset);
          // The groups after the first fold away until used, so that on a
          // phone the results are close under the terminations and the loss.
          form.append(first ? fieldset : element('details', {}, [element('summary', { text: group }), fieldset]));
        }
        groups.get(group).append(this.field(option));
      }
      this.buildDownloads(command);
    }

    field(option) {
      const id = `option-${option.name.replace(/^--/, '')}`;
      const hintId = `${id}-hint`;
      const refusalId = `${id}-refusal`;
      const control = { option, refusal: null, input: null, toggle: null };
      const label = element('label', { for: id }, [element('code', { text: option.name })]);
      const unit = unitOf(option);
      const hint = element('span', { className: 'hint', id: hintId, text: option.description });
      const wrapper = element('div', { className: 'field' });
      let input;
      if (option.flag) {
        input = element('input', { type: 'checkbox', id, 'aria-describedby': `${hintId} ${refusalId}` });
        wrapper.classList.add('flag');
        wrapper.append(input, label);
      } else {
        const choices = choicesOf(option);
        if (choices) {
          input = element('select', { id, 'aria-describedby': `${hintId} ${refusalId}` }, [
            element('option', { value: '', text: defaultOf(option) ? `(${defaultOf(option)})` : '\u2014' }),
            ...choices.map((choice) => element('option', { value: choice, text: choice })),
          ]);
        } else {
          input = element('input', {
            type: 'text', id, autocomplete: 'off', autocapitalize: 'off', spellcheck: 'false',
            'aria-describedby': `${hintId} ${refusalId}`,
          });
          const fallback = defaultOf(option);
          if (fallback) input.placeholder = fallback;
        }
        if (option.required) input.setAttribute('aria-required', 'true');
        const entry = element('div', { className: 'entry' }, [input, element('span', { className: 'unit', text: unit })]);
        if (option.valueOptional) {
          const toggle = element('input', { type: 'checkbox', id: `${id}-on`, 'aria-label': `${option.name} on` });
          toggle.addEventListener('change', () => this.changed());
          control.toggle = toggle;
          entry.prepend(toggle);
        }
        wrapper.append(label, entry);
      }
      const refusal = element('p', { className: 'refusal', id: refusalId });
      wrapper.append(hint, refusal);
      input.addEventListener(option.flag || input.tagName === 'SELECT' ? 'change' : 'input', () => this.changed());
      control.input = input;
      control.refusal = refusal;
      this.controls.push(control);
      return wrapper;
    }

    buildDownloads(command) {
      const list = $('downloads');
      list.replaceChildren();
      const add = (label, action) => {
        const button = element('button', { type: 'button', text: label });
        button.addEventListener('click', action);
        list.append(element('li', {}, [button]));
      };
      for (const option of command.options) {
        if (takesFile(option)) add(option.name.replace(/^--/, ''), () => this.download(option));
      }
      for (const [format, name, type] of machineFormats) add(format.toUpperCase(), () => this.downloadFormat(format, name, type));
    }

    formPairs() {
      const pairs = [];
      for (const { option, input, toggle } of this.controls) {
        if (option.flag) {
          if (input.checked) pairs.push([option.name, null]);
        } else if (toggle) {
          if (toggle.checked) pairs.push([option.name, input.value.trim() === '' ? null : input.value.trim()]);
        } else if (input.value.trim() !== '') {
          pairs.push([option.name, input.value.trim()]);
        }
      }
      return pairs;
    }

    fillForm(pairs) {
      for (const { option, input, toggle } of this.controls) {
        const given = pairs.find(([name]) => name === option.name);
        const folded = input.closest('details');
        if (folded && given) folded.open = true;
        if (option.flag) input.checked = Boolean(given);
        else {
          if (toggle) toggle.checked = Boolean(given);
          input.value = given && given[1] !== null ? given[1] : '';
        }
      }
    }

    restoreFromLink() {
      const { command, pairs, problems } = wordsFromFragment(location.hash, this.commands);
      if (command !== this.command) {
        this.command = command;
        this.controls = [];
        this.buildForm();
      }
      const known = this.commandNamed(command).options;
      const taken = [];
      for (const [name, value] of pairs) {
        const option = known.find((candidate) => candidate.name === name);
        if (!option) problems.push(`the link's ${name} is not an option of velkaro ${command}, and was left out`);
        else if (takesFile(option)) problems.push(`the link's ${name} names a file, and a link does not choose files`);
        else if (pageOwnedOptions.includes(name)) problems.push(`the link's ${name} is left out: the page offers every format`);
        else if (option.flag && value !== null) problems.push(`the link's ${name} takes no value; "${value}" was left out`);
        else if (!option.flag && !option.valueOptional && value === null) problems.push(`the link's ${name} has no value, and was left out`);
        else taken.push([name, value]);
      }
      this.linkProblems = problems;
      this.fillForm(location.hash.replace(/^#/, '') === '' ? sampleDesign : taken);
      this.changed();
    }

    // ---- running ----

    changed() {
      const pairs = this.formPairs();
      const generation = ++this.generation;
      this.shownFragment = fragmentFromWords(this.command, pairs);
      if (location.hash !== this.shownFragment) history.replaceState(null, '', this.shownFragment);
      const words = asWords(this.command, pairs);
      $('command').textContent = shellCommand(words);
      const quickPairs = this.withoutSlowOptions(pairs);
      this.showOutcome(this.runForResults(asWords(this.command, quickPairs)), quickPairs.length < pairs.length);
      if (quickPairs.length < pairs.length) {
        this.startLongRun(words, generation);
      } else {
        this.longRuns.cancel();
        this.showProgress(false);
      }
    }

    // The pairs without the slow options and those that need them.
    withoutSlowOptions(pairs) {
      const options = this.commandNamed(this.command).options;
      const dropped = new Set(slowOptions);
      let grew = true;
      while (grew) {
        grew = false;
        for (const option of options) {
          if (!dropped.has(option.name) && option.needs.some((needed) => dropped.has(needed))) {
            dropped.add(option.name);
            grew = true;
          }
        }
      }
      return pairs.filter(([name]) => !dropped.has(name));
    }

    runForResults(words) {
      const outcome = this.engine.runCommandLine([...words, '--format', 'json']);
      outcome.words = words;
      outcome.schematics = [];
      if (outcome.status !== usageError && outcome.stdout !== '') {
        const drawn = this.engine.runCommandLine([...words, '--svg', exportFileNames['--svg']]);
        if (drawn.status !== usageError) outcome.schematics = drawn.files;
      }
      return outcome;
    }

    startLongRun(words, generation) {
      this.showProgress(true);
      const started = performance.now();
      this.longRuns.run([...words, '--format', 'json']).then((outcome) => {
        if (!outcome || generation !== this.generation) return;
        this.showProgress(false);
        const shown = this.lastOutcome;
        outcome.words = words;
        outcome.schematics = shown ? shown.schematics : [];
        outcome.seconds = (performance.now() - started) / 1000;
        this.showOutcome(outcome, false);
      }, (error) => {
        if (generation !== this.generation) return;
        this.showProgress(false);
        $('run-notice').textContent = `The long run failed: ${error.message}`;
      });
    }

    cancelLongRun() {
      this.longRuns.cancel();
      this.showProgress(false);
      document.documentElement.dataset.state = 'cancelled';
      $('run-notice').textContent = 'The long run was cancelled; the results are those without it.';
    }

    showProgress(running) {
      $('progress-area').classList.toggle('running', running);
      $('cancel').disabled = !running;
      $('progress').toggleAttribute('hidden', !running);
      $('progress-text').textContent = running ? 'Working on the long run\u2026' : '';
      if (running) $('run-notice').textContent = '';
    }

    // ---- results ----

    showOutcome(outcome, partial) {
      this.lastOutcome = outcome;
      const refused = outcome.status === usageError;
      this.showRefusals(refused ? outcome.stderr : '');
      const notices = [...this.linkProblems];
      if (!refused) notices.push(...outcome.stderr.split('\n').filter((line) => line !== ''));
      $('notices').replaceChildren(...notices.map((notice) => element('li', { text: notice })));
      document.documentElement.dataset.state = refused ? 'refused' : partial ? 'partial' : 'done';
      if (refused) {
        this.announce('The design is refused: ' + outcome.stderr.trim());
        return;
      }
      let results;
      try {
        results = outcome.stdout === '' ? null : JSON.parse(outcome.stdout);
      } catch {
        results = null;
      }
      if (!results) return;
      this.results = results;
      const heights = partial ? [...document.querySelectorAll('#results .pad')].map((pad) => pad.getBoundingClientRect().height) : [];
      $('results').replaceChildren(...this.renderResults(results, outcome));
      // While the long run's figures are on the way each pad keeps the room
      // they took, so that nothing below moves when they come back.
      document.querySelectorAll('#results .pad').forEach((pad, index) => {
        if (heights[index]) pad.style.minHeight = `${heights[index]}px`;
      });
      const count = results.networks ? results.networks.length : 0;
      this.announce(`${count} ${count === 1 ? 'pad' : 'pads'} designed` + (partial ? '; the long run follows' : ''));
    }

    showRefusals(stderr) {
      const lines = stderr.split('\n').filter((line) => line !== '');
      const general = [];
      for (const control of this.controls) {
        control.refusal.textContent = '';
        control.input.removeAttribute('aria-invalid');
      }
      for (const line of lines) {
        const named = /--[a-z0-9-]+/.exec(line);
        const control = named && this.controls.find(({ option }) => option.name === named[0]);
        if (control) {
          control.refusal.textContent = line;
          control.input.setAttribute('aria-invalid', 'true');
        } else {
          general.push(line);
        }
      }
      $('refusal').textContent = general.join('\n');
    }

    renderResults(results, outcome) {
      const parts = [];
      const overview = {};
      for (const [key, value] of Object.entries(results)) {
        if (key !== 'networks' && key !== 'version' && key !== 'command' && key !== 'failures') overview[key] = value;
      }
      parts.push(this.figures.list(overview));
      const drawn = new Map(outcome.schematics.map((file) => [file.name, file.bytes]));
      const networks = results.networks || [];
      networks.forEach((network, index) => {
        const article = element('article', { className: 'pad' });
        const loss = network.wanted_loss_db;
        const title = padName(network.type) + (typeof loss === 'number' ? ` for ${this.figures.text(loss, unitOfKey('loss_db'))}` : '');
        article.append(element('h3', { text: title }));
        const schematic = schematicFor(drawn, networks, index);
        if (schematic) {
          article.append(element('img', {
            className: 'schematic', alt: `Schematic of the ${title}`,
            src: `data:image/svg+xml;charset=utf-8,${encodeURIComponent(schematic)}`,
          }));
        }
        const rest = {};
        for (const [key, value] of Object.entries(network)) {
          if (key === 'resistors') article.append(this.figures.table(value, plainNumber));
          else if (key !== 'type' && key !== 'wanted_loss_db') rest[key] = value;
        }
        article.append(this.figures.list(rest));
        parts.push(article);
      });
      // Always there, so that its line is kept while the long run goes on.
      const took = outcome.seconds === undefined ? '' : `The long run took ${outcome.seconds.toFixed(1)} s.`;
      parts.push(element('p', { className: 'run-time', text: took }));
      return parts;
    }

    valuesText() {
      const lines = [$('command').textContent];
      for (const network of (this.results && this.results.networks) || []) {
        lines.push(padName(network.type));
        for (const resistor of network.resistors || []) {
          const chosen = resistor.chosen_ohm !== undefined ? `  chosen ${this.figures.text(resistor.chosen_ohm, unitOfKey('ohm'))}` : '';
          lines.push(`  ${resistor.name}  ${this.figures.text(resistor.ohm, unitOfKey('ohm'))}${chosen}`);
        }
      }
      return lines.join('\n') + '\n';
    }

    announce(text) {
      clearTimeout(this.announceTimer);
      this.announceTimer = setTimeout(() => { $('announcement').textContent = text; }, announcementDelayMs);
    }

    // ---- files ----

    // The words of the design as shown, with the slow options when the
    // design has them; a long run goes to the worker.
    runFull(extraWords) {
      const pairs = this.formPairs();
      const words = [...asWords(this.command, pairs), ...extraWords];
      if (this.withoutSlowOptions(pairs).length === pairs.length) return Promise.resolve(this.engine.runCommandLine(words));
      this.showProgress(true);
      return this.longRuns.run(words).then((outcome) => {
        this.showProgress(false);
        return outcome;
      });
    }

    async download(option) {
      const outcome = await this.runFull([option.name, exportFileName(option)]);
      if (!outcome) return;
      this.offer(outcome, outcome.files.map((file) => [file.name, file.bytes, 'text/plain']));
    }

    async downloadFormat(format, name, type) {
      const outcome = await this.runFull(['--format', format]);
      if (!outcome) return;
      this.offer(outcome, [[name, outcome.stdout, type]]);
    }

    offer(outcome, files) {
      const links = $('files');
      links.replaceChildren();
      if (outcome.status === usageError) {
        $('run-notice').textContent = outcome.stderr.trim();
        return;
      }
      for (const [name, bytes, type] of files) {
        const url = URL.createObjectURL(new Blob([bytes], { type }));
        const link = element('a', { href: url, download: name, text: name });
        links.append(element('li', {}, [link]));
      }
      if (files.length === 1) links.querySelector('a').click();
      $('run-notice').textContent = files.length === 1 ? `${files[0][0]} is downloaded.`
        : `${files.length} files: each is a link above.`;
    }

    copy(text, done) {
      const confirm = () => { $('run-notice').textContent = done; };
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).then(confirm, () => this.copyBySelection(text, confirm));
      } else {
        this.copyBySelection(text, confirm);
      }
    }

    copyBySelection(text, confirm) {
      const area = element('textarea', { className: 'offscreen', 'aria-hidden': 'true' });
      area.value = text;
      document.body.append(area);
      area.select();
      document.execCommand('copy');
      area.remove();
      confirm();
    }
  }

  // The page's name for the file of an export; one it does not know is named
  // by what its description says it holds.
  function exportFileName(option) {
    if (exportFileNames[option.name]) return exportFileNames[option.name];
    const kinds = [[/\bSVG\b/, 'svg'], [/\bCSV\b/, 'csv'], [/\bJSON\b/, 'json'], [/Touchstone/, 's2p'], [/SPICE|netlist/, 'cir']];
    const kind = kinds.find(([pattern]) => pattern.test(option.description));
    return `velkaro-${option.name.replace(/^--/, '')}.${kind ? kind[1] : 'txt'}`;
  }

  function isEmpty(value) {
    return value !== null && typeof value === 'object' && Object.keys(value).length === 0;
  }

  // Each type as the text output heads its pads.
  const padNames = { t: 'T pad', pi: 'Pi pad', h: 'H pad (balanced T)', o: 'O pad (balanced Pi)', 'bridged-t': 'bridged T pad',
    l: 'L pad (minimum loss)' };

  function padName(type) {
    return padNames[type] || `${type} pad`;
  }

  // The schematic of the index-th pad among the files the run wrote: one
  // file alone, or one per pad in order.
  function schematicFor(drawn, networks, index) {
    const names = [...drawn.keys()];
    if (names.length === 1 && networks.length === 1) return drawn.get(names[0]);
    return names.length === networks.length ? drawn.get(names[index]) : null;
  }

  createVelkaroEngine().then((engine) => {
    const designer = new Designer(engine);
    window.velkaroDesigner = designer;
    designer.start();
    document.documentElement.dataset.ready = 'true';
    performance.mark('velkaro-designer-results-shown');
  }, (error) => {
    $('refusal').textContent = `The engine cannot start in this browser: ${error.message}`;
  });
})();
