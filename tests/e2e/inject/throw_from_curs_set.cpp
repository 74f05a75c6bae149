// Preloaded into velkaro by the end-to-end test of an unexpected error: the
// second time the program asks ncurses to show the cursor (the first number
// entry of the run) it gets a C++ exception instead, once. Whatever the
// program had done to the terminal must be undone on the way out.

#include <dlfcn.h>
#include <stdexcept>

extern "C" int curs_set(int visibility)
{
    using CursSet = int (*)(int);
    static const auto real = reinterpret_cast<CursSet>(::dlsym(RTLD_NEXT, "curs_set"));
    static int timesShown = 0;
    if (visibility == 1 && ++timesShown == 2)
        throw std::runtime_error("the cursor could not be shown (injected)");
    return real(visibility);
}
