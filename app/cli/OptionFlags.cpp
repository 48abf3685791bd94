/*
 * Connects the processing option table to the command line: one function turns a command's aliases
 * into flag specs, the other reads the flags that were set back into the options. Both walk the
 * same table and match aliases by command name, so a flag offered is a flag read.
 */
#include "cli/OptionFlags.h"

#include "processing/OptionTable.h"

#include <algorithm>

namespace cli {

std::vector<OptionSpec> OptionAliasFlags(const char* command) {
    std::vector<OptionSpec> flags;
    for (const processing::OptionSpec& option : processing::OptionTable()) {
        for (const processing::OptionAlias& alias : option.aliases) {
            if (qstrcmp(alias.command, command) != 0) continue;
            // An alias without a value name becomes a flag that takes no value, and one without
            // help of its own borrows the option's.
            flags.push_back({QLatin1String(alias.flag),
                             alias.valueName ? QLatin1String(alias.valueName) : QString(),
                             QString::fromUtf8(alias.help ? alias.help : option.help)});
        }
    }
    return flags;
}

std::optional<QString> ReadOptionFlags(const Invocation& invocation,
                                       processing::ProcessingOptions& options) {
    const QByteArray command = invocation.Command().name.toUtf8();
    for (const processing::OptionSpec& option : processing::OptionTable()) {
        for (const processing::OptionAlias& alias : option.aliases) {
            const QString flag = QLatin1String(alias.flag);
            if (qstrcmp(alias.command, command.constData()) != 0 || !invocation.IsSet(flag))
                continue;
            // A flag that takes no value stands for the fixed value in its table entry.
            const QString value =
                alias.valueName ? invocation.Value(flag) : QLatin1String(alias.value);
            QString error;
            if (!processing::SetOption(options, QLatin1String(option.name), value, &error))
                return QStringLiteral("--%1: %2").arg(flag, error);
        }
    }
    const std::vector<OptionSpec>& own = invocation.Command().options;
    const bool takesSet = std::any_of(own.begin(), own.end(), [](const OptionSpec& flag) {
        return flag.name == QLatin1String("set");
    });
    // Only commands that declare --set are asked for its values.
    if (!takesSet) return std::nullopt;
    for (const QString& assignment : invocation.Values(QStringLiteral("set"))) {
        if (!assignment.contains(u'=')) return QStringLiteral("--set needs FIELD=VALUE");
        QString error;
        // Only the first equals sign separates: "a=b=c" sets field a to "b=c". Assignments before
        // a failing one are not undone here.
        if (!processing::SetOption(options, assignment.section(u'=', 0, 0),
                                   assignment.section(u'=', 1), &error))
            return error;
    }
    return std::nullopt;
}

}  // namespace cli
