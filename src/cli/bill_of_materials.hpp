#pragma once
// A bill of materials for every pad of a run: one row per distinct part
// (value, size, film, tolerance) with its quantity, the designators it fills
// (R1, R2, ... in the order of the pads, their arms and their parts), the
// largest power any of them carries and the series it comes from, in the
// columns spreadsheet and assembly-house tools take; and the map from each
// designator to its pad and arm. Plain values and text, no files.

#include "rf/chip_parts.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro::cli {

// One part as it is placed: in the run's order of pads, arms and parts.
struct PlacedPart {
    std::size_t pad;     // the pad's number in the run, from 1
    std::string padType; // "t", "pi", ...
    std::string arm;     // "Rt1"
    double ohm;
    std::optional<std::string_view> size; // the imperial code; none when no allowed size carries it
    rf::Film film;
    double tolerance;        // a fraction
    double maxWatts;         // the larger direction
    std::string_view series; // "E24"
};

struct BomRow {
    double ohm;
    std::optional<std::string_view> size;
    rf::Film film;
    double tolerance;
    std::vector<std::string> designators;
    double maxWatts;
    std::string_view series;
};

struct Placement {
    std::string designator;
    std::size_t pad;
    std::string padType;
    std::string arm;
};

struct BillOfMaterials {
    std::vector<BomRow> rows; // in the order each part first appears
    std::vector<Placement> placements;
};

BillOfMaterials billOfMaterials(std::span<const PlacedPart> parts);

// The value as engineers write it on a drawing: 4k7, 51R, 1M2, R47, 10R2.
std::string engineersValue(double ohm);

// The size in imperial and metric codes: "0603 (1608 metric)".
std::string footprint(std::string_view size);

// The CSV with its header line, and the map of designators to pads and arms.
std::string bomCsv(const BillOfMaterials& bom);
std::string bomMapCsv(const BillOfMaterials& bom);

} // namespace velkaro::cli
