#pragma once
// The page's side of the web edge, written in JavaScript (web/page_bridge.js)
// and linked in by Emscripten. The functions marked as waiting suspend the
// program until the browser has something for it; meanwhile the page is
// idle and uses no processor time.

#include <cstdint>

extern "C" {

// Hands the page the Unicode character of every code page 437 code, once.
void velkaro_page_set_characters(const char32_t* unicodeOfCode);

// Shows the 80 by 30 cells (a code page 437 character and a palette
// attribute each, row by row), the 16 colours as red, green and blue of
// 0 to 255, and the cursor (rows and columns from 1).
void velkaro_page_show(const std::uint8_t* characters, const std::uint8_t* attributes, const std::uint8_t* paletteRgb,
    int cursorRow, int cursorColumn, int cursorVisible);

// The oldest key the page holds for the program: its KeyboardEvent.key in
// UTF-8 into name, and its modifiers as the return value (bit 0 Ctrl,
// bit 1 Shift); -1 when the page holds none.
int velkaro_page_take_key(char* name, int capacity);
// Waiting: returns once the page holds a key, at once when it holds one.
void velkaro_page_wait_for_key();
void velkaro_page_discard_keys();
// Waiting: returns after so many milliseconds.
void velkaro_page_sleep(int milliseconds);
// Whether the user has asked for a new run (a design loaded from disk).
int velkaro_page_run_interrupted();

// The printer: one byte for the report panel.
void velkaro_page_print(int byte);

// The browser's local storage, one key per file name, a byte a character.
// The length of the stored file, or -1 when there is none.
int velkaro_page_stored_length(const char* name);
void velkaro_page_read_stored(const char* name, std::uint8_t* bytes);
// 0 when stored; 1 when the storage is full; 2 when the browser refuses it.
int velkaro_page_store(const char* name, const std::uint8_t* bytes, int length);

// The run is over with this exit status; waiting: returns when the user
// starts the next one.
void velkaro_page_run_ended(int exitStatus);
void velkaro_page_wait_for_new_run();

// Called by the page, never waiting: whether bytes offered as padro.dat are
// a design, as a DesignFileVerdict (web/design_file_check.hpp).
int velkaro_page_check_design(const std::uint8_t* bytes, int length);
}
