// The output for people: a block per network, its resistors, then how each
// port looks from its termination, then the loss, aligned in columns.

#include "cli/engineering_notation.hpp"
#include "cli/printer.hpp"
#include "cli/section.hpp"

#include <algorithm>

namespace velkaro::cli {

namespace {

constexpr std::string_view indent = "  ";
constexpr std::string_view columnGap = "   ";

void appendPadded(std::string& out, std::string_view text, std::size_t width)
{
    out.append(text);
    out.append(width > text.size() ? width - text.size() : 0, ' ');
}

std::string returnLossText(const rf::PortFigures& port)
{
    return port.matched ? "matched" : plain(port.returnLossDb, "dB");
}

class TextPrinter : public Printer {
public:
    TextPrinter(OutputSink& sink, Sections sections) : sink_(sink), sections_(std::move(sections)) {}

    void begin(const RunHeader& header) override
    {
        std::string out = "Ro1 = " + withPrefix(header.ro1, "ohm") + ", Ro2 = " + withPrefix(header.ro2, "ohm") +
                          ", Lmin = " + plain(header.minimumLossDb, "dB") + "\n";
        sink_.write(out);
    }

    void network(const NetworkReport& report) override
    {
        std::string out = "\n";
        out.append(rf::padTitle(report.pad.type));
        if (report.wantedLossDb)
            out += " for " + plain(*report.wantedLossDb, "dB");
        out += '\n';
        appendResistors(out, report.pad);
        appendPorts(out, report.analysis);
        out.append(indent);
        out += "loss     " + plain(report.analysis.lossDb, "dB") + "\n";
        sink_.buffer().append(out);
        for (std::size_t i = 0; i < sections_.size(); ++i)
            if (report.sections[i])
                sections_[i]->writeText(*report.sections[i], sink_.buffer());
        sink_.pieceWritten();
    }

    void end(const std::vector<std::string>&) override {}

private:
    static void appendResistors(std::string& out, const rf::Pad& pad)
    {
        std::size_t nameWidth = 0, roleWidth = 0;
        for (const rf::Resistor& resistor : pad.resistors) {
            nameWidth = std::max(nameWidth, resistor.name.size());
            roleWidth = std::max(roleWidth, resistor.role.size());
        }
        for (const rf::Resistor& resistor : pad.resistors) {
            out.append(indent);
            appendPadded(out, resistor.name, nameWidth);
            out.append(columnGap);
            appendPadded(out, resistor.role, roleWidth);
            out.append(columnGap);
            out += withPrefix(resistor.ohm, "ohm") + "\n";
        }
    }

    static void appendPorts(std::string& out, const rf::Analysis& analysis)
    {
        constexpr int columns = 5;
        const std::string cells[3][columns] = {
            {"", "resistance", "reflection", "return loss", "VSWR"},
            {"port 1", withPrefix(analysis.port1.resistance, "ohm"), plain(analysis.port1.reflection),
             returnLossText(analysis.port1), plain(analysis.port1.vswr)},
            {"port 2", withPrefix(analysis.port2.resistance, "ohm"), plain(analysis.port2.reflection),
             returnLossText(analysis.port2), plain(analysis.port2.vswr)},
        };
        std::size_t widths[columns] = {};
        for (const auto& row : cells)
            for (int column = 0; column < columns; ++column)
                widths[column] = std::max(widths[column], row[column].size());
        for (const auto& row : cells) {
            std::string line(indent);
            for (int column = 0; column < columns; ++column) {
                appendPadded(line, row[column], widths[column]);
                line.append(column < columns - 1 ? columnGap : "");
            }
            line.erase(line.find_last_not_of(' ') + 1);
            out += line + "\n";
        }
    }

    OutputSink& sink_;
    Sections sections_;
};

} // namespace

std::unique_ptr<Printer> makeTextPrinter(OutputSink& sink, Sections sections)
{
    return std::make_unique<TextPrinter>(sink, std::move(sections));
}

} // namespace velkaro::cli
