/*
 * Turns r20-plantdb's decoded arguments into a Command, throwing UsageError with a Portuguese
 * message for anything it refuses. parseArguments registers every option with QCommandLineParser
 * and returns at once for help or version. It then checks the create command, its single folder
 * and which options may go together. single insists that an option with a value is given at most
 * once, and demoOptions turns the demo's text values into DemoOptions. decodeArguments rewraps the
 * session's InputError as UsageError, so main catches one exception type for every bad argument.
 */
#include "command_line.h"

#include "session/Utf8Text.h"

#include <QCommandLineParser>

#include <limits>

namespace r20plantdb {
namespace {

std::string text(const QString &s)
{
    // toStdString yields UTF-8, so the Portuguese messages and any non-ASCII argument they quote
    // keep their accents.
    return s.toStdString();
}

// The demo plant's dates must be ones the plant's queries accept, and its
// period reaches a few weeks back from the last day.
const QDate kFirstLastDay(1901, 1, 1);
const QDate kLastLastDay(9999, 12, 31);

// Each option is one object, so the same instance is given to the parser and later asked for with
// isSet or values.
struct Options {
    QCommandLineOption empty{QStringLiteral("empty")};
    QCommandLineOption demo{QStringLiteral("demo")};
    QCommandLineOption force{QStringLiteral("force")};
    // Both -h and --help set the same option.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringLiteral("version")};
    QCommandLineOption size{QStringLiteral("size"), {}, QStringLiteral("TAMANHO")};
    QCommandLineOption seed{QStringLiteral("seed"), {}, QStringLiteral("N")};
    QCommandLineOption lastDay{QStringLiteral("last-day"), {}, QStringLiteral("DIA")};
    QCommandLineOption group{QStringLiteral("group"), {}, QStringLiteral("GRUPO")};

    QList<QCommandLineOption> all() const
    {
        return {empty, demo, force, help, version, size, seed, lastDay, group};
    }
    QList<QCommandLineOption> withValue() const { return {size, seed, lastDay, group}; }
};

// Qt's own message, in Portuguese through Qt's translation.
[[noreturn]] void refuseParse(const QCommandLineParser &parser)
{
    throw UsageError(text(parser.errorText()));
}

// parser.values lists every occurrence, so "--seed 1 --seed 2" is refused here instead of one of
// the two winning silently; the message uses the option's first name, as in "--seed informada duas
// vezes".
std::optional<QString> single(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    const QStringList values = parser.values(option);
    if (values.size() > 1)
        throw UsageError("--" + text(option.names().constFirst()) + " informada duas vezes");
    if (values.isEmpty())
        return std::nullopt;
    return values[0];
}

plantdb::demo::DemoOptions demoOptions(const std::optional<QString> &size, const std::optional<QString> &seed,
    const std::optional<QString> &lastDay, const QDate &today)
{
    plantdb::demo::DemoOptions options;
    if (size) {
        const auto parsed = plantdb::demo::parseDemoSize(size->toStdString());
        if (!parsed)
            throw UsageError("tamanho desconhecido '" + text(*size) + "' (tiny, small ou large)");
        options.size = *parsed;
    }
    if (seed) {
        bool ok = false;
        // The ok flag catches non-numbers and values past the quint64 maximum (one above it
        // fails), and a leading '+' is refused on top of what the conversion rejects.
        options.seed = seed->toULongLong(&ok, 10);
        if (!ok || seed->startsWith(QLatin1Char('+')))
            throw UsageError("a semente deve ser um número inteiro de 0 a "
                + std::to_string(std::numeric_limits<quint64>::max()) + ", não '" + text(*seed) + "'");
    }
    // Without --last-day the demo's period ends on the today that main passes in.
    options.lastProductionDay = today;
    if (lastDay) {
        // A date that does not exist comes back invalid, and the length check refuses any text
        // that is not exactly ten characters, so only the AAAA-MM-DD form passes.
        options.lastProductionDay = QDate::fromString(*lastDay, QStringLiteral("yyyy-MM-dd"));
        if (!options.lastProductionDay.isValid() || lastDay->size() != 10)
            throw UsageError("o último dia deve ser uma data AAAA-MM-DD, não '" + text(*lastDay) + "'");
        // Both bounds are inclusive, and the message names them in ISO form beside the refused
        // text.
        if (options.lastProductionDay < kFirstLastDay || options.lastProductionDay > kLastLastDay)
            throw UsageError("o último dia deve estar entre " + text(kFirstLastDay.toString(Qt::ISODate))
                + " e " + text(kLastLastDay.toString(Qt::ISODate)) + ", não '" + text(*lastDay) + "'");
    }
    return options;
}

}  // namespace

// main prints this after every usage error and in answer to --help.
QString usageText()
{
    return QStringLiteral(
        "uso: r20-plantdb create --empty [--group GRUPO] [--force] PASTA\n"
        "     r20-plantdb create --demo [--size tiny|small|large] [--seed N] [--last-day AAAA-MM-DD]\n"
        "                        [--group GRUPO] [--force] PASTA\n"
        "\n"
        "Cria PASTA/plant.db (o banco de dados da planta), PASTA/connection.txt (as\n"
        "configurações de conexão do hospedeiro) e PASTA/r20.conf (a ROLE PASSWORD do\n"
        "plug-in), com senhas aleatórias.\n"
        "  --empty          o esquema, o papel QUELM_USER e um administrador\n"
        "  --demo           o mesmo e uma planta de demonstração\n"
        "  --size TAMANHO   tiny, small ou large (padrão small)\n"
        "  --seed N         a semente da planta de demonstração (padrão 1)\n"
        "  --last-day DIA   o último dia de produção, AAAA-MM-DD (padrão hoje)\n"
        "  --group GRUPO    plant.db legível também por esse grupo (senão só pelo dono)\n"
        "  --force          substitui os arquivos que já existirem\n"
        "  -h, --help       mostra esta ajuda\n"
        "  --version        mostra a versão\n");
}

QStringList decodeArguments(int argc, const char *const *argv)
{
    try {
        return session::utf8Arguments(argc, argv);
    } catch (const session::InputError &e) {
        throw UsageError(text(e.message()));
    }
}

Command parseArguments(const QStringList &args, const QDate &today)
{
    Options options;
    QCommandLineParser parser;
    // A single-dash word such as -help is read as the long option help, not as the short options
    // h, e, l and p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options.all());
    // QCommandLineParser::parse skips the list's first element as the program name, so one is put
    // in front or the first real argument would be lost.
    if (!parser.parse(QStringList{QStringLiteral("r20-plantdb")} + args))
        refuseParse(parser);

    Command command;
    // help is checked before version and before the command, so "--help" alone or with other valid
    // options prints help even without create or a folder.
    if (parser.isSet(options.help)) {
        command.help = true;
        return command;
    }
    if (parser.isSet(options.version)) {
        command.version = true;
        return command;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        throw UsageError("falta o comando (create)");
    if (positional[0] != QLatin1String("create"))
        throw UsageError("comando desconhecido '" + text(positional[0]) + "' (o único é create)");
    const bool empty = parser.isSet(options.empty), demo = parser.isSet(options.demo);
    // These run before the --empty/--demo check, so a repeated option is reported before a missing
    // or doubled mode.
    const auto size = single(parser, options.size), seed = single(parser, options.seed),
               lastDay = single(parser, options.lastDay), group = single(parser, options.group);
    // Equal means both were given or neither.
    if (empty == demo)
        throw UsageError("informe uma, e só uma, das opções --empty e --demo");
    // --group and --force stay valid with either mode; only the demo's own options are refused
    // with --empty.
    if (empty && (size || seed || lastDay))
        throw UsageError("--size, --seed e --last-day só valem com --demo");
    if (positional.size() < 2)
        throw UsageError("falta a pasta de destino PASTA");
    if (positional.size() > 2)
        throw UsageError("só uma pasta de destino; '" + text(positional[2]) + "' sobra");
    command.create.directory = positional[1];
    command.create.force = parser.isSet(options.force);
    if (group) {
        // "--group=" gives an empty value, which would otherwise pass as a group name.
        if (group->isEmpty())
            throw UsageError("--group precisa do nome de um grupo");
        command.create.group = *group;
    }
    // With --empty, create.demo stays unset, and main's report relies on that to leave out the
    // demo lines.
    if (demo)
        command.create.demo = demoOptions(size, seed, lastDay, today);
    return command;
}

}  // namespace r20plantdb
