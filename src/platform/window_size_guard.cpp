#include "platform/window_size_guard.hpp"

#include "console/screen.hpp"

namespace velkaro {

bool windowFits(int windowRows, int windowColumns)
{
    return windowRows >= Screen::rows && windowColumns >= Screen::columns;
}

std::string windowTooSmallNotice(int windowRows, int windowColumns)
{
    const std::string size = std::to_string(windowColumns) + "x" + std::to_string(windowRows);
    const std::string notice = "Velkaro needs a window of at least " + std::to_string(Screen::columns) + " by " +
        std::to_string(Screen::rows) + " characters; this one is " + size + ".";
    if (static_cast<int>(notice.size()) <= windowColumns)
        return notice;
    return "Velkaro needs " + std::to_string(Screen::columns) + "x" + std::to_string(Screen::rows) + ", not " + size +
        ".";
}

} // namespace velkaro
