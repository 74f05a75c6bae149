// The three formats over the same result value: JSON parsed back by
// nlohmann-json, CSV by its header, text as a person reads it.

#include "cli/engineering_notation.hpp"
#include "cli/printer.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace velkaro;
using namespace velkaro::cli;

namespace {

// Builds the report the printers receive from a finished design and its own analysis, so the tests
// can compare printed numbers with the very doubles that went in. Pass only designs that succeed.
// A wanted loss of nullopt marks a network that was merely analysed.
NetworkReport reportOf(rf::Result<rf::Pad> pad, std::optional<double> wanted)
{
    const rf::Analysis analysis = rf::analyse(*pad).value();
    return NetworkReport{pad.value(), wanted, analysis, {}};
}

// Takes a printer through its whole life in the order begin, each network, end, and reads the sink
// only afterwards. The heading is fixed at 75 and 50 ohm, so give it networks made for that pair.
std::string printed(Format format, const std::vector<NetworkReport>& networks, std::vector<std::string> errors = {})
{
    // Declared before the printer, and therefore destroyed after it.
    StringSink sink;
    std::unique_ptr<Printer> printer = makePrinter(format, sink, {});
    printer->begin({"design", 75, 50, rf::minimumLossDb(75, 50).value()});
    for (const NetworkReport& network : networks)
        printer->network(network);
    printer->end(errors);
    return sink.text();
}

// Splits at every comma and knows nothing of quotes: a quoted field holding a comma would count as
// two. An empty line gives no fields.
std::vector<std::string> splitLine(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');)
        fields.push_back(field);
    // getline reports no field after a final comma. For "a,b," the loop finds a and b, and this
    // adds the empty third, without which the width checks would miscount rows that end in blanks.
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

} // namespace

TEST(JsonOutput, HoldsEveryFieldAtFullPrecision)
{
    const NetworkReport t = reportOf(rf::designPad(rf::PadType::T, 75, 50, 10), 10.0);
    const auto document = nlohmann::json::parse(printed(Format::Json, {t}, {"pi pad: it could not be made"}));
    EXPECT_EQ(document["version"], VELKARO_VERSION);
    EXPECT_EQ(document["min_loss_db"].get<double>(), rf::minimumLossDb(75, 50).value());
    EXPECT_EQ(document["errors"], nlohmann::json::array({"pi pad: it could not be made"}));
    ASSERT_EQ(document["networks"].size(), 1u);
    const auto& network = document["networks"][0];
    EXPECT_EQ(network["type"], "t");
    // The comparison is numeric across JSON's integer and floating types, so 10 and 10.0 would
    // both pass.
    EXPECT_EQ(network["wanted_loss_db"], 10);
    EXPECT_EQ(network["resistors"][1]["name"], "Rt2");
    EXPECT_EQ(network["resistors"][1]["role"], "series, port 2");
    // Exact equality on purpose: only a text with enough digits parses back to the same double.
    EXPECT_EQ(network["resistors"][1]["ohm"].get<double>(), t.pad.resistors[1].ohm) << "shortest round trip";
    EXPECT_EQ(network["ri1_ohm"].get<double>(), t.analysis.port1.resistance);
    EXPECT_EQ(network["loss_db"].get<double>(), t.analysis.lossDb);
    EXPECT_TRUE(network["matched1"].get<bool>());
    EXPECT_TRUE(network["return_loss1_db"].is_null()) << "a perfect match has no finite return loss";
    EXPECT_EQ(network["vswr2"], 1);
}

TEST(JsonOutput, HasNoInfinityAndNoNaN)
{
    // Rt1 is open, Rt2 is 10 ohm and the shunt arm is a short. Port 1 therefore sees an infinite
    // resistance, while port 2 sees 10 ohm against 50: reflection (10 - 50) / (10 + 50) = -40/60,
    // a return loss of about 3.52 dB.
    const NetworkReport open = reportOf(rf::makePad(rf::PadType::T, 75, 50, {rf::open, 10, 0}), std::nullopt);
    const auto document = nlohmann::json::parse(printed(Format::Json, {open}));
    const auto& network = document["networks"][0];
    EXPECT_TRUE(network["resistors"][0]["ohm"].is_null()) << "an open arm";
    EXPECT_TRUE(network["ri1_ohm"].is_null());
    EXPECT_TRUE(network["vswr1"].is_null());
    EXPECT_TRUE(network["loss_db"].is_null()) << "nothing arrives";
    // Here the key is left out altogether, unlike the unbounded values above, which keep their key
    // and hold null.
    EXPECT_FALSE(network.contains("wanted_loss_db")) << "an analysis wants no loss";
    EXPECT_EQ(network["resistors"][2]["ohm"], 0) << "a short";
    EXPECT_NEAR(network["return_loss2_db"].get<double>(), -20 * std::log10(40.0 / 60), 1e-12)
        << "port 2 sees Rt2 into the short";
}

// A raw quote or tab inside a JSON string is invalid, so without escaping the parse itself would
// throw before any comparison.
TEST(JsonOutput, MessagesAreEscaped)
{
    const auto document = nlohmann::json::parse(printed(Format::Json, {}, {"a \"quoted\"\tword"}));
    EXPECT_EQ(document["errors"][0], "a \"quoted\"\tword");
    EXPECT_TRUE(document["networks"].empty());
}

// Five resistors against two: the rows can only be equally wide if the shorter network leaves its
// unused resistor columns empty.
TEST(CsvOutput, HasOneHeaderAndARowPerNetworkOfEqualWidth)
{
    const NetworkReport h = reportOf(rf::designPad(rf::PadType::H, 75, 50, 20), 20.0);
    const NetworkReport l = reportOf(rf::designPad(rf::PadType::L, 75, 50, 0), std::nullopt);
    std::stringstream csv(printed(Format::Csv, {h, l}));
    std::string header, first, second, extra;
    std::getline(csv, header);
    std::getline(csv, first);
    std::getline(csv, second);
    EXPECT_FALSE(std::getline(csv, extra));
    const std::vector<std::string> columns = splitLine(header);
    const std::vector<std::string> hRow = splitLine(first), lRow = splitLine(second);
    EXPECT_EQ(hRow.size(), columns.size());
    EXPECT_EQ(lRow.size(), columns.size());
    // The name must be in the header; otherwise find stops at the end and the index lies one past
    // the last field.
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) - columns.begin());
    };
    EXPECT_EQ(hRow[column("type")], "h");
    EXPECT_EQ(hRow[column("r5_name")], "Rt3");
    // Column names count resistors from 1, the vector from 0.
    EXPECT_EQ(std::stod(hRow[column("r5_ohm")]), h.pad.resistors[4].ohm);
    // CSV spells out the infinite return loss that JSON gives as null.
    EXPECT_EQ(hRow[column("return_loss1_db")], "inf");
    EXPECT_EQ(hRow[column("matched1")], "true");
    EXPECT_EQ(lRow[column("r3_name")], "") << "the L pad has two resistors";
    EXPECT_EQ(lRow[column("wanted_loss_db")], "");
}

// Each search covers a whole line with its padding and line end, so a changed column width fails
// here as well as a changed value.
TEST(TextOutput, IsATableWithUnits)
{
    const NetworkReport t = reportOf(rf::designPad(rf::PadType::T, 75, 50, 10), 10.0);
    const std::string text = printed(Format::Text, {t});
    EXPECT_NE(text.find("T pad for 10 dB\n"), std::string::npos) << text;
    // 10 dB is a power ratio of 10: the shunt arm is 2 * sqrt(10 * 75 * 50) / 9 = 43.033 ohm, and
    // Rt1 is 75 * 11 / 9 - 43.033 = 48.634 ohm.
    EXPECT_NE(text.find("  Rt1   series, port 1   48.634 ohm\n"), std::string::npos) << text;
    EXPECT_NE(text.find("           resistance   reflection   return loss   VSWR\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  port 1   75 ohm       0            matched       1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  loss     10 dB\n"), std::string::npos) << text;
}

namespace {

struct Notation {
    double value;
    const char* text;
};

class EngineeringNotation : public ::testing::TestWithParam<Notation> {};

} // namespace

// Five significant digits with trailing zeros dropped: 1234.5678 becomes 1.2346 kohm. Rounding
// must come before the final choice of prefix, since 999.999 rounds to 1000 and has to read "1
// kohm", not "1000 ohm".
TEST_P(EngineeringNotation, ReadsWell) { EXPECT_EQ(withPrefix(GetParam().value, "ohm"), GetParam().text); }

// Test names may hold only letters, digits and underscores, so rows are named by index; a row
// inserted in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(CommandLine, EngineeringNotation,
                         ::testing::ValuesIn(std::vector<Notation>{
                             {50, "50 ohm"},
                             {25.974692664795782, "25.975 ohm"},
                             {1234.5678, "1.2346 kohm"},
                             {2.5e6, "2.5 Mohm"},
                             {999.999, "1 kohm"},
                             {0.00014, "140 uohm"},
                             {1.4142135e-7, "141.42 nohm"},
                             {0, "0 ohm"},
                             {rf::open, "open"},
                             {-23.35, "-23.35 ohm"},
                         }),
                         [](const auto& info) { return "Row" + std::to_string(info.index); });
