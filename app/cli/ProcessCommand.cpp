// process DIR [--mode swap|edit|pages] [--standard-frame NAME] [--from NAME] [--set FIELD=VALUE]...
//
// The batch run of the main window without the window: the same session, with a view that prints.
// Every argument is checked before anything runs (the folder, the names, every field and value);
// then the standard frame, when one is named, is designated and measured by a SwapFrame pass,
// and the batch runs from --from (default: the first drawing) to the last in the chosen mode.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "processing/DrawingFolder.h"
#include "processing/OptionFields.h"
#include "processing/PipelineView.h"
#include "processing/Session.h"
#include "processing/StandardFrame.h"

#include <QFileInfo>

#include <unistd.h>
#include <cstdio>
#include <optional>

namespace cli {

namespace {

constexpr char kUsage[] =
    "usage: morvane-cli process DIR [--mode swap|edit|pages] [--standard-frame NAME]\n"
    "                               [--from NAME] [--set FIELD=VALUE]...\n"
    "\n"
    "Runs the batch over the drawings of DIR, from --from (default: the first) to the last, and\n"
    "writes the results into DIR/OK when autoSave is on. The sources are never changed.\n"
    "\n"
    "  --mode MODE            swap (换图框, the default), edit (改内容) or pages (改页号)\n"
    "  --standard-frame NAME  designate NAME (its name holds 竣工图框 or 标准图框) as the "
    "standard\n"
    "                         frame and measure it by a swap pass before the batch\n"
    "  --from NAME            the drawing the batch starts at\n"
    "  --set FIELD=VALUE      set an option; booleans take true/false, on/off or 1/0, region\n"
    "                         entries a row and column (drawingFrameRegions[0]=1,9)\n"
    "\n"
    "Each pass prints its status line, and the analysis time when it changed; the batch ends\n"
    "with its message and the total. Exit status: 0 the batch ran, 2 bad arguments or a missing\n"
    "folder.\n"
    "\n"
    "fields:";

struct Arguments {
    QString folder;
    QString standardFrame;
    QString from;
    processing::ProcessingOptions options;
    bool templateTextsSet = false;  // currentPageText or totalPagesText, and no template after
};

int BadArguments(const QString& message) {
    std::fprintf(stderr, "morvane-cli process: %s (see morvane-cli process --help)\n",
                 qPrintable(message));
    return kExitBadArguments;
}

void PrintUsage() {
    std::printf("%s\n", kUsage);
    const QStringList names = processing::OptionFieldNames();
    for (const QString& name : names)
        std::printf("  %s\n", qPrintable(name));
}

// Splits "--name=value" or takes the next argument as the value; false when there is none.
bool OptionValue(const QStringList& args, int& i, const QString& name, QString* value) {
    const QString& arg = args[i];
    if (arg.startsWith(name + u'=')) {
        *value = arg.mid(name.size() + 1);
        return true;
    }
    if (arg != name || i + 1 >= args.size()) return false;
    *value = args[++i];
    return true;
}

// Parses and checks everything; an exit code when the command must stop here.
std::optional<int> Parse(const QStringList& args, Arguments* parsed) {
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString value;
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            PrintUsage();
            return kExitOk;
        }
        if (arg.startsWith(QLatin1String("--mode"))) {
            if (!OptionValue(args, i, QStringLiteral("--mode"), &value))
                return BadArguments(QStringLiteral("--mode needs swap, edit or pages"));
            if (!processing::ParseProcessingMode(value, &parsed->options.mode))
                return BadArguments(QStringLiteral("unknown mode '%1'").arg(value));
        } else if (arg.startsWith(QLatin1String("--standard-frame"))) {
            if (!OptionValue(args, i, QStringLiteral("--standard-frame"), &parsed->standardFrame))
                return BadArguments(QStringLiteral("--standard-frame needs a file name"));
        } else if (arg.startsWith(QLatin1String("--from"))) {
            if (!OptionValue(args, i, QStringLiteral("--from"), &parsed->from))
                return BadArguments(QStringLiteral("--from needs a file name"));
        } else if (arg.startsWith(QLatin1String("--set"))) {
            if (!OptionValue(args, i, QStringLiteral("--set"), &value) || !value.contains(u'='))
                return BadArguments(QStringLiteral("--set needs FIELD=VALUE"));
            const QString field = value.section(u'=', 0, 0);
            QString error;
            if (!processing::SetOptionField(parsed->options, field, value.section(u'=', 1),
                                            &error)) {
                return BadArguments(error);
            }
            if (field == QLatin1String("currentPageText") ||
                field == QLatin1String("totalPagesText")) {
                parsed->templateTextsSet = true;
            } else if (field == QLatin1String("pageNumberTemplate")) {
                parsed->templateTextsSet = false;
            }
        } else if (arg.startsWith(QLatin1String("--"))) {
            return BadArguments(QStringLiteral("unknown option %1").arg(arg));
        } else {
            positional << arg;
        }
    }
    if (positional.size() != 1) return BadArguments(QStringLiteral("name one folder of drawings"));
    parsed->folder = positional[0];
    if (!QFileInfo(parsed->folder).isDir())
        return BadArguments(QStringLiteral("%1 is not a folder").arg(parsed->folder));

    const QStringList drawings = processing::ListDrawings(parsed->folder);
    if (!parsed->standardFrame.isEmpty()) {
        if (!drawings.contains(parsed->standardFrame))
            return BadArguments(
                QStringLiteral("no drawing %1 in %2").arg(parsed->standardFrame, parsed->folder));
        if (!processing::IsStandardFrameName(parsed->standardFrame))
            return BadArguments(QStringLiteral("%1 cannot be the standard frame: its name holds "
                                               "neither 竣工图框 nor 标准图框")
                                    .arg(parsed->standardFrame));
    }
    if (!parsed->from.isEmpty() && !drawings.contains(parsed->from))
        return BadArguments(
            QStringLiteral("no drawing %1 in %2").arg(parsed->from, parsed->folder));
    return std::nullopt;
}

// Prints what each pass showed, one block per pass, and the batch's messages.
class PrintingView final : public processing::NullPipelineView {
  public:
    PrintingView() : progress_(isatty(fileno(stderr)) != 0) {}
    // The session whose passes are shown (it is made with this view, so it comes after).
    void Watch(const processing::Session* session) { session_ = session; }

    void SetHintText(const QString& text) override {
        hint_ = text;
        hintChanged_ = true;
    }
    void SetStatusText(const QString& text) override {
        status_ = text;
        statusChanged_ = true;
        if (!inPass_) Print(text);  // the batch's total
    }
    void SetDrawingListEnabled(bool enabled) override {
        inPass_ = !enabled;
        if (inPass_) {
            statusChanged_ = hintChanged_ = false;
            ShowProgress();
            return;
        }
        ClearProgress();
        if (statusChanged_) {
            Print(status_);
        } else {
            Print(QStringLiteral("  (no report) ") + SelectedName());
        }
        if (hintChanged_) Print(hint_);
    }
    void ShowMessage(const QString& text) override {
        QString shown = text;
        Print(shown.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }

  private:
    static void Print(const QString& text) {
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    }
    QString SelectedName() const { return session_ ? session_->SelectedName() : QString(); }
    // On a terminal, standard error shows which drawing the batch is at.
    void ShowProgress() const {
        if (!progress_ || !session_) return;
        std::fprintf(stderr, "\r\033[K[%d/%lld] %s", session_->SelectedIndex() + 1,
                     static_cast<long long>(session_->Drawings().size()),
                     SelectedName().toUtf8().constData());
        std::fflush(stderr);
    }
    void ClearProgress() const {
        if (!progress_) return;
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }

    const processing::Session* session_ = nullptr;
    const bool progress_;
    bool inPass_ = false;
    QString status_, hint_;
    bool statusChanged_ = false, hintChanged_ = false;
};

}  // namespace

int RunProcess(const QStringList& args) {
    Arguments parsed;
    if (const std::optional<int> stop = Parse(args, &parsed)) return *stop;

    PrintingView view;
    processing::Session session(parsed.folder, view);
    view.Watch(&session);
    session.OpenFolder();
    session.Options() = parsed.options;
    if (parsed.templateTextsSet) session.UpdatePageNumberTemplate();

    const QStringList& drawings = session.Drawings();
    if (!parsed.standardFrame.isEmpty()) {
        // Measuring needs a SwapFrame pass, whatever mode the batch runs in.
        session.Options().mode = processing::ProcessingMode::SwapFrame;
        session.SetSelectedIndex(static_cast<int>(drawings.indexOf(parsed.standardFrame)));
        session.DesignateStandardFrame();
        session.Options().mode = parsed.options.mode;
        if (!session.Standard().measured) {
            std::fprintf(stderr,
                         "morvane-cli process: %s was not measured (not found to be a frame)\n",
                         parsed.standardFrame.toUtf8().constData());
        }
    }
    const int first = parsed.from.isEmpty() ? 0 : static_cast<int>(drawings.indexOf(parsed.from));
    session.SetSelectedIndex(drawings.isEmpty() ? -1 : first);
    session.RunBatch();
    return kExitOk;
}

}  // namespace cli
