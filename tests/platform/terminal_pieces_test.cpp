// The plain parts of the real terminal: only the cells that changed are
// handed over, and a window too small gets a request that fits its width.

#include "platform/drawn_cells.hpp"
#include "platform/window_size_guard.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velkaro {
namespace {

struct Drawn {
    int row, column;
    std::uint8_t character;
    bool operator==(const Drawn&) const = default;
};

// Gathers the cells in the order the callback is given them, so an expected list must follow that
// order too.
std::vector<Drawn> update(DrawnCells& drawn, const Screen& screen)
{
    std::vector<Drawn> cells;
    drawn.update(screen, [&cells](int row, int column, const Cell& cell) {
        cells.push_back({row, column, cell.character});
    });
    return cells;
}

TEST(DrawnCells, TheFirstScreenIsDrawnWholeThenOnlyWhatChanged)
{
    Screen screen;
    DrawnCells drawn;
    EXPECT_EQ(update(drawn, screen).size(), static_cast<std::size_t>(Screen::rows * Screen::columns));
    EXPECT_TRUE(update(drawn, screen).empty()) << "nothing changed";

    screen.moveCursor(6, 12);
    screen.putCharacter('7');
    // Only the written cell is handed over. Moving the cursor there changed no cell, so it adds no
    // entry.
    EXPECT_EQ(update(drawn, screen), (std::vector<Drawn>{{6, 12, '7'}}));

    // After forget nothing counts as drawn any more, so the same unchanged screen is handed over
    // whole again.
    drawn.forget();
    EXPECT_EQ(update(drawn, screen).size(), static_cast<std::size_t>(Screen::rows * Screen::columns))
        << "after the window was erased";
}

struct WindowCase {
    const char* name;
    int rows, columns;
    bool fits;
    std::string notice;
};

// GoogleTest prints the parameter with this operator when a case fails.
std::ostream& operator<<(std::ostream& out, const WindowCase& c) { return out << c.name; }

class WindowSize : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowSize, FitsOrAsksToBeEnlarged)
{
    const WindowCase& c = GetParam();
    EXPECT_EQ(windowFits(c.rows, c.columns), c.fits);
    if (!c.fits) {
        EXPECT_EQ(windowTooSmallNotice(c.rows, c.columns), c.notice);
        // The long notice has 74 characters and fits 80 columns. At 40 columns it would not, so
        // the short one of 31 is expected. Below 25 columns the bound stays at 25, as no wording
        // can shrink with the window for ever.
        EXPECT_LE(static_cast<int>(c.notice.size()), std::max(c.columns, 25));
    }
}

INSTANTIATE_TEST_SUITE_P(Terminal, WindowSize,
    ::testing::Values(WindowCase{"Exact", 30, 80, true, ""}, WindowCase{"Larger", 50, 200, true, ""},
        WindowCase{
            "OneRowShort", 29, 80, false, "Velkaro needs a window of at least 80 by 30 characters; this one is 80x29."},
        WindowCase{"Narrow", 30, 40, false, "Velkaro needs 80x30, not 40x30."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velkaro
