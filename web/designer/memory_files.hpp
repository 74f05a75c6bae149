#pragma once
// The files a run of the command line writes, kept in memory for the page
// that started it: the page has no disk of its own, and offers each file as
// a download instead.

#include <string>
#include <utility>
#include <vector>

namespace velkaro::designer {

struct WrittenFile {
    std::string name;
    std::string bytes;
};

// Every file committed since the last call, in the order written; takes them.
std::vector<WrittenFile> takeWrittenFiles();

} // namespace velkaro::designer
