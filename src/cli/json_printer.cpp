// The JSON document: one object per run,
//   {"version", "command", "ro1_ohm", "ro2_ohm", "min_loss_db",
//    "networks": [ one object per network, in the order asked ],
//    "errors": [ one message per design or analysis that could not be made ]}
// written as the networks come, one network to a line. The field names are
// documented in the README and the manual page; scripts rely on them.

#include "cli/printer.hpp"
#include "cli/section.hpp"

namespace velkaro::cli {

namespace {

struct PortFieldNames {
    std::string_view resistance, reflection, matched, returnLoss, vswr;
};
constexpr PortFieldNames port1Fields{"ri1_ohm", "reflection1", "matched1", "return_loss1_db", "vswr1"};
constexpr PortFieldNames port2Fields{"ri2_ohm", "reflection2", "matched2", "return_loss2_db", "vswr2"};

void writePort(JsonObject& object, const rf::PortFigures& port, const PortFieldNames& names)
{
    object.number(names.resistance, port.resistance);
    object.number(names.reflection, port.reflection);
    object.boolean(names.matched, port.matched);
    object.number(names.returnLoss, port.returnLossDb);
    object.number(names.vswr, port.vswr);
}

class JsonPrinter : public Printer {
public:
    JsonPrinter(OutputSink& sink, Sections sections) : sink_(sink), sections_(std::move(sections)) {}

    void begin(const RunHeader& header) override
    {
        TextBuffer& out = sink_.buffer();
        out.append('{');
        JsonObject document(out);
        document.string("version", VELKARO_VERSION);
        document.string("command", header.command);
        document.number("ro1_ohm", header.ro1);
        document.number("ro2_ohm", header.ro2);
        document.number("min_loss_db", header.minimumLossDb);
        document.key("networks");
        out.append('[');
        sink_.pieceWritten();
    }

    void network(const NetworkReport& report) override
    {
        TextBuffer& out = sink_.buffer();
        out.append(first_ ? std::string_view("\n{") : std::string_view(",\n{"));
        first_ = false;
        JsonObject network(out);
        const rf::Pad& pad = report.pad;
        network.string("type", rf::padTypeName(pad.type));
        network.number("ro1_ohm", pad.ro1);
        network.number("ro2_ohm", pad.ro2);
        if (report.wantedLossDb)
            network.number("wanted_loss_db", *report.wantedLossDb);
        network.key("resistors");
        out.append('[');
        for (std::size_t i = 0; i < pad.resistors.size(); ++i) {
            out.append(i == 0 ? std::string_view("{") : std::string_view(",{"));
            JsonObject resistor(out);
            resistor.string("name", pad.resistors[i].name);
            resistor.string("role", pad.resistors[i].role);
            resistor.number("ohm", pad.resistors[i].ohm);
            for (std::size_t s = 0; s < sections_.size(); ++s)
                if (report.sections[s])
                    sections_[s]->writeResistorJson(*report.sections[s], i, resistor);
            out.append('}');
        }
        out.append(']');
        writePort(network, report.analysis.port1, port1Fields);
        writePort(network, report.analysis.port2, port2Fields);
        network.number("loss_db", report.analysis.lossDb);
        for (std::size_t i = 0; i < sections_.size(); ++i)
            if (report.sections[i])
                sections_[i]->writeJson(*report.sections[i], network);
        out.append('}');
        sink_.pieceWritten();
    }

    void end(const std::vector<std::string>& errors) override
    {
        TextBuffer& out = sink_.buffer();
        out.append(first_ ? std::string_view("],") : std::string_view("\n],"));
        out.append("\"errors\":[");
        for (std::size_t i = 0; i < errors.size(); ++i) {
            if (i > 0)
                out.append(',');
            appendJsonString(out, errors[i]);
        }
        out.append("]}\n");
        sink_.pieceWritten();
    }

private:
    OutputSink& sink_;
    Sections sections_;
    bool first_ = true;
};

} // namespace

std::unique_ptr<Printer> makeJsonPrinter(OutputSink& sink, Sections sections)
{
    return std::make_unique<JsonPrinter>(sink, std::move(sections));
}

} // namespace velkaro::cli
