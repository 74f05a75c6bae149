// The command line's files on the real file system: put in place whole or
// not at all, failures in the system's own words, scratch text read back in
// order.

#include "files/posix_file_writer.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace velkaro;
using velkaro::testing::ScratchDirectory;

namespace {

// The order of directory_iterator is unspecified, so a caller that expects several names would
// have to sort them. The tests here expect one name or none.
std::vector<std::string> namesIn(const std::filesystem::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

TEST(PosixFileWriter, AFileTakesItsNameOnlyWhenCommittedAndLeavesNothingElse)
{
    ScratchDirectory scratch;
    const std::string path = (scratch.path() / "pads.cir").string();
    velkaro::testing::writeFile(path, "the old netlist");
    files::PosixFileWriter files;
    {
        // The inner block destroys the writer without a commit. The old text must survive both the
        // write and the destruction, and the temporary file must go as well.
        const auto file = files.create(path);
        file->write("* a new netlist\n");
        EXPECT_EQ(velkaro::testing::contentOf(path), "the old netlist") << "not yet committed";
    }
    EXPECT_EQ(velkaro::testing::contentOf(path), "the old netlist") << "dropped uncommitted";
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"pads.cir"}) << "no temporary file left";

    const auto file = files.create(path);
    const std::string block(100'000, 'x'); // more than one block of the writer
    file->write(block);
    file->write("end\n");
    // An empty optional means success; a failure would hold the reason as text.
    EXPECT_EQ(file->commit(), std::nullopt);
    EXPECT_EQ(velkaro::testing::contentOf(path), block + "end\n");
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"pads.cir"});
}

TEST(PosixFileWriter, AFailureIsSaidInTheSystemsWords)
{
    ScratchDirectory scratch;
    files::PosixFileWriter files;
    // The paths fail for different reasons: a folder in the place of the file, a missing parent
    // folder, a name of 300 characters where common file systems stop at 255, and a device that
    // refuses every write as if full.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {scratch.path().string(), "Is a directory"},
        {(scratch.path() / "no such directory" / "pad.s2p").string(), "No such file or directory"},
        {(scratch.path() / std::string(300, 'a')).string(), "File name too long"},
        {"/dev/full", "No space left on device"},
    };
    for (const auto& c : cases) {
        // Neither create nor write reports anything here, so the caller learns of a failure from
        // commit alone and must not skip its result.
        const auto file = files.create(c.path);
        file->write("text");
        // An optional equals a string only if it holds that string, so a commit that wrongly
        // succeeds fails here too.
        EXPECT_EQ(file->commit(), c.reason) << c.path;
    }
    EXPECT_TRUE(namesIn(scratch.path()).empty());
}

TEST(PosixFileWriter, ScratchTextComesBackInOrderAndADeviceIsNoStandardStream)
{
    files::PosixFileWriter files;
    const auto scratch = files.scratch();
    std::string written;
    // The lines add up to 208,890 characters, enough to need many pieces if the text is held or
    // read in blocks of a few kilobytes.
    for (int i = 0; i < 20'000; ++i) {
        const std::string line = "line " + std::to_string(i) + "\n";
        scratch->write(line);
        written += line;
    }
    std::string read;
    // The text may arrive in pieces cut at any place, even inside a line. The callback therefore
    // appends them and compares the whole afterwards.
    EXPECT_EQ(scratch->readBack([&](std::string_view piece) { read.append(piece); }), std::nullopt);
    EXPECT_EQ(read, written);
    EXPECT_FALSE(files.isStandardStream("/dev/null")) << "a device takes both outputs without loss";
    EXPECT_FALSE(files.isStandardStream("no such file"));
}

// A device or a pipe keeps no file of its own, so nothing can be beside it.
TEST(PosixFileWriter, ADeviceOrAPipeIsAStreamAndAFileOrAFolderIsNot)
{
    ScratchDirectory scratch;
    const std::string file = (scratch.path() / "bom.csv").string();
    velkaro::testing::writeFile(file, "Comment\n");
    const std::string pipe = (scratch.path() / "fifo").string();
    // The pipe must exist before it can be asked about, hence the assertion. Nobody opens its
    // other end, and a plain open for reading would wait for a writer, so isStream has to answer
    // without that wait.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    files::PosixFileWriter files;
    EXPECT_TRUE(files.isStream("/dev/null"));
    EXPECT_TRUE(files.isStream(pipe));
    EXPECT_FALSE(files.isStream(file));
    EXPECT_FALSE(files.isStream(scratch.path().string()));
    // A path with nothing at it is no stream: it is where an ordinary file would be created.
    EXPECT_FALSE(files.isStream((scratch.path() / "not yet written").string()));
}
