#pragma once
// The cells last handed to the terminal, so that only the cells that differ
// are handed over again: a digit typed costs one cell, not the whole screen.

#include "console/screen.hpp"

#include <cstddef>
#include <vector>

namespace velkaro {

class DrawnCells {
public:
    // Calls draw(row, column, cell), rows and columns counted from 1, for
    // every cell of the screen that differs from the one drawn there, or for
    // every cell when none is remembered; remembers them all.
    template <typename Draw> void update(const Screen& screen, Draw&& draw)
    {
        const bool drawEverything = cells_.empty();
        cells_.resize(static_cast<std::size_t>(Screen::rows * Screen::columns));
        for (int row = 1; row <= Screen::rows; ++row) {
            for (int column = 1; column <= Screen::columns; ++column) {
                const Cell& cell = screen.cell(row, column);
                Cell& drawn = cells_[static_cast<std::size_t>((row - 1) * Screen::columns + column - 1)];
                if (!drawEverything && drawn == cell)
                    continue;
                drawn = cell;
                draw(row, column, cell);
            }
        }
    }

    // What the terminal shows is no longer known (erased, or recoloured).
    void forget() { cells_.clear(); }

private:
    std::vector<Cell> cells_; // empty when none are remembered
};

} // namespace velkaro
