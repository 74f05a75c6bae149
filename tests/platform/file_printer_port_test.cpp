// The printer on the real file system: a file is appended to from the first
// character on, and a target that is not there or goes away is a printer
// fault, never a hang or the end of the program.

#include "platform/file_printer_port.hpp"
#include "platform/signal_catcher.hpp"

#include "console/fault.hpp"
#include "console/terminal.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {
namespace {

using testing::contentOf;

class PrinterTarget : public ::testing::Test {
protected:
    std::string path(const char* name) const { return (scratch_.path() / name).string(); }

    // As in the program, where it also makes a broken pipe a failed write.
    SignalCatcher signals;

private:
    const testing::ScratchDirectory scratch_;
};

void print(FilePrinterPort& printer, std::string_view bytes)
{
    for (char byte : bytes)
        printer.deliver(static_cast<unsigned char>(byte));
}

TEST_F(PrinterTarget, AFileIsAppendedToAndEachByteIsThereAtOnce)
{
    const std::string target = path("padro.prn");
    std::ofstream(target) << "earlier run\r\n";
    FilePrinterPort printer(target, signals);
    print(printer, "Res");
    EXPECT_EQ(contentOf(target), "earlier run\r\nRes") << "nothing waits in a buffer";
}

TEST_F(PrinterTarget, ADirectoryIsAPrinterThatIsNotThere)
{
    FilePrinterPort printer(path(""), signals);
    EXPECT_THROW(printer.deliver('R'), Fault);
}

TEST_F(PrinterTarget, ANamedPipeNobodyReadsIsAFaultNotAHang)
{
    const std::string target = path("printer.fifo");
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    FilePrinterPort printer(target, signals);
    EXPECT_THROW(printer.deliver('R'), Fault);
}

TEST_F(PrinterTarget, APipeWhoseReaderLeavesIsAFaultNotTheEnd)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    FilePrinterPort printer("/dev/fd/" + std::to_string(ends[1]), signals);
    printer.deliver('R');
    char received = 0;
    ASSERT_EQ(::read(ends[0], &received, 1), 1);
    EXPECT_EQ(received, 'R');
    ::close(ends[0]);
    EXPECT_THROW(printer.deliver('e'), Fault) << "a write with no reader must not kill the program";
    ::close(ends[1]);
}

TEST_F(PrinterTarget, APipeWhoseReaderStopsReadingStillLetsASignalEndTheRun)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    const std::string filler(4096, 'x');
    while (::write(ends[1], filler.data(), filler.size()) > 0) {}
    FilePrinterPort printer("/dev/fd/" + std::to_string(ends[1]), signals);
    ::raise(SIGTERM);
    try {
        printer.deliver('R');
        ADD_FAILURE() << "a byte went into a full pipe";
    } catch (const LeaveRequested& leave) {
        EXPECT_EQ(leave.signalNumber, SIGTERM);
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

} // namespace
} // namespace velkaro
