// The item reader on arbitrary bytes, read as any mix of number and text
// items: the first two bytes say which kind each read asks for, the rest is
// the file. Every item read takes at least one byte, so the reads end; the
// end of the data stays the end; and nothing after an end-of-file mark is
// ever read.

#include "fuzz_check.hpp"

#include "console/data_files.hpp"
#include "console/fault.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace velkaro;

namespace {

class CountingFileSystem : public FileSystem {
public:
    explicit CountingFileSystem(std::string content) : content_(std::move(content)) {}

    std::unique_ptr<InputFile> openForReading(const std::string&) override { return std::make_unique<Input>(*this); }
    std::unique_ptr<OutputFile> createForWriting(const std::string&) override
    {
        throw Fault(FaultKind::PermissionDenied);
    }

    std::size_t bytesHandedOut = 0;

private:
    struct Input : InputFile {
        explicit Input(CountingFileSystem& owner) : owner(owner) {}
        int readByte() override
        {
            if (next >= owner.content_.size())
                return -1;
            ++owner.bytesHandedOut;
            return static_cast<unsigned char>(owner.content_[next++]);
        }
        CountingFileSystem& owner;
        std::size_t next = 0;
    };
    std::string content_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const unsigned kinds = static_cast<unsigned>(data[0]) << 8 | data[1];
    const std::string content(reinterpret_cast<const char*>(data + 2), size - 2);
    CountingFileSystem fileSystem(content);
    DataFiles files(fileSystem);
    files.openForReading("padro.dat", 1);

    std::size_t itemsTaken = 0;
    bool ended = false;
    for (std::size_t read = 0; read <= content.size() + 1 && !ended; ++read) {
        const bool wantsText = (kinds >> (read % 16)) & 1u;
        try {
            if (wantsText) {
                const std::string text = files.readTextItem(1);
                FUZZ_CHECK(text.size() <= DataFiles::longestText);
                FUZZ_CHECK(text.size() <= content.size());
            } else {
                FUZZ_CHECK(std::isfinite(files.readNumberItem(1)));
            }
            ++itemsTaken;
        } catch (const Fault& fault) {
            if (fault.kind() == FaultKind::Overflow) {
                ++itemsTaken; // the item is read past; the next one follows
                continue;
            }
            FUZZ_CHECK(fault.kind() == FaultKind::InputPastEndOfFile);
            ended = true;
        }
    }
    FUZZ_CHECK(ended);
    FUZZ_CHECK(itemsTaken <= content.size());
    // The end stays the end, for either kind of item.
    for (int again = 0; again < 2; ++again) {
        try {
            if (again == 0)
                files.readTextItem(1);
            else
                files.readNumberItem(1);
            FUZZ_CHECK(false);
        } catch (const Fault& fault) {
            FUZZ_CHECK(fault.kind() == FaultKind::InputPastEndOfFile);
        }
    }
    const std::size_t mark = content.find('\x1a');
    if (mark != std::string::npos)
        FUZZ_CHECK(fileSystem.bytesHandedOut <= mark + 1);
    files.closeFile(1);
    return 0;
}
