/*
 * Clears the screen and returns at once; the caller has the main screen rebuilt.
 */
#include "info/info_pages.hpp"

namespace velkaro {

void showInfoPages(ConsoleServices& console)
{
    console.clearScreen();
}

} // namespace velkaro
