#include "command_line.h"

#include <limits>

namespace r20plantdb {
namespace {

std::string text(const QString &s) { return s.toStdString(); }

}  // namespace

QString usageText()
{
    return QStringLiteral(
        "usage: r20-plantdb create --empty [--force] DIR\n"
        "       r20-plantdb create --demo [--size tiny|small|large] [--seed N] [--last-day YYYY-MM-DD] [--force] DIR\n"
        "\n"
        "Creates DIR/plant.db, DIR/connection.txt (the host's connection settings) and\n"
        "DIR/r20.conf (the plug-in's ROLE PASSWORD), with random passwords.\n"
        "  --empty      the schema, the role QUELM_USER and one administrator\n"
        "  --demo       the same and a demo plant (default size small, seed 1,\n"
        "               last production day today)\n"
        "  --force      replace the files if they exist\n");
}

Command parseArguments(const QStringList &args, const QDate &today)
{
    Command command;
    if (args.isEmpty())
        throw UsageError("missing command (create)");
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        command.help = true;
        return command;
    }
    if (args[0] != QLatin1String("create"))
        throw UsageError("unknown command '" + text(args[0]) + "' (expected create)");

    bool empty = false, demo = false;
    std::optional<QString> size, seed, lastDay;
    QStringList positional;
    auto valueOf = [&](int &i) {
        if (i + 1 >= args.size())
            throw UsageError(text(args[i]) + " needs a value");
        return args[++i];
    };
    auto once = [&](std::optional<QString> &slot, int &i) {
        if (slot)
            throw UsageError(text(args[i]) + " given twice");
        slot = valueOf(i);
    };
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--empty"))
            empty = true;
        else if (a == QLatin1String("--demo"))
            demo = true;
        else if (a == QLatin1String("--force"))
            command.create.force = true;
        else if (a == QLatin1String("--size"))
            once(size, i);
        else if (a == QLatin1String("--seed"))
            once(seed, i);
        else if (a == QLatin1String("--last-day"))
            once(lastDay, i);
        else if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            command.help = true;
        else if (a.startsWith(QLatin1Char('-')) && a != QLatin1String("-"))
            throw UsageError("unknown option " + text(a));
        else
            positional << a;
    }
    if (command.help)
        return command;
    if (empty == demo)
        throw UsageError("give exactly one of --empty and --demo");
    if (empty && (size || seed || lastDay))
        throw UsageError("--size, --seed and --last-day go with --demo only");
    if (positional.isEmpty())
        throw UsageError("missing target folder DIR");
    if (positional.size() > 1)
        throw UsageError("one target folder only; unexpected '" + text(positional[1]) + "'");
    command.create.directory = positional[0];

    if (demo) {
        plantdb::demo::DemoOptions options;
        if (size) {
            const auto parsed = plantdb::demo::parseDemoSize(size->toStdString());
            if (!parsed)
                throw UsageError("unknown size '" + text(*size) + "' (tiny, small or large)");
            options.size = *parsed;
        }
        if (seed) {
            bool ok = false;
            options.seed = seed->toULongLong(&ok, 10);
            if (!ok || seed->startsWith(QLatin1Char('+')))
                throw UsageError("the seed must be a whole number from 0 to " +
                                 std::to_string(std::numeric_limits<quint64>::max()) + ", not '" + text(*seed) + "'");
        }
        options.lastProductionDay = today;
        if (lastDay) {
            options.lastProductionDay = QDate::fromString(*lastDay, QStringLiteral("yyyy-MM-dd"));
            if (!options.lastProductionDay.isValid())
                throw UsageError("the last day must be a date YYYY-MM-DD, not '" + text(*lastDay) + "'");
        }
        command.create.demo = options;
    }
    return command;
}

}  // namespace r20plantdb
