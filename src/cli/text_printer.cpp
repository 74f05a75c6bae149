// The output for people: a block per network, its resistors, then how each
// port looks from its termination, then the loss, aligned in columns.

#include "cli/aligned_table.hpp"
#include "cli/engineering_notation.hpp"
#include "cli/printer.hpp"
#include "cli/section.hpp"

namespace velkaro::cli {

namespace {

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
        TableRows rows;
        for (const rf::Resistor& resistor : pad.resistors)
            rows.push_back({resistor.name, resistor.role, withPrefix(resistor.ohm, "ohm")});
        out += alignedTable(rows);
    }

    static void appendPorts(std::string& out, const rf::Analysis& analysis)
    {
        out += alignedTable({
            {"", "resistance", "reflection", "return loss", "VSWR"},
            {"port 1", withPrefix(analysis.port1.resistance, "ohm"), plain(analysis.port1.reflection),
             returnLossText(analysis.port1), plain(analysis.port1.vswr)},
            {"port 2", withPrefix(analysis.port2.resistance, "ohm"), plain(analysis.port2.reflection),
             returnLossText(analysis.port2), plain(analysis.port2.vswr)},
        });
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
