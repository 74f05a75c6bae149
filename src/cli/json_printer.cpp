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

void writePort(JsonObject& object, const rf::PortFigures& port, char number)
{
    const auto name = [number](std::string_view stem, std::string_view unit = {}) {
        std::string text(stem);
        text += number;
        text.append(unit);
        return text;
    };
    object.number(name("ri", "_ohm"), port.resistance);
    object.number(name("reflection"), port.reflection);
    object.boolean(name("matched"), port.matched);
    object.number(name("return_loss", "_db"), port.returnLossDb);
    object.number(name("vswr"), port.vswr);
}

class JsonPrinter : public Printer {
public:
    JsonPrinter(OutputSink& sink, Sections sections) : sink_(sink), sections_(std::move(sections)) {}

    void begin(const RunHeader& header) override
    {
        std::string out = "{";
        JsonObject document(out);
        document.string("version", VELKARO_VERSION);
        document.string("command", header.command);
        document.number("ro1_ohm", header.ro1);
        document.number("ro2_ohm", header.ro2);
        document.number("min_loss_db", header.minimumLossDb);
        document.key("networks");
        out += "[";
        sink_.write(out);
    }

    void network(const NetworkReport& report) override
    {
        out_.clear();
        out_ += first_ ? "\n{" : ",\n{";
        first_ = false;
        JsonObject network(out_);
        const rf::Pad& pad = report.pad;
        network.string("type", rf::padTypeName(pad.type));
        network.number("ro1_ohm", pad.ro1);
        network.number("ro2_ohm", pad.ro2);
        if (report.wantedLossDb)
            network.number("wanted_loss_db", *report.wantedLossDb);
        network.key("resistors");
        out_ += '[';
        for (std::size_t i = 0; i < pad.resistors.size(); ++i) {
            out_ += i == 0 ? "{" : ",{";
            JsonObject resistor(out_);
            resistor.string("name", pad.resistors[i].name);
            resistor.string("role", pad.resistors[i].role);
            resistor.number("ohm", pad.resistors[i].ohm);
            out_ += '}';
        }
        out_ += ']';
        writePort(network, report.analysis.port1, '1');
        writePort(network, report.analysis.port2, '2');
        network.number("loss_db", report.analysis.lossDb);
        for (std::size_t i = 0; i < sections_.size(); ++i)
            if (report.sections[i])
                sections_[i]->writeJson(*report.sections[i], network);
        out_ += '}';
        sink_.write(out_);
    }

    void end(const std::vector<std::string>& errors) override
    {
        std::string out = first_ ? "]," : "\n],";
        JsonObject document(out);
        document.key("errors");
        out += '[';
        for (std::size_t i = 0; i < errors.size(); ++i) {
            if (i > 0)
                out += ',';
            appendJsonString(out, errors[i]);
        }
        out += "]}\n";
        sink_.write(out);
    }

private:
    OutputSink& sink_;
    Sections sections_;
    std::string out_;
    bool first_ = true;
};

} // namespace

std::unique_ptr<Printer> makeJsonPrinter(OutputSink& sink, Sections sections)
{
    return std::make_unique<JsonPrinter>(sink, std::move(sections));
}

} // namespace velkaro::cli
