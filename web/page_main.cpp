// The program in a web page: run after run on the page's screen, keyboard,
// report panel and local storage, with the machine's clock. Between runs the
// page says that the run has ended and waits for the user to start again.

#include "console/console.hpp"
#include "platform/system_clock.hpp"
#include "shell/program.hpp"
#include "web/browser_terminal.hpp"
#include "web/design_file_check.hpp"
#include "web/local_storage_file_system.hpp"
#include "web/page_bridge.hpp"
#include "web/page_printer_port.hpp"

#include <emscripten/emscripten.h>

#include <exception>
#include <iostream>

namespace {

constexpr int internalErrorStatus = 1;
// A run the user left for a new one (a design loaded from disk) ends as a
// hang-up would end it: without saving.
constexpr int leftStatus = 128;

int runOnce()
{
    velkaro::BrowserTerminal terminal;
    velkaro::PagePrinterPort printerPort;
    velkaro::LocalStorageFileSystem fileSystem;
    velkaro::SystemClock clock;
    velkaro::ConsoleServices console{velkaro::ConsoleEdges{terminal, printerPort, fileSystem, clock}};
    try {
        return velkaro::runProgram(console);
    } catch (const velkaro::LeaveRequested& leave) {
        return leftStatus + leave.signalNumber;
    } catch (const std::exception& error) {
        std::cerr << "velkaro: internal error: " << error.what() << "\n";
        return internalErrorStatus;
    }
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int velkaro_page_check_design(const std::uint8_t* bytes, int length)
{
    const std::string_view offered(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return static_cast<int>(velkaro::checkDesignFile(offered));
}

int main()
{
    for (;;) {
        velkaro_page_run_ended(runOnce());
        velkaro_page_wait_for_new_run();
    }
}
