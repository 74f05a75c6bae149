// A file loaded into the page is checked by the program's own state file
// reader before it may replace the design.

#include "console/data_files.hpp"
#include "web/design_file_check.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <random>
#include <string>

namespace velkaro {
namespace {

// Ten numbers and four quoted texts, fourteen items in all, closed by a carriage return and line
// feed. Cases below append to it to go past the end of a whole design.
const std::string savedDesign = "75,50,20,0,0,0,0,0,0,0,\"\",\"\",\"\",\"\"\r\n";

struct DesignFileCase {
    const char* name;
    std::string bytes;
    DesignFileVerdict verdict;
};

std::ostream& operator<<(std::ostream& os, const DesignFileCase& c) { return os << c.name; }

// The generator is made anew with the same seed on each call, so a longer result begins with the
// bytes of a shorter one.
std::string randomBytes(std::size_t count)
{
    std::mt19937 generator(18);
    // Drawn as int because the standard does not allow character types for this distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>(byte(generator)));
    return bytes;
}

class DesignFileCheck : public ::testing::TestWithParam<DesignFileCase> {};

TEST_P(DesignFileCheck, GivesTheVerdictOfTheStateFileReader)
{
    EXPECT_EQ(checkDesignFile(GetParam().bytes), GetParam().verdict);
}

// Thirteen items are unreadable, while a fifteenth gets a verdict of its own. 1e39 fits a double
// but not a float, which ends near 3.4e38. The last case holds a whole design and is refused for
// its length alone.
INSTANTIATE_TEST_SUITE_P(Files, DesignFileCheck,
    ::testing::ValuesIn(std::vector<DesignFileCase>{
        {"as the program saves it", savedDesign, DesignFileVerdict::Design},
        {"with a line feed for a line end", "75,50,20,0,0,0,0,0,0,0,\"\",\"\",\"\",\"\"\n", DesignFileVerdict::Design},
        {"with texts and an end-of-file mark", "75,50,20,0,0,0,0,0,0,0,\"a\",\"b\",\"\",\"\"\r\n\x1a",
            DesignFileVerdict::Design},
        {"empty", "", DesignFileVerdict::Unreadable},
        {"an item short", "75,50,20,0,0,0,0,0,0,0,\"\",\"\",\"\"\r\n", DesignFileVerdict::Unreadable},
        {"a number beyond single precision", "1e39,50,20,0,0,0,0,0,0,0,\"\",\"\",\"\",\"\"\r\n",
            DesignFileVerdict::Unreadable},
        {"an item more", savedDesign + "5\r\n", DesignFileVerdict::ItemsBeyondDesign},
        {"longer than the longest design", savedDesign + std::string(DataFiles::longestLine, ' '),
            DesignFileVerdict::TooLong},
    }),
    [](const ::testing::TestParamInfo<DesignFileCase>& info) {
        // Test names may not hold spaces or hyphens, so "an item short" becomes an_item_short. The
        // cast is needed because isalnum is undefined for negative values.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Noise is no design, whatever its length.
TEST(DesignFileCheckOfNoise, RefusesRandomBytes)
{
    // Any refusal will do, since noise may fail in more than one way.
    for (const std::size_t count : {100u, 3000u, 30000u})
        EXPECT_NE(checkDesignFile(randomBytes(count)), DesignFileVerdict::Design) << count << " bytes";
}

} // namespace
} // namespace velkaro
