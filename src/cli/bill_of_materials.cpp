#include "cli/bill_of_materials.hpp"

#include "cli/structured_text.hpp"
#include "cli/text_buffer.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace velkaro::cli {

namespace {

bool samePart(const BomRow& row, const PlacedPart& part)
{
    return row.ohm == part.ohm && row.size == part.size && row.film == part.film && row.tolerance == part.tolerance;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : ",") + word;
    return text;
}

} // namespace

BillOfMaterials billOfMaterials(std::span<const PlacedPart> parts)
{
    BillOfMaterials bom;
    for (const PlacedPart& part : parts) {
        const std::string designator = "R" + std::to_string(bom.placements.size() + 1);
        bom.placements.push_back({designator, part.pad, part.padType, part.arm});
        auto row = std::find_if(
            bom.rows.begin(), bom.rows.end(), [&](const BomRow& candidate) { return samePart(candidate, part); });
        if (row == bom.rows.end()) {
            bom.rows.push_back({part.ohm, part.size, part.film, part.tolerance, {}, 0, part.series});
            row = std::prev(bom.rows.end());
        }
        row->designators.push_back(designator);
        row->maxWatts = std::max(row->maxWatts, part.maxWatts);
    }
    return bom;
}

std::string engineersValue(double ohm)
{
    // Three significant figures: the finest standard series (E192) has no more.
    constexpr int significantFigures = 3;
    const char* multiplier = "R";
    double mantissa = ohm;
    if (ohm >= 1e6) {
        multiplier = "M";
        mantissa = ohm / 1e6;
    } else if (ohm >= 1e3) {
        multiplier = "k";
        mantissa = ohm / 1e3;
    }
    const int wholeDigits = mantissa >= 1 ? static_cast<int>(std::floor(std::log10(mantissa))) + 1 : 1;
    const int decimals = std::max(0, significantFigures - wholeDigits);
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.*f", decimals, mantissa);
    std::string text = digits;
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return text + multiplier;
    text.replace(point, 1, multiplier);
    // R47 rather than 0R47.
    if (text.starts_with("0") && text.size() > 1 && !std::isdigit(static_cast<unsigned char>(text[1])))
        text.erase(0, 1);
    return text;
}

std::string footprint(std::string_view size)
{
    const std::optional<rf::ChipPart> part = rf::findChipPart(size, rf::Film::thick);
    if (!part)
        return std::string(size);
    return std::string(part->size) + " (" + std::string(part->metric) + " metric)";
}

std::string bomCsv(const BillOfMaterials& bom)
{
    TextBuffer out;
    out.append("Comment,Designator,Footprint,Quantity,Value,Size,Film,Tolerance,Max power (W),Series\n");
    for (const BomRow& row : bom.rows) {
        CsvRow csv(out);
        csv.text(engineersValue(row.ohm));
        csv.text(joined(row.designators));
        if (row.size)
            csv.text(footprint(*row.size));
        else
            csv.empty();
        csv.number(static_cast<double>(row.designators.size()));
        csv.number(row.ohm);
        if (row.size)
            csv.text(*row.size);
        else
            csv.empty();
        csv.plainText(rf::filmName(row.film));
        csv.number(row.tolerance);
        csv.number(row.maxWatts);
        csv.plainText(row.series);
        out.append('\n');
    }
    return std::string(out.view());
}

std::string bomMapCsv(const BillOfMaterials& bom)
{
    TextBuffer out;
    out.append("Designator,Pad,Type,Arm\n");
    for (const Placement& placement : bom.placements) {
        CsvRow csv(out);
        csv.plainText(placement.designator);
        csv.number(static_cast<double>(placement.pad));
        csv.text(placement.padType);
        csv.text(placement.arm);
        out.append('\n');
    }
    return std::string(out.view());
}

} // namespace velkaro::cli
