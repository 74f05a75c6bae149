#include "cli/command_line.hpp"

#include "cli/command.hpp"
#include "cli/invocation.hpp"
#include "cli/run.hpp"
#include "cli/standard_output.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace velkaro::cli {

namespace {

constexpr int writeFailed = 1;
constexpr std::size_t helpColumnWidth = 24;

constexpr const char* usage =
    "Usage: velkaro [--printer PATH]\n"
    "       velkaro design --ro1 OHM --ro2 OHM --loss DB [--type TYPES] [--format FORMAT]\n"
    "       velkaro analyse TYPE R... --ro1 OHM --ro2 OHM [--format FORMAT]\n"
    "       velkaro --help | --version\n"
    "\n"
    "Designs resistive attenuators on a full-screen terminal of at least\n"
    "80 by 30 characters. The design is kept in padro.dat in the current\n"
    "directory.\n"
    "\n"
    "The subcommands design and analyse do the same on the command line, in\n"
    "double precision and for more types of pad, for people and for scripts;\n"
    "velkaro design --help and velkaro analyse --help describe them.\n"
    "\n"
    "Options:\n"
    "  --printer PATH   where printed reports go: a file, appended to, or a\n"
    "                   character device such as a line printer\n"
    "                   (default: padro.prn in the current directory)\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "  --               ends the options\n";

// Writes a text that the user asked for on standard output; a failure to
// write it is an error, as for any other output.
int printRequested(const std::string& text)
{
    StandardOutput out;
    out.write(text);
    if (const auto problem = out.finish()) {
        reportError(*problem);
        return writeFailed;
    }
    return 0;
}

// CLI11's message for arguments nobody takes, worded as the program always
// has: an option it does not know, or a word it has no place for (any word
// after "--" is one of those).
std::string unexpectedArguments(const CLI::App& program, const std::vector<std::string>& arguments)
{
    for (const std::string& argument : program.remaining()) {
        if (argument == "--")
            continue;
        const auto end = std::find(arguments.begin(), arguments.end(), "--");
        const bool beforeEndOfOptions = std::find(arguments.begin(), end, argument) != end;
        const bool option = argument.starts_with("-") && beforeEndOfOptions;
        return (option ? "unknown option " : "unexpected argument ") + argument;
    }
    return "unexpected argument";
}

class CommandLine {
public:
    explicit CommandLine(files::FileWriter& files) : program_("Designs and analyses resistive attenuators.", "velkaro")
    {
        program_.set_help_flag("-h,--help", "show this help and exit");
        program_.get_formatter()->column_width(helpColumnWidth);
        printer_ = program_.add_option("--printer", printerTarget_, "where printed reports go")
                       ->type_name("PATH")
                       ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        version_ = program_.add_flag("--version")->description("show the version and exit");
        commands_.push_back(addDesignCommand(program_, files));
        commands_.push_back(addAnalyseCommand(program_, files));
    }

    std::optional<int> handle(int argc, char** argv, FullScreenOptions& options)
    {
        arguments_.assign(argv + std::min(argc, 1), argv + argc);
        try {
            program_.parse(argc, argv);
        } catch (const CLI::CallForHelp&) {
            // The full-screen program has always refused a wrong option even
            // beside --help; CLI11 looks at --help first.
            if (!chosenCommand() && !program_.remaining().empty())
                return refuse(CLI::ExtrasError(program_.remaining()));
            return printRequested(chosenCommand() ? program_.help() : std::string(usage));
        } catch (const CLI::ParseError& error) {
            return refuse(error);
        }
        Command* command = chosenCommand();
        if (command && printer_->count() > 0) {
            reportError("--printer is an option of the full-screen program, not of a subcommand");
            return usageError;
        }
        if (command) {
            StandardOutput out;
            const int status = command->run(out);
            if (const auto problem = out.finish()) {
                reportError(*problem);
                return writeFailed;
            }
            return status;
        }
        if (version_->count() > 0)
            return printRequested("velkaro " VELKARO_VERSION "\n");
        if (printer_->count() > 0) {
            if (printerTarget_.empty())
                return refuseFullScreen("option --printer needs a path");
            options.printerTarget = printerTarget_;
        }
        return std::nullopt;
    }

private:
    Command* chosenCommand() const
    {
        for (const auto& command : commands_)
            if (command->chosen())
                return command.get();
        return nullptr;
    }

    // A usage error: one line for a subcommand; for the full-screen program
    // the line and its usage, as it has always been.
    int refuse(const CLI::ParseError& error) const
    {
        const bool inCommand = chosenCommand() != nullptr;
        std::string message = error.what();
        if (dynamic_cast<const CLI::ExtrasError*>(&error))
            message = unexpectedArguments(inCommand ? *program_.get_subcommands().back() : program_, arguments_);
        else if (!inCommand && dynamic_cast<const CLI::ArgumentMismatch*>(&error))
            message = "option --printer needs a path";
        if (inCommand) {
            reportError(message);
            return usageError;
        }
        return refuseFullScreen(message);
    }

    static int refuseFullScreen(const std::string& message)
    {
        reportError(message);
        std::fputs(usage, stderr);
        return usageError;
    }

    CLI::App program_;
    std::vector<std::string> arguments_;
    std::string printerTarget_;
    CLI::Option* printer_ = nullptr;
    CLI::Option* version_ = nullptr;
    std::vector<std::unique_ptr<Command>> commands_;
};

} // namespace

std::optional<int> handleCommandLine(int argc, char** argv, FullScreenOptions& options, files::FileWriter& files)
{
    rememberCommandLine(argc, argv);
    CommandLine commandLine(files);
    return commandLine.handle(argc, argv, options);
}

} // namespace velkaro::cli
