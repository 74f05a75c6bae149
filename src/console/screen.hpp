#pragma once
// The screen as a value: 80 by 30 cells of a code page 437 character and the
// palette attribute it is drawn in, the 16-entry palette, the cursor and the
// text window. Everything the program shows lands here first; the terminal
// edge only copies it out.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velkaro {

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0;
    bool operator==(const Cell&) const = default;
};

// Red, green and blue of a palette attribute, 0 to 63 each.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 16>;

const Palette& standardPalette();

class Screen {
public:
    static constexpr int rows = 30;
    static constexpr int columns = 80;
    // The attribute text is written in after the mode is set: the standard
    // palette's light grey.
    static constexpr int standardColour = 7;

    Screen();

    // The 80 by 30 grid, cleared, standard colours, text window rows 1 to 29;
    // nothing happens when the screen is already in this mode.
    void setMode();

    void setPalette(int attribute, int red, int green, int blue);
    void setColour(int attribute);
    void clear();
    void setTextWindow(int top, int bottom);
    void moveCursor(int row, int column);

    // Text: a line end first when it does not fit the rest of the row and the
    // cursor is not in column 1.
    void writeText(std::string_view text, bool endLine = true);
    // Template output: the same, without the first check.
    void writeUnchecked(std::string_view text, bool endLine = true);
    void putCharacter(std::uint8_t character);
    void lineEnd();

    // Number entry's Backspace: steps back over the last character typed and blanks it.
    void eraseBackward();

    // The cursor is shown only while a number is being typed.
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    bool cursorVisible() const { return cursorVisible_; }

    const Cell& cell(int row, int column) const;
    std::string rowText(int row) const; // the characters of a row, 80 of them
    std::string text(int row, int column, int length) const;
    const Palette& palette() const { return palette_; }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    bool cursorPending() const { return pending_; }
    int windowTop() const { return top_; }
    int windowBottom() const { return bottom_; }
    int colour() const { return colour_; }

    // Counts every change, so that an edge can tell whether to redraw.
    std::uint64_t revision() const { return revision_; }
    std::uint64_t paletteRevision() const { return paletteRevision_; }

private:
    Cell& at(int row, int column);
    void clearRow(int row);
    void scrollWindowUp();

    std::array<std::array<Cell, columns>, rows> cells_{};
    Palette palette_;
    bool inMode_ = false;
    int colour_ = standardColour;
    int top_ = 1;
    int bottom_ = 29;
    int row_ = 1;
    int column_ = 1;
    bool pending_ = false;
    bool cursorVisible_ = false;
    std::uint64_t revision_ = 0;
    std::uint64_t paletteRevision_ = 0;
};

} // namespace velkaro
