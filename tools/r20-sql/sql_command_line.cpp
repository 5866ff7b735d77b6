/*
 * Turns r20-sql's arguments into a SqlCommand: QCommandLineParser reads the options, --param
 * values are typed by their form, and incompatible combinations are rejected. It also splits a
 * script into statements at lines holding only "/" and recognises the script's EXEC :NAME := VALUE
 * bind assignments, which reuse the same typing by form. Every rejection is a UsageError carrying
 * a Portuguese message.
 */
#include "sql_command_line.h"

#include "db/wall_clock.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QRegularExpression>

#include <limits>

namespace r20sql {

QString usageText()
{
    return QStringLiteral(
        "uso: r20-sql [--settings ARQUIVO] [--param NOME=VALOR ...] [--translate] [--] INSTRUÇÃO\n"
        "     r20-sql [--settings ARQUIVO] [--param NOME=VALOR ...] --script ARQUIVO\n"
        "  --settings ARQUIVO   configurações de conexão do host (SERVER NAME, USER NAME, PASSWORD,\n"
        "                       DEFAULT COMPANY); a senha da role vem de R20_CONFIG ou R20_ROLE_PASSWORD\n"
        "  --param NOME=VALOR   parâmetro :NOME; o valor é tipado pela forma: 12 inteiro, 12.5 decimal,\n"
        "                       15/12/2026 data, null nulo, 'texto' ou qualquer outra coisa texto\n"
        "                       ('' entre as aspas vale uma aspa: 'it''s')\n"
        "  --translate          mostra o texto da instrução em cada dialeto (oracle, sqlite,\n"
        "                       postgresql), sem conectar\n"
        "  --script ARQUIVO     várias instruções numa só sessão, cada uma terminada por uma linha\n"
        "                       só com \"/\"; as linhas de cada consulta saem como CSV, separadas\n"
        "                       por uma linha em branco; EXEC :NOME := VALOR (também terminada\n"
        "                       por \"/\") muda o parâmetro :NOME para as instruções seguintes\n"
        "  --                   o que segue é a instrução, mesmo se começar com \"-\"\n"
        "  -h, --help           mostra esta ajuda\n"
        "  --version            mostra a versão\n"
        "Uma consulta é impressa como CSV com cabeçalho; erros vão para stderr.\n"
        "O arquivo de configurações deve ser legível só pelo dono (chmod 600).\n");
}

db::TaggedValue valueByForm(const QString &text)
{
    // The quotes are checked before trimming, so they must be the very first and last characters,
    // and blanks inside them are kept; "'it''s'" gives the text it's.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        // As in SQL, a doubled quote inside the quotes is one quote.
        return db::TaggedValue::fromText(
            text.mid(1, text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")));
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return db::TaggedValue::null();
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
    // The integer part may be missing, so ".5" and "-,5" match, while "5." matches neither pattern
    // and ends up as text.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?\\d*[.,]\\d+$"));
    if (integer.match(t).hasMatch()) {
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (ok) {
            // The 32-bit range picks the tag: "2147483647" stays Int32, and "2147483648" becomes
            // Int64.
            if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
                return db::TaggedValue::fromInt32(qint32(v));
            return db::TaggedValue::fromInt64(v);
        }
        // All digits, yet too large for qint64 (for example 20 digits), so toLongLong failed and
        // the value falls back to a double.
        return db::TaggedValue::fromFloat64(t.toDouble());
    }
    if (decimal.match(t).hasMatch())
        return db::TaggedValue::fromFloat64(
            QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
    // The form with a time is tried before the bare date, so a date followed by a time is not left
    // as text.
    const QDateTime withTime
        = db::wallClockFromString(t, QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss"));
    if (withTime.isValid())
        return db::TaggedValue::fromDateTime(withTime);
    const QDateTime date = db::wallClockFromString(t, QStringLiteral("dd/MM/yyyy"));
    if (date.isValid())
        return db::TaggedValue::fromDateTime(date);
    // The untrimmed text is returned, so blanks around an unrecognised value stay in the bound
    // text.
    return db::TaggedValue::fromText(text);
}

QStringList splitScript(const QString &text)
{
    QStringList statements;
    QStringList lines;
    // Blank statements are dropped, so two "/" lines in a row or a "/" at the end add nothing.
    const auto flush = [&] {
        const QString statement = lines.join(QLatin1Char('\n'));
        if (!statement.trimmed().isEmpty())
            statements << statement;
        lines.clear();
    };
    // Splitting on any line ending means a file with CRLF endings still yields a "/" line that
    // trims to "/".
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (line.trimmed() == QLatin1String("/"))
            flush();
        else
            lines << line;
    }
    // This keeps a last statement that has no closing "/".
    flush();
    return statements;
}

std::optional<std::pair<QString, db::TaggedValue>> bindAssignment(const QString &statement)
{
    // Only EXEC followed by ":" is a bind; "EXEC proc" returns nothing here and is run as an
    // ordinary statement.
    static const QRegularExpression exec(
        QStringLiteral("^\\s*EXEC(?:UTE)?\\s+:"), QRegularExpression::CaseInsensitiveOption);
    if (!exec.match(statement).hasMatch())
        return std::nullopt;
    // Statements that followed an EXEC without its "/" would be taken for its value.
    const QString line = statement.trimmed();
    if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
        throw UsageError(QStringLiteral("EXEC ocupa uma linha só, seguida de uma linha com \"/\": \"%1\"")
                             .arg(line.section(QLatin1Char('\n'), 0, 0).trimmed())
                             .toStdString());
    static const QRegularExpression assignment(
        QStringLiteral("^EXEC(?:UTE)?\\s+:(\\w+)\\s*:=\\s*(.*?)\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = assignment.match(line);
    if (!m.hasMatch())
        throw UsageError(QStringLiteral("use EXEC :NOME := VALOR, não \"%1\"").arg(line).toStdString());
    const QString value = m.captured(2);
    const db::TaggedValue bound = valueByForm(value);
    const bool quoted
        = value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''));
    // Unlike --param, a bare word is refused here: "EXEC :x := abc" throws, while "EXEC :x :=
    // 'abc'" binds the text abc.
    if (bound.isText() && !quoted)
        throw UsageError(
            QStringLiteral("valor de EXEC :%1 não reconhecido: %2 (um número, uma data DD/MM/AAAA, "
                           "null ou um 'texto entre aspas')")
                .arg(m.captured(1), value)
                .toStdString());
    return std::pair{m.captured(1), bound};
}

namespace {

// Qt's own message, in Portuguese through Qt's translation; an unknown option
// may be a statement that starts with "-".
QString parserError(const QCommandLineParser &parser)
{
    QString message = parser.errorText();
    // The hint about -- is added only when the error comes from an unknown option.
    if (!parser.unknownOptionNames().isEmpty())
        message += QStringLiteral(" (para uma instrução que começa com \"-\", use -- antes dela)");
    return message;
}

std::pair<QString, db::TaggedValue> namedValue(const QString &p)
{
    // Requiring eq > 0 means a name must come before "=": "=5", or "5" with no "=" at all, leaves
    // the name empty and throws.
    const qsizetype eq = p.indexOf(QLatin1Char('='));
    QString name = eq > 0 ? p.left(eq).trimmed() : QString();
    // A leading ":" is accepted, so ":id=1" and "id=1" both name id; ":=1" is left with an empty
    // name and throws.
    if (name.startsWith(QLatin1Char(':')))
        name.remove(0, 1);
    if (name.isEmpty())
        throw UsageError(QStringLiteral("parâmetro sem nome: %1 (use NOME=VALOR)").arg(p).toStdString());
    // Only the first "=" separates name from value, so "a=b=c" binds a to the text b=c.
    return {name, valueByForm(p.mid(eq + 1))};
}

}  // namespace

SqlCommand parseArguments(const QStringList &args)
{
    QCommandLineParser parser;
    // Single-dash words are read as long options, so "-settings" means "--settings" rather than a
    // cluster of one-letter flags.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption settings(QStringLiteral("settings"), QString(), QStringLiteral("ARQUIVO"));
    const QCommandLineOption param(QStringLiteral("param"), QString(), QStringLiteral("NOME=VALOR"));
    const QCommandLineOption translate(QStringLiteral("translate"), QString());
    const QCommandLineOption script(QStringLiteral("script"), QString(), QStringLiteral("ARQUIVO"));
    const QCommandLineOption version(QStringLiteral("version"), QString());
    parser.addOptions({help, settings, param, translate, script, version});
    // A program name is put in front because parse() skips the first element as the program.
    if (!parser.parse(QStringList{QStringLiteral("r20-sql")} + args))
        throw UsageError(parserError(parser).toStdString());

    SqlCommand c;
    c.help = parser.isSet(help);
    c.version = parser.isSet(version);
    // Help and version return before any check, so they work without a statement or settings.
    if (c.help || c.version)
        return c;
    // If --settings is given more than once, value() returns the last one; --param instead keeps
    // every occurrence, in order.
    c.settingsPath = parser.value(settings);
    c.translate = parser.isSet(translate);
    for (const QString &p : parser.values(param))
        c.params.append(namedValue(p));
    c.scriptPath = parser.value(script);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        throw UsageError("uma só instrução por vez (ponha-a entre aspas)");
    c.statement = positional.value(0);
    if (!c.scriptPath.isEmpty()) {
        if (!positional.isEmpty())
            throw UsageError("use --script ou uma instrução, não os dois");
        if (c.translate)
            throw UsageError("--translate traduz uma instrução, não um script");
    } else if (c.statement.trimmed().isEmpty()) {
        throw UsageError("falta a instrução");
    }
    // --translate never connects, so it is the only case that may omit --settings.
    if (!c.translate && c.settingsPath.isEmpty())
        throw UsageError("falta --settings ARQUIVO");
    return c;
}

}  // namespace r20sql
