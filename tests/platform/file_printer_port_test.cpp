// The printer on the real file system: a file is appended to from the first
// character on, and a target that is not there or goes away is a printer
// fault, never a hang or the end of the program.

#include "platform/file_printer_port.hpp"

#include "console/fault.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {
namespace {

namespace fs = std::filesystem;

class PrinterTarget : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "velkaro-printer.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
    }
    void TearDown() override { fs::remove_all(directory_); }

    std::string path(const char* name) const { return (directory_ / name).string(); }
    static std::string contentOf(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

private:
    fs::path directory_;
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
    FilePrinterPort printer(target);
    print(printer, "Res");
    EXPECT_EQ(contentOf(target), "earlier run\r\nRes") << "nothing waits in a buffer";
}

TEST_F(PrinterTarget, ADirectoryIsAPrinterThatIsNotThere)
{
    FilePrinterPort printer(path(""));
    EXPECT_THROW(printer.deliver('R'), Fault);
}

TEST_F(PrinterTarget, ANamedPipeNobodyReadsIsAFaultNotAHang)
{
    const std::string target = path("printer.fifo");
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    FilePrinterPort printer(target);
    EXPECT_THROW(printer.deliver('R'), Fault);
}

TEST_F(PrinterTarget, APipeWhoseReaderLeavesIsAFaultNotTheEnd)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    FilePrinterPort printer("/dev/fd/" + std::to_string(ends[1]));
    printer.deliver('R');
    char received = 0;
    ASSERT_EQ(::read(ends[0], &received, 1), 1);
    EXPECT_EQ(received, 'R');
    ::close(ends[0]);
    EXPECT_THROW(printer.deliver('e'), Fault) << "a write with no reader must not kill the program";
    ::close(ends[1]);
}

} // namespace
} // namespace velkaro
