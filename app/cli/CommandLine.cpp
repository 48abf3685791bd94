/*
 * Finds the command named by the first argument, parses its options, checks the number of its
 * arguments and runs it; the same command table also yields the help texts and the manual page.
 * The parser and both kinds of help read one entry, so an option added there is accepted and
 * described without a change here. Help goes through Entry and Wrap, which count columns, and the
 * manual through Troff, which escapes. BadArguments and Warn write to standard error and PrintLine
 * to standard output, so results can be piped without messages among them.
 */
#include "cli/CommandLine.h"

#include "cli/ExitCodes.h"

#include <cstdio>

namespace cli {

namespace {

constexpr int kTermColumn = 2;   // where an option's name starts in the help
constexpr int kTextColumn = 28;  // where its description starts
constexpr int kHelpWidth = 96;   // the help's lines are at most this wide

// Shared by the program's options and the help of each command. RunCommandLine adds it to the
// parser by itself, so a command's own list need not name it.
const OptionSpec kHelpOption{QStringLiteral("help"), {}, QStringLiteral("show the help")};

// The options of the program itself, given instead of a command.
const std::vector<OptionSpec>& ProgramOptions() {
    static const std::vector<OptionSpec> options = {
        kHelpOption,
        {QStringLiteral("version"), {}, QStringLiteral("show the version")},
        {QStringLiteral("manual"), {}, QStringLiteral("print the manual page (troff)")},
    };
    return options;
}

QString Program() {
    return QStringLiteral("morvane-cli");
}

QString Usage(const CommandSpec& command) {
    QString usage = QStringLiteral("usage: %1 %2").arg(Program(), command.name);
    if (!command.arguments.isEmpty()) usage += u' ' + command.arguments;
    if (!command.options.empty()) usage += QStringLiteral(" [options]");
    return usage;
}

// The columns a word takes on a terminal: Chinese characters and full-width forms take two.
int Columns(const QString& word) {
    int columns = 0;
    for (const QChar c : word) {
        // Works on UTF-16 units. "图纸" counts 4 and "abc" 3. The full-width range stops at FF60
        // because the half-width forms begin right after it. A character stored as a surrogate
        // pair comes to 2, one for each half.
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        columns += wide ? 2 : 1;
    }
    return columns;
}

// The words of `text` in lines of at most `width` columns, each but the first indented by
// `indent`; '\n' starts a new paragraph (an empty line between).
QString Wrap(const QString& text, int indent, int width, int firstColumn) {
    // firstColumn is where the cursor already stands when the text is appended, so the first line
    // may have less room than the others. Only spaces separate words, and a run of them counts as
    // one.
    QString out;
    const QStringList paragraphs = text.split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        // The empty line between paragraphs carries the indent too, and the new paragraph starts
        // at the indent, whatever firstColumn was.
        if (p > 0) out += u'\n' + QString(indent, u' ') + u'\n' + QString(indent, u' ');
        int column = p == 0 ? firstColumn : indent;
        bool lineStart = true;
        for (const QString& word : paragraphs[p].split(u' ', Qt::SkipEmptyParts)) {
            // The 1 is the space before the word. At width 96 with the cursor at 90, a word of 5
            // columns ends at 96 and fits, while one of 6 moves to the next line. A word wider
            // than a whole line is still put at a line's start, not broken, so such a line can
            // exceed the width.
            if (!lineStart && column + 1 + Columns(word) > width) {
                out += u'\n' + QString(indent, u' ');
                column = indent;
                lineStart = true;
            }
            if (!lineStart) {
                out += u' ';
                ++column;
            }
            out += word;
            column += Columns(word);
            lineStart = false;
        }
    }
    return out;
}

// "  term                      description", the description wrapped under itself.
QString Entry(const QString& term, const QString& description) {
    QString line = QString(kTermColumn, u' ') + term;
    // At least two spaces must separate term and description. With the indent of 2, a term of 24
    // characters still fits before column 28; one of 25 gets a line of its own and the description
    // starts below it.
    if (line.size() + 2 > kTextColumn) {
        line += u'\n' + QString(kTextColumn, u' ');
    } else {
        line += QString(kTextColumn - line.size(), u' ');
    }
    // Both branches above leave the cursor at kTextColumn, which is why it serves as the indent
    // and as the first column.
    return line + Wrap(description, kTextColumn, kHelpWidth, kTextColumn) + u'\n';
}

QString OptionName(const OptionSpec& option) {
    // Only help has a short form, matching the "h" that RunCommandLine gives the parser.
    if (option.name == QLatin1String("help")) return QStringLiteral("-h, --help");
    return QStringLiteral("--") + option.name;
}

QString OptionTerm(const OptionSpec& option) {
    QString term = OptionName(option);
    if (!option.valueName.isEmpty()) term += u' ' + option.valueName;
    return term;
}

// ManualPage describes the same three statuses in its own words; a change to one has to be made in
// the other.
const char kExitStatus[] =
    "exit status: 0 done, 1 the command ran but failed (details on standard error),\n"
    "             2 bad arguments or a missing folder\n";

// troff: a backslash printed as itself, and no line that starts a request.
QString Troff(QString text) {
    // The backslash must be replaced first. The steps below add backslashes of their own, which
    // would otherwise be escaped again. "a-b\c" becomes "a\-b\ec".
    text.replace(u'\\', QStringLiteral("\\e"));
    text.replace(u'-', QStringLiteral("\\-"));
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        // troff takes a line beginning with a period or an apostrophe as a request and would not
        // print it. The "\&" has no width and only moves that character off the start: ".pdf"
        // becomes "\&.pdf".
        if (line.startsWith(u'.') || line.startsWith(u'\'')) line.prepend(QStringLiteral("\\&"));
    }
    return lines.join(u'\n');
}

// An option as a tagged paragraph of the manual page.
QString ManualOption(const OptionSpec& option) {
    // The markup stands outside the Troff calls and only the text from the table goes through
    // them; escaping the finished entry would print the font changes as text. After .TP the next
    // line is the tag and the one after it the body, so the line break before the description is
    // needed.
    QString entry = QStringLiteral(".TP\n\\fB%1\\fR").arg(Troff(OptionName(option)));
    if (!option.valueName.isEmpty())
        entry += QStringLiteral(" \\fI%1\\fR").arg(Troff(option.valueName));
    return entry + u'\n' + Troff(option.description) + u'\n';
}

void PrintText(FILE* stream, const QString& text) {
    // The bytes are UTF-8 whatever the locale is. The flush after each text keeps standard output
    // and standard error in the order of the calls when both go to the same place.
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

}  // namespace

QString ProgramHelp() {
    QString help = QStringLiteral(
        "usage: morvane-cli COMMAND [ARGUMENTS]\n"
        "\n"
        "Turns raster pages of engineering drawings into as-built drawings, without the "
        "window.\n"
        "\n"
        "commands (morvane-cli COMMAND --help tells more):\n");
    for (const CommandSpec& command : CommandTable()) {
        QString term = command.name;
        if (!command.arguments.isEmpty()) term += u' ' + command.arguments;
        help += Entry(term, command.summary);
    }
    help += QStringLiteral("\noptions:\n");
    for (const OptionSpec& option : ProgramOptions())
        help += Entry(OptionTerm(option), option.description);
    return help + u'\n' + QString::fromLatin1(kExitStatus);
}

QString CommandHelp(const CommandSpec& command) {
    QString help = Usage(command) + QStringLiteral("\n\n") +
                   Wrap(command.description, 0, kHelpWidth, 0) + QStringLiteral("\n\noptions:\n");
    for (const OptionSpec& option : command.options)
        help += Entry(OptionTerm(option), option.description);
    help += Entry(OptionTerm(kHelpOption), kHelpOption.description);
    // The extra list is optional, and its function is called only when the help or the manual is
    // being made.
    if (command.moreHelp) {
        const HelpList more = command.moreHelp();
        help += u'\n' + more.title + QStringLiteral(":\n");
        for (const auto& [term, description] : more.entries)
            help += Entry(term, description);
    }
    return help + u'\n' + QString::fromLatin1(kExitStatus);
}

QString ManualPage() {
    // .nh and .ad l: option names and file names must not be hyphenated or stretched apart.
    QString page =
        QStringLiteral(".TH MORVANE\\-CLI 1 \"\" \"Morvane %1\" \"User Commands\"\n.nh\n.ad l\n")
            .arg(QStringLiteral(MORVANE_VERSION));
    QStringList programOptions;
    for (const OptionSpec& option : ProgramOptions())
        programOptions += QStringLiteral("\\fB\\-\\-%1\\fR").arg(Troff(option.name));
    // This text is already troff, with its hyphens escaped by hand, so it must not go through
    // Troff. The same holds for the option names put in for %1, which were escaped one by one
    // above.
    page += QStringLiteral(
                ".SH NAME\n"
                "morvane\\-cli \\- turn raster pages of engineering drawings into as\\-built "
                "drawings\n"
                ".SH SYNOPSIS\n"
                ".B morvane\\-cli\n"
                ".I COMMAND\n"
                "[\\fIARGUMENTS\\fR]\n"
                ".br\n"
                ".B morvane\\-cli\n"
                "[%1]\n"
                ".SH DESCRIPTION\n"
                "The work of the program's main window, without the window: analyse drawing pages, "
                "run the batch in its four modes, export PDF pages to images, and more. Each "
                "command is described below with its options; \\fBmorvane\\-cli\\fR "
                "\\fICOMMAND\\fR \\fB\\-\\-help\\fR prints the same text.\n"
                ".SH OPTIONS\n")
                .arg(programOptions.join(QStringLiteral(" | ")));
    for (const OptionSpec& option : ProgramOptions())
        page += ManualOption(option);
    page += QStringLiteral(".SH COMMANDS\n");
    for (const CommandSpec& command : CommandTable()) {
        // The heading stands between double quotes, so a double quote within it would end it early
        // and is turned into an apostrophe. trimmed() drops the space left over when a command
        // takes no arguments.
        page += QStringLiteral(".SS \"%1\"\n")
                    .arg(Troff(
                        (command.name + u' ' + command.arguments).trimmed().replace(u'"', u'\'')));
        // The .PP requests are put in after the escaping; done before, Troff would take their
        // leading period for text and print it.
        page +=
            Troff(command.description).replace(QStringLiteral("\n"), QStringLiteral("\n.PP\n")) +
            u'\n';
        for (const OptionSpec& option : command.options)
            page += ManualOption(option);
        if (command.moreHelp) {
            const HelpList more = command.moreHelp();
            page += QStringLiteral(".PP\n%1:\n").arg(Troff(more.title));
            for (const auto& [term, description] : more.entries)
                page +=
                    QStringLiteral(".TP\n\\fB%1\\fR\n%2\n").arg(Troff(term), Troff(description));
        }
    }
    // The recipes of README.md for several machines; the files they name are installed with the
    // package.
    page += QStringLiteral(
        ".SH EXAMPLES\n"
        "Three parts of one batch on three hosts with GNU parallel over SSH. Needs: parallel "
        "on the starting host and on each host, SSH logins without a password, morvane\\-cli "
        "on every host, and the drawing folder (with 竣工图框.png) at the same path on every "
        "host, writable (an NFS or SMB share). Run again after a failure, the same lines "
        "finish what is left.\n"
        ".PP\n.nf\n"
        "HOSTS=1/draw1,1/draw2,1/draw3\n"
        "DIR=/srv/archive/project\\-a\n"
        "N=3\n"
        "seq 1 \"$N\" | parallel \\-\\-sshlogin \"$HOSTS\" \\-\\-quote \\-\\-line\\-buffer "
        "\\-\\-tagstring \\(aqpart {}\\(aq \\e\n"
        "    morvane\\-cli process \"$DIR\" \\-\\-standard\\-frame 竣工图框.png "
        "\\-\\-set autoSave=on \\e\n"
        "    \\-\\-set applyStandardFrame=on \\-\\-shard \"{}/$N\" \\-\\-resume "
        "\\-\\-report \"$DIR/report\\-{}\\-of\\-$N.jsonl\"\n"
        "morvane\\-cli report\\-merge \"$DIR\"/report\\-*\\-of\\-\"$N\".jsonl > "
        "\"$DIR/report.jsonl\"\n"
        ".fi\n"
        ".PP\n"
        "A Slurm job array, array task K running part K, and a Kubernetes Indexed Job, the pod of "
        "completion index I running part I + 1, with a Debian 12 container image made from the "
        "package: see morvane\\-shards.sbatch, morvane\\-shards\\-job.yaml and Containerfile "
        "in /usr/share/doc/morvane/examples, each of which says what it needs and how it is "
        "started.\n"
        ".PP\n.nf\n"
        "sbatch \\-\\-array=1\\-8 /usr/share/doc/morvane/examples/morvane\\-shards.sbatch \\e\n"
        "    /shared/drawings/project\\-a\n"
        "kubectl apply \\-f morvane\\-shards\\-job.yaml\n"
        ".fi\n");
    page += QStringLiteral(
        ".SH EXIT STATUS\n"
        ".TP\n0\nThe command did its work.\n"
        ".TP\n1\nThe command ran, but something could not be done; standard error says what.\n"
        ".TP\n2\nBad arguments: an unknown command or option, a missing argument or folder.\n"
        ".SH SEE ALSO\n"
        ".BR morvane (1)\n");
    return page;
}

// All four texts are filled in by one arg() call, so a "%1" typed by the user and repeated in the
// message stays as typed. The exit code is returned so that a caller can report and leave in one
// statement.
int BadArguments(const CommandSpec& command, const QString& message) {
    PrintText(stderr, QStringLiteral("%1 %2: %3\n%4\n(see %1 %2 --help)\n")
                          .arg(Program(), command.name, message, Usage(command)));
    return kExitBadArguments;
}

// Only prints: a caller that wants the command to fail has to return the exit code itself.
void Warn(const CommandSpec& command, const QString& message) {
    PrintText(stderr, QStringLiteral("%1 %2: %3\n").arg(Program(), command.name, message));
}

void PrintLine(const QString& line) {
    PrintText(stdout, line + u'\n');
}

int RunCommandLine(const QStringList& arguments) {
    // The list does not hold the program's own name, so its first entry is the command. A call
    // without a command gets the help on standard error with status 2; asked for with --help, the
    // same text goes to standard output with status 0.
    if (arguments.isEmpty()) {
        PrintText(stderr, ProgramHelp());
        return kExitBadArguments;
    }
    const QString& first = arguments[0];
    if (first == QLatin1String("-h") || first == QLatin1String("--help")) {
        PrintText(stdout, ProgramHelp());
        return kExitOk;
    }
    // Like the other options of the program, this is recognised only in first place. After a
    // command's name, "--version" goes to that command's parser instead.
    if (first == QLatin1String("--version")) {
        PrintLine(QStringLiteral("morvane-cli %1").arg(QStringLiteral(MORVANE_VERSION)));
        return kExitOk;
    }
    if (first == QLatin1String("--manual")) {
        PrintText(stdout, ManualPage());
        return kExitOk;
    }
    const CommandSpec* command = nullptr;
    for (const CommandSpec& candidate : CommandTable()) {
        // The pointer is used after the loop, so the entries of CommandTable() have to live on
        // beyond it. The search does not stop at a match: of two commands with one name, the later
        // would win.
        if (candidate.name == first) command = &candidate;
    }
    if (!command) {
        PrintText(stderr, QStringLiteral("morvane-cli: unknown command '%1' (see morvane-cli "
                                         "--help)\n")
                              .arg(first));
        return kExitBadArguments;
    }

    QCommandLineParser parser;
    // For such a command everything after the first argument counts as an argument, even if it
    // begins with a dash. The mode has to be set before parse() is called.
    if (command->optionsBeforeArguments)
        parser.setOptionsAfterPositionalArgumentsMode(
            QCommandLineParser::ParseAsPositionalArguments);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    // An option with an empty value name becomes a plain switch; with a name, Qt expects a value
    // after it.
    for (const OptionSpec& option : command->options)
        parser.addOption(QCommandLineOption(option.name, option.description, option.valueName));
    QStringList toParse = arguments;
    toParse[0] = Program();  // the parser takes the first entry for the program's name
    // parse() only reports an error, whereas process() would print its own message and end the
    // program. This way a wrong option gets the same form and exit status as other bad arguments.
    if (!parser.parse(toParse)) return BadArguments(*command, parser.errorText());
    // Looked at before the arguments are counted, so "analyze --help" works without a file. An
    // unknown option beside --help is still refused, since parsing comes first.
    if (parser.isSet(QStringLiteral("help"))) {
        PrintText(stdout, CommandHelp(*command));
        return kExitOk;
    }
    const qsizetype count = parser.positionalArguments().size();
    // A negative maximum means no upper limit. The commands index their arguments without a check
    // of their own, so nothing may reach run() before this test.
    if (count < command->minArguments ||
        (command->maxArguments >= 0 && count > command->maxArguments)) {
        return BadArguments(*command, count < command->minArguments
                                          ? QStringLiteral("missing arguments")
                                          : QStringLiteral("too many arguments"));
    }
    return command->run(Invocation(*command, parser));
}

}  // namespace cli
