#include "cli/common_options.hpp"

namespace velkaro::cli {

namespace {

Reading<Format> readFormat(std::string_view word)
{
    if (word == "text")
        return Format::Text;
    if (word == "json")
        return Format::Json;
    if (word == "csv")
        return Format::Csv;
    return "\"" + std::string(word) + "\" is not a format (text, json or csv)";
}

} // namespace

void addTerminationOptions(CLI::App& command, Terminations& terminations)
{
    command.add_option("--ro1")->description("termination at port 1 (the source side), ohm")
        ->required()
        ->type_name("OHM")
        ->check(readingInto(terminations.ro1, readTermination, ""));
    command.add_option("--ro2")->description("termination at port 2 (the load side), ohm")
        ->required()
        ->type_name("OHM")
        ->check(readingInto(terminations.ro2, readTermination, ""));
}

void addFormatOption(CLI::App& command, Format& format)
{
    command.add_option("--format")->description("text for people (the default), json or csv for programs")
        ->type_name("text|json|csv")
        ->check(readingInto(format, readFormat, ""));
}

} // namespace velkaro::cli
