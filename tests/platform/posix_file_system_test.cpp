// The state file on the real file system: any file loads in bounded memory,
// and a save that fails part-way leaves the previous file whole.

#include "support/headless_console.hpp"
#include "support/scratch_directory.hpp"

#include "platform/posix_file_system.hpp"
#include "state/state_file.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro::testing {
namespace {

namespace fs = std::filesystem;

// A fresh directory made current for the test, as the program works in the
// current directory; the old one is current again afterwards.
class InScratchDirectory : public ::testing::Test {
protected:
    // The tests use relative names, which lead into the scratch directory only from here on.
    void SetUp() override { fs::current_path(scratch_.path()); }
    // Runs before the members are destroyed, so the process has left the scratch directory by the
    // time scratch_ goes.
    void TearDown() override { fs::current_path(previous_); }

    // The order of the names is unspecified, so the result suits a comparison with a single name
    // or a count. Names that begin with a dot are listed too, so a hidden temporary file would
    // show up.
    std::vector<std::string> namesInDirectory() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(scratch_.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    PosixFileSystem files;
    ScriptedTerminal terminal;
    CapturedPrinter printer;
    FixedClock clock;
    // Members are constructed in the order of their declaration: the four edges must stand above
    // the console, and the console above the session.
    ConsoleServices console{ConsoleEdges{terminal, printer, files, clock}};
    Session session{console};

private:
    // Initialised when the fixture is constructed, before SetUp() changes the directory, so it
    // holds the old one.
    const fs::path previous_ = fs::current_path();
    const ScratchDirectory scratch_;
};

// This is a high-water mark in kilobytes on Linux, and it never falls. A difference of two
// readings therefore shows only growth beyond the earlier peak, and memory the test itself used
// before can hide some.
long peakResidentKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(InScratchDirectory, AHugeFileWithAnUnclosedQuoteLoadsInBoundedMemory)
{
    // Ten numbers, then a text that opens its quote and runs on for 128 MiB
    // of bytes that are never a quote (a sparse file: no disk is used).
    constexpr off_t hugeSize = off_t{128} << 20;
    writeFile(stateFileName, "75,50,10,0,1,2,3,4,5,6,\"");
    // Extending the file this way adds bytes that read as zero, so the quote opened above is never
    // closed.
    ASSERT_EQ(::truncate(stateFileName, hugeSize), 0);

    const long peakBefore = peakResidentKilobytes();
    EXPECT_THROW(loadStateFile(session), Fault) << "the file ends inside the first text; the next item is past its end";
    const long growth = peakResidentKilobytes() - peakBefore;
    RecordProperty("peak_growth_kib", static_cast<int>(growth));

    // The items read before the fault stay in the design; a failed load does not put the old
    // values back.
    EXPECT_EQ(session.design.Ro1, 75.0f);
    EXPECT_EQ(session.design.Rp3, 6.0f);
    EXPECT_EQ(session.design.spareTexts[0].size(), DataFiles::longestText) << "cut at the longest text";
    // The limit is 8 MiB against a file of 128 MiB, so reading the whole text before cutting it
    // would fail here.
    EXPECT_LT(growth, 8 * 1024) << "peak memory grew by " << growth << " KiB";
}

TEST_F(InScratchDirectory, AHugeNumberItemEndsTheDataAtTheLongestLine)
{
    // A first item of 32 MiB of digits with no separator: the data ends
    // inside it, at the longest line the format holds.
    constexpr std::size_t digitsInAChunk = std::size_t{1} << 20;
    {
        // The inner block closes the stream, so the whole file is written out before the load
        // begins.
        std::ofstream out(stateFileName, std::ios::binary);
        // One chunk of 1 MiB is written 32 times. Building all 32 MiB in memory would raise the
        // peak before the first reading and hide what the load uses.
        const std::string chunk(digitsInAChunk, '0');
        for (int i = 0; i < 32; ++i)
            out << chunk;
        out << ",50,10,0,1,2,3,4,5,6,\"a\",\"b\",\"c\",\"d\"\r\n";
    }
    const long peakBefore = peakResidentKilobytes();
    EXPECT_THROW(loadStateFile(session), Fault) << "the second item is past the end of the data";
    const long growth = peakResidentKilobytes() - peakBefore;
    RecordProperty("peak_growth_kib", static_cast<int>(growth));

    // The digits are all zeros, so the item is 0 wherever it is cut.
    EXPECT_EQ(session.design.Ro1, 0.0f);
    EXPECT_EQ(session.design.Ro2, 0.0f) << "keeps its start value";
    EXPECT_EQ(session.design.spareTexts[3], "");
    EXPECT_LT(growth, 8 * 1024) << "peak memory grew by " << growth << " KiB";
}

// Not a regular file: a file that cannot be opened, found without opening it.
struct NotARegularFile {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. It runs inside the
    // test, when the scratch directory is already current.
    void (*make)();
    friend std::ostream& operator<<(std::ostream& out, const NotARegularFile& c) { return out << c.name; }
};

class StateFileThatIsNoRegularFile : public InScratchDirectory,
                                     public ::testing::WithParamInterface<NotARegularFile> {};

// An ordinary open and read would wait for a writer on the pipe and would find no end in
// /dev/zero. The zeros checked below are the design's start values, so nothing was loaded before
// the fault.
TEST_P(StateFileThatIsNoRegularFile, IsAFaultAtTheLoadAndNeverWaitedOn)
{
    GetParam().make();
    EXPECT_THROW(loadStateFile(session), Fault);
    EXPECT_EQ(session.design.Ro1, 0.0f);
    EXPECT_EQ(session.design.L, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(PosixFileSystem, StateFileThatIsNoRegularFile,
    ::testing::Values(NotARegularFile{"NamedPipeNobodyWrites", [] { ASSERT_EQ(::mkfifo(stateFileName, 0600), 0); }},
        NotARegularFile{"LinkToDevZero", [] { fs::create_symlink("/dev/zero", stateFileName); }},
        NotARegularFile{"Directory", [] { fs::create_directory(stateFileName); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InScratchDirectory, AStateFileBehindASymbolicLinkIsRead)
{
    fs::create_directory("elsewhere");
    writeFile("elsewhere/design.dat", "1,2,10,0,1,2,3,4,5,6,\"a\",\"b\",\"c\",\"d\"\r\n");
    // A relative link target is resolved from the directory that holds the link, here the scratch
    // directory.
    fs::create_symlink("elsewhere/design.dat", stateFileName);
    loadStateFile(session);
    EXPECT_EQ(session.design.L, 10.0f);
    EXPECT_EQ(session.design.spareTexts[3], "d");
}

TEST_F(InScratchDirectory, ASaveIntoANamedPipeNobodyReadsFailsAtOnce)
{
    ASSERT_EQ(::mkfifo(stateFileName, 0600), 0);
    EXPECT_THROW(saveStateFile(session), Fault) << "a failed save, not a hang";
    // The failed save is given up first, so the check below sees what is left once that is done.
    console.files().abandonAll();
    // A save that moved a finished file over this name would have replaced the pipe with a regular
    // file.
    EXPECT_TRUE(fs::is_fifo(stateFileName));
}

// Lets a test cap the size of any file this process writes; a write beyond
// the cap fails with EFBIG (its signal is ignored meanwhile).
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // The signal's default action ends the process, so it is ignored before the limit drops.
        // The destructor goes the other way round, limit first and handler second, so the cap is
        // never in force with the default action.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = saved_;
        // Only the soft limit is lowered. The hard limit stays, since a process without privileges
        // could not raise it again in the destructor.
        capped.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the limit and the handler a second time, possibly while another cap is
    // in force.
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(InScratchDirectory, ASaveThatFailsPartWayLeavesThePreviousFileWhole)
{
    const std::string previous = "75,50,10,0,1,2,3,4,5,6,\"\",\"\",\"\",\"\"\r\n";
    writeFile(stateFileName, previous);
    session.design.Ro1 = 600;
    // With 200 characters in one text the new content cannot fit in the 20 bytes allowed below, so
    // the write must fail part-way.
    session.design.spareTexts[0] = std::string(200, 'x');
    {
        // The cap holds for every file the process writes, so it is confined to this block and
        // lifted before the checks.
        const FileSizeCap cap(20);
        EXPECT_THROW(saveStateFile(session), Fault);
        console.files().abandonAll();
    }
    EXPECT_EQ(contentOf(stateFileName), previous);
    EXPECT_EQ(namesInDirectory(), std::vector<std::string>{stateFileName}) << "no temporary file is left behind";
}

TEST_F(InScratchDirectory, ASaveReplacesTheFileAsAnOrdinaryUserFile)
{
    writeFile(stateFileName, "1,2,3\r\n");
    session.design.Ro1 = 600;
    saveStateFile(session);

    EXPECT_EQ(contentOf(stateFileName).substr(0, 4), "600,");
    struct stat status {};
    ASSERT_EQ(::stat(stateFileName, &status), 0);
    // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the expected mode is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(namesInDirectory(), std::vector<std::string>{stateFileName});
}

TEST_F(InScratchDirectory, ASaveKeepsThePermissionsOfTheFileItReplaces)
{
    writeFile(stateFileName, "1,2,3\r\n");
    // 0640 differs from the 0644 a new file gets under the common mask of 022, so a save that
    // ignored the old mode would show.
    ASSERT_EQ(::chmod(stateFileName, 0640), 0);
    saveStateFile(session);
    struct stat status {};
    ASSERT_EQ(::stat(stateFileName, &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(InScratchDirectory, ASaveThroughASymbolicLinkWritesTheFileItPointsTo)
{
    fs::create_directory("elsewhere");
    writeFile("elsewhere/design.dat", "1,2,3\r\n");
    fs::create_symlink("elsewhere/design.dat", stateFileName);
    session.design.Ro1 = 600;
    saveStateFile(session);

    // Moving a new file onto the link's own name would replace the link and leave the file behind
    // it unchanged, so the save has to follow the link first.
    EXPECT_TRUE(fs::is_symlink(stateFileName)) << "the link stays a link";
    EXPECT_EQ(contentOf("elsewhere/design.dat").substr(0, 4), "600,");
    EXPECT_EQ(fs::directory_iterator("elsewhere")->path().filename(), "design.dat") << "no temporary file is left";
}

TEST_F(InScratchDirectory, ASaveIntoALinkToDevNullWritesNothingAnywhere)
{
    fs::create_symlink("/dev/null", stateFileName);
    saveStateFile(session);
    EXPECT_TRUE(fs::is_symlink(stateFileName));
    // Matters most when the tests run as root, who could replace the device itself.
    EXPECT_TRUE(fs::is_character_file("/dev/null")) << "the device is written into, never replaced";
}

TEST_F(InScratchDirectory, AStateFileTheUserMayNotWriteIsRefusedAndKept)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    const std::string previous = "75,50,10,0,1,2,3,4,5,6,\"\",\"\",\"\",\"\"\r\n";
    writeFile(stateFileName, previous);
    // The directory stays writable, so moving a new file over this one would still succeed. The
    // refusal has to come from the permissions of the file itself.
    ASSERT_EQ(::chmod(stateFileName, 0444), 0);
    session.design.Ro1 = 600;
    EXPECT_THROW(saveStateFile(session), Fault);
    console.files().abandonAll();
    EXPECT_EQ(contentOf(stateFileName), previous);
}

// The two ways a save waits for its commit: in a file with no name, where
// the file system can make one, or else in a temporary file beside the target.
struct StagingCase {
    const char* name;
    PosixFileSystem::TemporaryFiles temporaryFiles;
    // Counted between write() and commit(): 1 when the new content has no name yet, 2 when it
    // waits under a temporary one.
    std::size_t namesWhileWriting; // padro.dat, and the temporary file when it has a name
    friend std::ostream& operator<<(std::ostream& out, const StagingCase& c) { return out << c.name; }
};

class SaveStaging : public InScratchDirectory, public ::testing::WithParamInterface<StagingCase> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so it can be used in an
    // initialiser. This file system is separate from the one behind the console.
    PosixFileSystem staged{GetParam().temporaryFiles};
};

TEST_P(SaveStaging, TheNewContentHasANameOnlyFromTheCommitOn)
{
    writeFile(stateFileName, "old\r\n");
    auto file = staged.createForWriting(stateFileName);
    file->write("new\r\n");
    EXPECT_EQ(namesInDirectory().size(), GetParam().namesWhileWriting) << "a run killed now leaves this behind";
    EXPECT_EQ(contentOf(stateFileName), "old\r\n");
    file->commit();
    EXPECT_EQ(contentOf(stateFileName), "new\r\n");
    EXPECT_EQ(namesInDirectory(), std::vector<std::string>{stateFileName});
}

TEST_P(SaveStaging, ASaveCutShortByTheFileSizeLimitLeavesNoTemporaryFile)
{
    writeFile(stateFileName, "old\r\n");
    {
        const FileSizeCap cap(20);
        // Declared after the cap and so destroyed before it: the file goes without a commit while
        // the limit still holds, and must clean up under it.
        auto file = staged.createForWriting(stateFileName);
        EXPECT_THROW(file->write(std::string(200, 'x')), Fault);
    }
    EXPECT_EQ(contentOf(stateFileName), "old\r\n");
    EXPECT_EQ(namesInDirectory(), std::vector<std::string>{stateFileName});
}

// The count of 1 needs a scratch directory on a file system that can make a file with no name;
// with the fallback to a named one there would be 2.
INSTANTIATE_TEST_SUITE_P(PosixFileSystem, SaveStaging,
    ::testing::Values(StagingCase{"UnnamedFile", PosixFileSystem::TemporaryFiles::UnnamedWherePossible, 1},
        StagingCase{"NamedTemporaryFile", PosixFileSystem::TemporaryFiles::AlwaysNamed, 2}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velkaro::testing
