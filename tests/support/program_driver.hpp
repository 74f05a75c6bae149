#pragma once
// Runs the whole program on a headless console until its key script is used
// up (or the run ends), then lets the test read the screen, the printer and
// the files.

#include "support/headless_console.hpp"

#include "shell/program.hpp"

#include <optional>
#include <string>

namespace velkaro::testing {

class ProgramDriver {
public:
    static constexpr const char* stateFile = "padro.dat";

    void type(const KeyString& key) { headless.terminal.type(key); }
    void typeText(std::string_view text) { headless.terminal.typeText(text); }
    // Types a value entry: the key, the digits, then Enter.
    void enter(const KeyString& key, std::string_view value)
    {
        type(key);
        typeText(value);
        type(keys::enter);
    }

    // Runs from the start of a run until the script is used up; returns the
    // exit status if the run ended. A second call is a new run on the same
    // console, files and printer.
    std::optional<int> run()
    {
        try {
            return runProgram(session);
        } catch (const ScriptFinished&) {
            return std::nullopt;
        }
    }

    const Screen& screen() const { return headless.console.screen(); }
    std::string text(int row, int column, int length) const { return screen().text(row, column, length); }
    std::string row(int r) const { return screen().rowText(r); }
    int attribute(int row, int column) const { return screen().cell(row, column).attribute; }
    std::string printed() const { return headless.printer.bytes; }

    HeadlessConsole headless;
    Session session{headless.console};
};

} // namespace velkaro::testing
