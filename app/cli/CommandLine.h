// The command line's one table: every command with its arguments, options and texts. The parser
// (QCommandLineParser), `--help`, each command's own help and the manual page are all made from
// it, so there is no second text to keep in step.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace cli {

struct OptionSpec {
    QString name;         // the long name, without the dashes
    QString valueName;    // empty for a switch
    QString description;  // one sentence; the help wraps it
};

class Invocation;

// A titled list of terms with their descriptions, printed after a command's options.
struct HelpList {
    QString title;
    std::vector<std::pair<QString, QString>> entries;
};

struct CommandSpec {
    QString name;
    QString arguments;  // the positional arguments as the usage shows them ("IN OUT")
    QString summary;    // one line for the list of commands
    QString
        description;  // the command's own help: what it does and prints; '\n' between paragraphs
    std::vector<OptionSpec> options;
    int minArguments = 0;
    int maxArguments = -1;  // -1: any number
    // Everything after the first argument is an argument too (a negative angle is no option).
    bool optionsBeforeArguments = false;
    int (*run)(const Invocation& invocation) = nullptr;
    HelpList (*moreHelp)() = nullptr;  // more to tell after the options (the processing fields)
};

// The arguments of one command, parsed against its table entry.
class Invocation final {
  public:
    Invocation(const CommandSpec& command, const QCommandLineParser& parser)
        : command_(command), parser_(parser) {}
    const CommandSpec& Command() const { return command_; }
    QStringList Arguments() const { return parser_.positionalArguments(); }
    bool IsSet(const QString& option) const { return parser_.isSet(option); }
    // The option's value (the last one given); empty when not given.
    QString Value(const QString& option) const { return parser_.value(option); }
    QStringList Values(const QString& option) const { return parser_.values(option); }

  private:
    const CommandSpec& command_;
    const QCommandLineParser& parser_;
};

// Every command, in the order the help lists them.
const std::vector<CommandSpec>& CommandTable();

// Runs the command line (the arguments after the program's name) and returns the exit code.
int RunCommandLine(const QStringList& arguments);

// The texts made from the table.
QString ProgramHelp();
QString CommandHelp(const CommandSpec& command);
QString ManualPage();

// "morvane-cli CMD: message (see morvane-cli CMD --help)" on standard error; the bad-arguments
// exit code.
int BadArguments(const CommandSpec& command, const QString& message);
// "morvane-cli CMD: message" on standard error.
void Warn(const CommandSpec& command, const QString& message);
// A line on standard output, flushed (pages are reported as they are done).
void PrintLine(const QString& line);

}  // namespace cli
