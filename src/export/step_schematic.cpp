#include "export/step_schematic.hpp"

#include "export/number_text.hpp"
#include "export/schematic.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace velkaro::exports {

namespace {

// One section's drawing, taken apart: its size in its own units and what it
// draws, without the document around it.
struct Drawing {
    double width = 0;
    double height = 0;
    std::string attributes; // of its <svg> element that the nested one keeps
    std::string content;
};

std::string attribute(std::string_view tag, std::string_view name)
{
    std::string opening(" ");
    opening.append(name).append("=\"");
    const auto from = tag.find(opening);
    if (from == std::string_view::npos)
        return {};
    const auto start = from + opening.size();
    return std::string(tag.substr(start, tag.find('"', start) - start));
}

double number(std::string_view text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

Drawing takenApart(const std::string& document)
{
    const auto open = document.find("<svg ");
    const auto tagEnd = document.find('>', open);
    const auto close = document.rfind("</svg>");
    const std::string_view tag(document.data() + open, tagEnd - open);
    Drawing drawing;
    const std::string viewBox = attribute(tag, "viewBox"); // "0 0 W H"
    const auto widthAt = viewBox.find(' ', viewBox.find(' ') + 1) + 1;
    const auto heightAt = viewBox.find(' ', widthAt) + 1;
    drawing.width = number(std::string_view(viewBox).substr(widthAt));
    drawing.height = number(std::string_view(viewBox).substr(heightAt));
    drawing.attributes = " viewBox=\"" + viewBox + "\" font-family=\"" + attribute(tag, "font-family") +
        "\" font-size=\"" + attribute(tag, "font-size") + "\"";
    drawing.content = document.substr(tagEnd + 1, close - tagEnd - 1);
    return drawing;
}

} // namespace

std::string stepSchematic(const std::vector<ExportedPad>& sections, const Provenance& provenance)
{
    std::vector<Drawing> drawings;
    double width = 0, height = 0;
    for (const ExportedPad& section : sections) {
        drawings.push_back(takenApart(svgSchematic(section, provenance)));
        width += drawings.back().width;
        height = std::max(height, drawings.back().height);
    }
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        exactNumber(width) + "\" height=\"" + exactNumber(height) + "\" viewBox=\"0 0 " + exactNumber(width) + " " +
        exactNumber(height) + "\">\n<title>Step attenuator, " + std::to_string(sections.size()) +
        " sections from port 1</title>\n<desc>" + provenanceLine(provenance) +
        "</desc>\n<rect x=\"0\" y=\"0\" width=\"" + exactNumber(width) + "\" height=\"" + exactNumber(height) +
        "\" fill=\"#ffffff\"/>\n";
    double x = 0;
    for (const Drawing& drawing : drawings) {
        text += "<svg x=\"" + exactNumber(x) + "\" y=\"0\" width=\"" + exactNumber(drawing.width) + "\" height=\"" +
            exactNumber(drawing.height) + "\"" + drawing.attributes + ">" + drawing.content + "</svg>\n";
        x += drawing.width;
    }
    return text + "</svg>\n";
}

} // namespace velkaro::exports
