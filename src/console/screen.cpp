/*
 * Models a text screen as a grid of cells with a cursor, a current colour, a palette and a
 * scrolling text window. Text passes through writeText to putCharacter, which stores one cell at a
 * time and calls lineEnd to wrap; lineEnd scrolls the window when the cursor is on its bottom row.
 * Changes to cells and to the palette raise separate revision counters. Rows and columns count
 * from 1.
 */
#include "console/screen.hpp"

#include "console/fault.hpp"

namespace velkaro {

// Channels run from 0 to 63, the range setPalette accepts.
const Palette& standardPalette()
{
    static const Palette vga{{
        {0, 0, 0},
        {0, 0, 42},
        {0, 42, 0},
        {0, 42, 42},
        {42, 0, 0},
        {42, 0, 42},
        {42, 21, 0},
        {42, 42, 42},
        {21, 21, 21},
        {21, 21, 63},
        {21, 63, 21},
        {21, 63, 63},
        {63, 21, 21},
        {63, 21, 63},
        {63, 63, 21},
        {63, 63, 63},
    }};
    return vga;
}

namespace {

// Both bounds are allowed. Callers check all arguments before assigning anything, so a fault
// leaves the screen unchanged.
void requireInRange(int value, int low, int high)
{
    if (value < low || value > high)
        throw Fault(FaultKind::IllegalFunctionCall);
}

} // namespace

Screen::Screen() : palette_(standardPalette()) {}

void Screen::setMode()
{
    // A repeated call does nothing: it neither clears the screen nor resets colour, palette or
    // window.
    if (inMode_)
        return;
    inMode_ = true;
    palette_ = standardPalette();
    ++paletteRevision_;
    colour_ = standardColour;
    top_ = 1;
    bottom_ = 29;
    for (int row = 1; row <= rows; ++row)
        clearRow(row);
    row_ = 1;
    column_ = 1;
    pending_ = false;
}

void Screen::setPalette(int attribute, int red, int green, int blue)
{
    requireInRange(attribute, 0, 15);
    requireInRange(red, 0, 63);
    requireInRange(green, 0, 63);
    requireInRange(blue, 0, 63);
    palette_[static_cast<std::size_t>(attribute)] = Rgb{red, green, blue};
    ++paletteRevision_;
}

void Screen::setColour(int attribute)
{
    requireInRange(attribute, 0, 15);
    colour_ = attribute;
}

void Screen::clear()
{
    for (int row = 1; row <= rows; ++row)
        clearRow(row);
    // Rows outside the window are wiped too, but the cursor returns to the window's top row.
    row_ = top_;
    column_ = 1;
    pending_ = false;
}

void Screen::setTextWindow(int top, int bottom)
{
    requireInRange(top, 1, rows);
    // Checking against top keeps the window at least one row high.
    requireInRange(bottom, top, rows);
    top_ = top;
    bottom_ = bottom;
    row_ = top;
    column_ = 1;
    pending_ = false;
}

void Screen::moveCursor(int row, int column)
{
    // The last screen row can be reached even when it lies outside the window.
    if (row != rows)
        requireInRange(row, top_, bottom_);
    requireInRange(column, 1, columns);
    row_ = row;
    column_ = column;
    pending_ = false;
}

void Screen::writeText(std::string_view text, bool endLine)
{
    // A text that does not fit in the rest of the line starts on a new one; if longer than a whole
    // line, it then wraps in putCharacter.
    const auto columnsLeft = static_cast<std::size_t>(columns + 1 - column_);
    if (text.size() > columnsLeft && column_ != 1)
        lineEnd();
    writeUnchecked(text, endLine);
}

void Screen::writeUnchecked(std::string_view text, bool endLine)
{
    for (char c : text)
        putCharacter(static_cast<std::uint8_t>(c));
    if (endLine)
        lineEnd();
}

void Screen::putCharacter(std::uint8_t character)
{
    if (pending_)
        lineEnd();
    at(row_, column_) = Cell{character, static_cast<std::uint8_t>(colour_)};
    ++revision_;
    // After the last column the wrap waits for the next character. Wrapping at once would scroll
    // the window as soon as its bottom right cell was filled.
    if (column_ == columns)
        pending_ = true;
    else
        ++column_;
}

void Screen::lineEnd()
{
    // Dropping the pending wrap here makes a full row followed by a line end advance one row, not
    // two.
    pending_ = false;
    column_ = 1;
    // From the last row below the window, the cursor goes back to the window's bottom row, which
    // then scrolls.
    if (row_ == rows && bottom_ < rows)
        row_ = bottom_;
    if (row_ == bottom_)
        scrollWindowUp();
    else
        ++row_;
}

void Screen::eraseBackward()
{
    // With a wrap pending the cursor still stands on the character just written, so it is erased
    // without moving.
    if (pending_) {
        pending_ = false;
    } else if (column_ > 1) {
        --column_;
    } else if (row_ > top_) {
        --row_;
        column_ = columns;
    } else {
        return;
    }
    at(row_, column_) = Cell{' ', static_cast<std::uint8_t>(colour_)};
    ++revision_;
}

const Cell& Screen::cell(int row, int column) const
{
    return cells_.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

std::string Screen::rowText(int row) const { return text(row, 1, columns); }

std::string Screen::text(int row, int column, int length) const
{
    std::string result;
    // Stops at the right edge, so the result can be shorter than length.
    for (int c = column; c < column + length && c <= columns; ++c)
        result.push_back(static_cast<char>(cell(row, c).character));
    return result;
}

Cell& Screen::at(int row, int column)
{
    return cells_.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

void Screen::clearRow(int row)
{
    cells_.at(static_cast<std::size_t>(row - 1)).fill(Cell{});
    ++revision_;
}

void Screen::scrollWindowUp()
{
    // Copying from the top down reads each row before it is overwritten. A one-row window skips
    // the loop and is just cleared.
    for (int row = top_; row < bottom_; ++row)
        cells_[static_cast<std::size_t>(row - 1)] = cells_[static_cast<std::size_t>(row)];
    clearRow(bottom_);
}

} // namespace velkaro
