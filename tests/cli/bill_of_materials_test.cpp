// The bill of materials: values as engineers write them, one row per
// distinct part with its designators in the run's order, and the CSV as a
// reader takes it.

#include "cli/bill_of_materials.hpp"

#include <gtest/gtest.h>

using namespace velkaro::cli;

TEST(BillOfMaterials, WritesValuesAsEngineersDo)
{
    const std::pair<double, const char*> values[] = {{4700, "4k7"}, {51, "51R"}, {1.2e6, "1M2"}, {0.47, "R47"},
        {10.2, "10R2"}, {1000, "1k"}, {100, "100R"}, {1.02e3, "1k02"}, {2.2, "2R2"}, {330e3, "330k"}, {10e6, "10M"}};
    for (auto [ohm, written] : values)
        EXPECT_EQ(engineersValue(ohm), written) << ohm;
    EXPECT_EQ(footprint("0603"), "0603 (1608 metric)");
}

TEST(BillOfMaterials, GroupsDistinctPartsAndNumbersThemInTheRunsOrder)
{
    using velkaro::rf::Film;
    const PlacedPart parts[] = {
        {1, "t", "Rt1", 1, 51, "0603", Film::thick, 0.01, 0.02, "E24"},
        {1, "t", "Rt2", 1, 51, "0603", Film::thick, 0.01, 0.05, "E24"},
        {1, "t", "Rt3", 1, 4700, "0805", Film::thick, 0.01, 0.01, "E24"},
        {2, "pi", "Rp1", 1, 51, "0603", Film::thick, 0.01, 0.03, "E24"},
        {2, "pi", "Rp1", 2, 51, "1206", Film::thick, 0.01, 0.2, "E24"},
    };
    const BillOfMaterials bom = billOfMaterials(parts);
    ASSERT_EQ(bom.rows.size(), 3u);
    EXPECT_EQ(bom.rows[0].designators, (std::vector<std::size_t>{1, 2, 4}));
    EXPECT_EQ(bom.rows[0].maxWatts, 0.05);
    EXPECT_EQ(bom.placements[4].arm, "Rp1");
    EXPECT_EQ(bom.placements[4].part, 2);

    const std::string csv = bomCsv(bom);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
        "Comment,Designator,Footprint,Quantity,Value,Size,Film,Tolerance,Max power (W),Series");
    EXPECT_NE(csv.find("\n51R,\"R1,R2,R4\",0603 (1608 metric),3,51,0603,thick,0.01,0.05,E24\n"), std::string::npos)
        << csv;
    EXPECT_NE(bomMapCsv(bom).find("\nR5,2,pi,Rp1,2\n"), std::string::npos);
}
