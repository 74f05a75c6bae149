/*
 * Clears the screen and changes the background's palette entry until a key arrives, then restores
 * that entry; redrawing is left to the caller.
 */
#include "shell/screen_saver.hpp"

#include "layout/palette.hpp"

namespace velkaro {

void runScreenSaver(ConsoleServices& console)
{
    console.clearScreen();
    console.setPalette(colour::background, screenSaverBackground);
    console.waitForKey();
    console.setPalette(colour::background, programmedColour(colour::background));
}

} // namespace velkaro
