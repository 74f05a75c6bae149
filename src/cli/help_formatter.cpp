#include "cli/help_formatter.hpp"

#include <sstream>

namespace velkaro::cli {

std::string wrappedText(const std::string& text, std::size_t width)
{
    std::string wrapped;
    std::size_t lineLength = 0;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            wrapped += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped += ' ';
            ++lineLength;
        }
        wrapped += word;
        lineLength += word.size();
    }
    return wrapped;
}

std::string WrappingFormatter::make_option_desc(const CLI::Option* option) const
{
    return wrappedText(CLI::Formatter::make_option_desc(option), helpWidth - helpColumnWidth);
}

} // namespace velkaro::cli
