/*
 * Clears the screen and blackens its background until a key; the caller must then redraw it.
 */
#include "shell/screen_saver.hpp"

#include "shell/main_screen.hpp"

namespace velkaro {

void runScreenSaver(ConsoleServices& console)
{
    console.clearScreen();
    console.setPalette(colour::background, 0, 0, 0);
    console.waitForKey();
    console.setPalette(colour::background, 0, 0, 40);
}

} // namespace velkaro
