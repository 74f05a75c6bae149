#pragma once
// The parts' tolerance (--tolerance), which the worst case reads and the
// yield run spreads its builds within.

#include <memory>

namespace CLI {
class Option;
}

namespace velkaro::cli {

struct ToleranceChoice {
    double fraction = 0;           // 0.01 for 1 %
    CLI::Option* option = nullptr; // once the worst case has added it
};

using SharedTolerance = std::shared_ptr<ToleranceChoice>;

} // namespace velkaro::cli
