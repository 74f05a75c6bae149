// CSV: one header row, then one row per network in the order asked. The
// resistors fill the columns r1_name, r1_ohm ... r5_name, r5_ohm in their
// documented order (the H pad has five); a pad with fewer leaves the rest
// empty. An unbounded figure (a matched port's return loss, the VSWR of an
// open or shorted port, an open arm, no power arriving) is "inf", which
// spreadsheets and float parsers read as infinity.

#include "cli/printer.hpp"
#include "cli/section.hpp"

#include "rf/pad_figures.hpp"

namespace velkaro::cli {

namespace {

void writePort(CsvRow& row, const rf::PortFigures& port)
{
    row.number(port.resistance);
    row.number(port.reflection);
    row.plainText(port.matched ? "true" : "false");
    row.number(port.returnLossDb);
    row.number(port.vswr);
}

class CsvPrinter : public Printer {
public:
    CsvPrinter(OutputSink& sink, Sections sections) : sink_(sink), sections_(std::move(sections)) {}

    void begin(const RunHeader& header) override
    {
        minimumLossDb_ = header.minimumLossDb;
        std::string out = "type,ro1_ohm,ro2_ohm,min_loss_db,wanted_loss_db";
        for (std::size_t i = 1; i <= rf::maxResistors; ++i)
            out += ",r" + std::to_string(i) + "_name,r" + std::to_string(i) + "_ohm";
        for (char port : {'1', '2'})
            for (const char* stem : {"ri%_ohm", "reflection%", "matched%", "return_loss%_db", "vswr%"}) {
                std::string column = stem;
                column[column.find('%')] = port;
                out += "," + column;
            }
        out += ",loss_db";
        for (const Section* section : sections_)
            for (const std::string& column : section->csvColumns())
                out += "," + column;
        out += "\n";
        sink_.write(out);
    }


    void network(const NetworkReport& report) override
    {
        TextBuffer& out = sink_.buffer();
        CsvRow row(out);
        const rf::Pad& pad = report.pad;
        row.plainText(rf::padTypeName(pad.type));
        row.number(pad.ro1);
        row.number(pad.ro2);
        row.number(minimumLossDb_);
        if (report.wantedLossDb)
            row.number(*report.wantedLossDb);
        else
            row.empty();
        for (std::size_t i = 0; i < rf::maxResistors; ++i) {
            if (i < pad.resistors.size()) {
                row.plainText(pad.resistors[i].name);
                row.number(pad.resistors[i].ohm);
            } else {
                row.empty();
                row.empty();
            }
        }
        writePort(row, report.analysis.port1);
        writePort(row, report.analysis.port2);
        row.number(report.analysis.lossDb);
        for (std::size_t i = 0; i < sections_.size(); ++i)
            sections_[i]->writeCsv(report.sections[i].get(), row);
        out.append('\n');
        sink_.pieceWritten();
    }

    void end(const std::vector<std::string>&) override {}

private:
    OutputSink& sink_;
    Sections sections_;
    double minimumLossDb_ = 0;
};

} // namespace

std::unique_ptr<Printer> makeCsvPrinter(OutputSink& sink, Sections sections)
{
    return std::make_unique<CsvPrinter>(sink, std::move(sections));
}

} // namespace velkaro::cli
