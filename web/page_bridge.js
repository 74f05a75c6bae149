// The page's side of the web edge (src/web/page_bridge.hpp), as an
// Emscripten library. Each function hands over to the page object of
// web/page.js; the waiting ones suspend the program through Asyncify until
// the page calls back.

mergeInto(LibraryManager.library, {
  velkaro_page_set_characters: function (table) {
    VelkaroPage.setCharacters(HEAPU32.subarray(table >> 2, (table >> 2) + 256));
  },

  velkaro_page_show: function (characters, attributes, paletteRgb, cursorRow, cursorColumn, cursorVisible) {
    const cells = 80 * 30;
    VelkaroPage.show({
      characters: HEAPU8.subarray(characters, characters + cells),
      attributes: HEAPU8.subarray(attributes, attributes + cells),
      palette: HEAPU8.subarray(paletteRgb, paletteRgb + 3 * 16),
      cursorRow: cursorRow,
      cursorColumn: cursorColumn,
      cursorVisible: cursorVisible !== 0,
    });
  },

  velkaro_page_take_key: function (name, capacity) {
    const key = VelkaroPage.takeKey();
    if (!key) return -1;
    stringToUTF8(key.name, name, capacity);
    return (key.control ? 1 : 0) | (key.shift ? 2 : 0);
  },

  velkaro_page_wait_for_key: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      VelkaroPage.whenKeyTyped(wakeUp);
    });
  },

  velkaro_page_discard_keys: function () {
    VelkaroPage.discardKeys();
  },

  velkaro_page_sleep: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      VelkaroPage.sleep(milliseconds, wakeUp);
    });
  },

  velkaro_page_run_interrupted: function () {
    return VelkaroPage.runInterrupted() ? 1 : 0;
  },

  velkaro_page_print: function (byte) {
    VelkaroPage.print(byte);
  },

  velkaro_page_stored_length: function (name) {
    const bytes = VelkaroPage.readStored(UTF8ToString(name));
    return bytes ? bytes.length : -1;
  },

  velkaro_page_read_stored: function (name, bytes) {
    HEAPU8.set(VelkaroPage.readStored(UTF8ToString(name)), bytes);
  },

  velkaro_page_store: function (name, bytes, length) {
    return VelkaroPage.store(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
  },

  velkaro_page_run_ended: function (exitStatus) {
    VelkaroPage.runEnded(exitStatus);
  },

  velkaro_page_wait_for_new_run: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      VelkaroPage.whenNewRun(wakeUp);
    });
  },
});
