/*
 * Turns r20-report's command line into Options, then turns Options into the report window's
 * parameters. parseArguments builds a fresh Parser and reads each option through small checkers,
 * which throw UsageError with a message naming the option and value. It refuses output
 * combinations before anything runs, and help and version return early with no other checks.
 * Options left unset stay absent or keep their defaults, and reportParameters later resolves them
 * against the server's date, so parsing needs no database.
 */
#include "report_options.h"

#include "r20/version.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace r20report {

namespace {

// This word is typed in place of a range to switch a date filter off; it is compared without
// regard to case, so NENHUMA works too.
const QString kNone = QStringLiteral("nenhuma");
// This is the quarters' own word for none, and only --quarters uses it.
const QString kNoneQuarters = QStringLiteral("nenhum");

// Every value error takes this one shape: the option without its dashes, the value as typed, then
// the rule it broke.
QString invalid(const QString &option, const QString &value, const QString &why)
{
    return QStringLiteral("valor inválido para --%1: \"%2\" (%3)").arg(option, value, why);
}

// option and value only go into the message, while text is the part being read, so a bad second
// half of a range still reports the whole range.
QDate date(const QString &option, const QString &value, const QString &text)
{
    // Surrounding spaces are dropped before parsing, and an impossible day such as 31/02/2024
    // gives an invalid date and so a UsageError.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw UsageError(invalid(option, value, QStringLiteral("use DD/MM/AAAA")));
    // Years the plant's records can hold; past them the database would refuse the date.
    if (d.year() < 1900 || d.year() > 9999)
        throw UsageError(invalid(option, value, QStringLiteral("o ano vai de 1900 a 9999")));
    return d;
}

// The file a path names, as far as it can be told before anything is
// written: one that stands is known by its device and inode (a hard link, a
// link, ./X); one still to be made by its folder's real path and its name.
bool sameFile(const QString &a, const QString &b)
{
    struct stat first {
    }, second{};
    // Only when both paths already exist are they compared by device and inode; if either is
    // missing, the comparison falls to the names below.
    if (::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    // canonicalFilePath resolves the folder through links and is empty when the folder does not
    // exist, in which case the absolute path stands in; with the working folder /tmp, out.pdf and
    // ./out.pdf both become /tmp/out.pdf.
    const auto where = [](const QString &path) {
        const QFileInfo info(path);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
    };
    return where(a) == where(b);
}

DateFilter dateFilter(const QString &option, const QString &value)
{
    // With the switch off, from and to stay invalid, and reportParameters never reads them while
    // off.
    if (value.compare(kNone, Qt::CaseInsensitive) == 0)
        return {true, {}, {}};
    // A second colon is refused, and a single part means a single day: 05/03/2024 gives from and
    // to both 05/03/2024, while 01/03/2024:31/03/2024 covers the whole month.
    const QStringList parts = value.split(QLatin1Char(':'));
    if (parts.size() > 2)
        throw UsageError(invalid(option, value, QStringLiteral("use DD/MM/AAAA[:DD/MM/AAAA]")));
    DateFilter f;
    f.from = date(option, value, parts.first());
    f.to = parts.size() == 2 ? date(option, value, parts[1]) : f.from;
    // Equal ends are allowed; only a range that runs backwards is refused.
    if (f.to < f.from)
        throw UsageError(invalid(option, value, QStringLiteral("o fim vem antes do início")));
    return f;
}

// Surrounding spaces are accepted, but letters, a fraction such as 1.5, or a number outside int's
// range fail toInt, and anything below minimum is refused; each case throws a UsageError.
int wholeNumber(const QString &option, const QString &value, int minimum)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    if (!ok || n < minimum)
        throw UsageError(
            invalid(option, value, QStringLiteral("um número inteiro a partir de %1").arg(minimum)));
    return n;
}

// Splits on commas, trims each item and drops empty ones: " A, ,B," gives A and B, and an empty
// value gives an empty list.
QStringList list(const QString &value)
{
    QStringList items;
    for (const QString &item : value.split(QLatin1Char(','))) {
        const QString t = item.trimmed();
        if (!t.isEmpty())
            items << t;
    }
    return items;
}

// Each order must be a whole number of at least 1, but the items go on as text, so 007 stays 007.
QStringList orders(const QString &value)
{
    const QStringList items = list(value);
    for (const QString &item : items)
        wholeNumber(QStringLiteral("orders"), item, 1);
    return items;
}

// nenhum gives an empty list, which differs from leaving the option out; items are matched and
// stored in lower case, so Ponta becomes ponta, and repeats are kept.
QStringList quarters(const QString &value)
{
    if (value.compare(kNoneQuarters, Qt::CaseInsensitive) == 0)
        return {};
    const QStringList known{QStringLiteral("traseiro"), QStringLiteral("ponta"), QStringLiteral("dianteiro")};
    QStringList items;
    for (const QString &item : list(value)) {
        if (!known.contains(item.toLower()))
            throw UsageError(invalid(QStringLiteral("quarters"), value,
                QStringLiteral("tipos: traseiro, ponta, dianteiro ou nenhum")));
        items << item.toLower();
    }
    // A value of only commas or spaces, such as ",", would otherwise act like nenhum; refusing it
    // means an empty list comes only from the word itself.
    if (items.isEmpty())
        throw UsageError(invalid(QStringLiteral("quarters"), value,
            QStringLiteral("tipos: traseiro, ponta, dianteiro ou nenhum")));
    return items;
}

// Holds the QCommandLineParser together with the option objects that parseArguments later passes
// to isSet and value; a fresh Parser is built for each use.
struct Parser {
    QCommandLineParser p;
    QCommandLineOption help{
        {QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra esta ajuda.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Mostra a versão.")};
    QCommandLineOption settings{QStringLiteral("settings"),
        QStringLiteral("Arquivo de conexão com o banco da planta (o texto de conexão do hospedeiro)."),
        QStringLiteral("ARQUIVO")};
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Grava o relatório neste arquivo PDF (um PDF que já exista só é trocado quando o novo "
                       "estiver completo)."),
        QStringLiteral("ARQUIVO.pdf")};
    QCommandLineOption printer{QStringLiteral("printer"),
        QStringLiteral("Envia o relatório a esta fila de impressão."), QStringLiteral("FILA")};
    QCommandLineOption xlsx{QStringLiteral("xlsx"),
        QStringLiteral(
            "Grava os dados do relatório nesta planilha XLSX (saídas, entradas e filtros), sozinha "
            "ou junto com --output ou --printer (uma planilha que já exista só é trocada quando a "
            "nova estiver completa)."),
        QStringLiteral("ARQUIVO.xlsx")};
    QCommandLineOption xlsxLots{QStringLiteral("xlsx-lots"),
        QStringLiteral("Acrescenta à planilha de --xlsx os lotes por trás de cada linha das saídas.")};
    QCommandLineOption company{QStringLiteral("company"),
        QStringLiteral("Empresa atual da sessão (padrão: a empresa padrão do arquivo de conexão)."),
        QStringLiteral("N")};
    QCommandLineOption line{
        QStringLiteral("line"), QStringLiteral("Linha de produção (padrão: 0, todas)."), QStringLiteral("N")};
    QCommandLineOption production{QStringLiteral("production"),
        QStringLiteral("Período de produção, ou \"nenhuma\" (padrão: a data do servidor)."),
        QStringLiteral("DD/MM/AAAA[:DD/MM/AAAA]")};
    QCommandLineOption slaughter{QStringLiteral("slaughter"),
        QStringLiteral("Período de abate, ou \"nenhuma\" (padrão: nenhuma)."),
        QStringLiteral("DD/MM/AAAA[:DD/MM/AAAA]")};
    QCommandLineOption ordersOption{QStringLiteral("orders"),
        QStringLiteral("Ordens de produção, separadas por vírgula (padrão: as da linha e das datas)."),
        QStringLiteral("OP,...")};
    QCommandLineOption destinations{QStringLiteral("destinations"),
        QStringLiteral(
            "Siglas de destino, separadas por vírgula; MI para o mercado interno (padrão: todos)."),
        QStringLiteral("SIGLA,...")};
    QCommandLineOption quartersOption{QStringLiteral("quarters"),
        QStringLiteral(
            "Tipos de peça: traseiro, ponta, dianteiro, separados por vírgula, ou \"nenhum\" (padrão: os "
            "três)."),
        QStringLiteral("TIPO,...")};
    QCommandLineOption product{QStringLiteral("product"),
        QStringLiteral("Código do produto (padrão: 0, todos)."), QStringLiteral("CODIGO")};
    QCommandLineOption groupEntries{QStringLiteral("group-entries"),
        QStringLiteral("Agrupa as entradas por tipo de peça e habilitação.")};
    QCommandLineOption noSignatures{
        QStringLiteral("no-signatures"), QStringLiteral("Não imprime as assinaturas.")};
    QCommandLineOption lotBreak{
        QStringLiteral("lot-break"), QStringLiteral("Quebra as saídas por lote EUA.")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")},
        QStringLiteral(
            "Não mostra o andamento em stderr (num terminal, uma linha atualizada; num arquivo ou pipe, uma "
            "linha a cada poucos segundos).")};
    QCommandLineOption timings{QStringLiteral("timings"),
        QStringLiteral(
            "Ao final, mostra em stderr o tempo de cada fase: listas, consultas, geração, saída (PDF ou "
            "impressora), a primeira página pronta (desde o início do programa) e a planilha, também com "
            "--quiet.")};

    // help and version are added as plain options, so parse only records them and parseArguments
    // decides what they do; the order in this list is the order of the help text.
    Parser()
    {
        p.setApplicationDescription(helpIntro());
        p.addOptions({help, settings, output, printer, xlsx, xlsxLots, company, line, production, slaughter,
            ordersOption, destinations, quartersOption, product, groupEntries, noSignatures, lotBreak, quiet,
            timings, version});
    }

    static QString helpIntro()
    {
        return QStringLiteral(
            "Gera o relatório \"R20 - Rastreabilidade - Sintese de Produção (Desossa)\" sem janela, com os "
            "mesmos\n"
            "filtros, a mesma execução e as mesmas páginas da janela do relatório, e o grava em PDF ou o "
            "envia\n"
            "a uma fila de impressão; os dados, também numa planilha XLSX. Datas no formato DD/MM/AAAA.\n"
            "A senha do papel vem de R20_CONFIG ou R20_ROLE_PASSWORD, como no plug-in.\n"
            "Números e datas do relatório seguem as configurações regionais (LC_ALL, LC_NUMERIC, LANG); sem\n"
            "nenhuma escolhida (C ou POSIX), saem como numa estação brasileira: 1.520,654 e 17/12/2026.\n"
            "Códigos de saída: 0 sucesso, 2 opção inválida, 3 arquivo de conexão ilegível, 4 erro do banco\n"
            "(inclusive login recusado), 5 saída não gravada ou não impressa, 6 nenhum dado para os filtros\n"
            "(nada é gravado nem impresso), 1 outro erro.");
    }
};

}  // namespace

QString versionText()
{
    // R20_VERSION is pasted into the literal, so it has to expand to a string literal.
    return QStringLiteral("r20-report " R20_VERSION "\n");
}

QString helpText()
{
    Parser parser;
    return parser.p.helpText();
}

Options parseArguments(const QStringList &args)
{
    Parser parser;
    // Unknown options and options missing their value stop here with the parser's own error text.
    if (!parser.p.parse(args))
        throw UsageError(parser.p.errorText());
    Options o;
    // help is checked before version and before every other rule, so --help works even without
    // --settings, and help wins when both are given.
    if (parser.p.isSet(parser.help)) {
        o.help = true;
        return o;
    }
    if (parser.p.isSet(parser.version)) {
        o.version = true;
        return o;
    }
    // Only the first stray argument is named in the message.
    if (!parser.p.positionalArguments().isEmpty())
        throw UsageError(
            QStringLiteral("argumento inesperado: \"%1\"").arg(parser.p.positionalArguments().first()));
    o.settingsFile = parser.p.value(parser.settings);
    if (o.settingsFile.isEmpty())
        throw UsageError(QStringLiteral("falta --settings ARQUIVO (o arquivo de conexão)"));
    o.output = parser.p.value(parser.output);
    o.printer = parser.p.value(parser.printer);
    o.xlsx = parser.p.value(parser.xlsx);
    o.xlsxLots = parser.p.isSet(parser.xlsxLots);
    // The PDF and the printer exclude each other; the workbook may come alone or with either one,
    // but at least one of the three is required.
    if (!o.output.isEmpty() && !o.printer.isEmpty())
        throw UsageError(QStringLiteral("informe --output ARQUIVO.pdf ou --printer FILA (um dos dois)"));
    if (o.output.isEmpty() && o.printer.isEmpty() && o.xlsx.isEmpty())
        throw UsageError(
            QStringLiteral("informe --output ARQUIVO.pdf, --printer FILA ou --xlsx ARQUIVO.xlsx"));
    // One output would replace the other: refused before either is written.
    if (!o.output.isEmpty() && !o.xlsx.isEmpty() && sameFile(o.output, o.xlsx))
        throw UsageError(
            QStringLiteral("--output e --xlsx nomeiam o mesmo arquivo (%1); dê a cada um o seu").arg(o.xlsx));
    if (o.xlsxLots && o.xlsx.isEmpty())
        throw UsageError(QStringLiteral("--xlsx-lots pede --xlsx ARQUIVO.xlsx"));
    o.quiet = parser.p.isSet(parser.quiet);
    o.timings = parser.p.isSet(parser.timings);
    // Options not given keep the Options defaults or stay absent; company, line and product accept
    // 0 and up.
    if (parser.p.isSet(parser.company))
        o.company = wholeNumber(QStringLiteral("company"), parser.p.value(parser.company), 0);
    if (parser.p.isSet(parser.line))
        o.line = wholeNumber(QStringLiteral("line"), parser.p.value(parser.line), 0);
    if (parser.p.isSet(parser.production))
        o.production = dateFilter(QStringLiteral("production"), parser.p.value(parser.production));
    if (parser.p.isSet(parser.slaughter))
        o.slaughter = dateFilter(QStringLiteral("slaughter"), parser.p.value(parser.slaughter));
    // An unset option's value is empty, so orders and destinations then become empty lists.
    o.orders = orders(parser.p.value(parser.ordersOption));
    o.destinations = list(parser.p.value(parser.destinations));
    if (parser.p.isSet(parser.quartersOption))
        o.quarters = quarters(parser.p.value(parser.quartersOption));
    if (parser.p.isSet(parser.product))
        o.product = wholeNumber(QStringLiteral("product"), parser.p.value(parser.product), 0);
    o.groupEntries = parser.p.isSet(parser.groupEntries);
    o.signatures = !parser.p.isSet(parser.noSignatures);
    o.lotBreak = parser.p.isSet(parser.lotBreak);
    return o;
}

r20::ReportParameters reportParameters(const Options &o, const QDate &serverToday)
{
    r20::ReportParameters p;
    p.lineKey = o.line;
    // With no --production the range is the server's day with the switch on; with nenhuma the
    // switch goes off, but the date fields still hold the server's day.
    const DateFilter production = o.production.value_or(DateFilter{false, serverToday, serverToday});
    p.productionDatesTicked = !production.off;
    p.productionStart = production.off ? serverToday : production.from;
    p.productionEnd = production.off ? serverToday : production.to;
    // With serverToday 10/05/2024 and no --slaughter, both slaughter fields read 09/05/2024 with
    // the switch off.
    const QDate yesterday = serverToday.addDays(-1);
    const DateFilter slaughter = o.slaughter.value_or(DateFilter{true, {}, {}});
    p.slaughterDatesTicked = !slaughter.off;
    p.slaughterStart = slaughter.off ? yesterday : slaughter.from;
    p.slaughterEnd = slaughter.off ? yesterday : slaughter.to;
    // Absent quarters tick all three boxes, while the empty list from nenhum leaves all three
    // unticked.
    const QStringList quarters = o.quarters.value_or(QStringList{"traseiro", "ponta", "dianteiro"});
    p.hindquarter = quarters.contains(QStringLiteral("traseiro"));
    p.shortPlate = quarters.contains(QStringLiteral("ponta"));
    p.forequarter = quarters.contains(QStringLiteral("dianteiro"));
    p.ordersText = o.orders.join(QLatin1Char('\n'));
    p.ordersLabel = o.orders.isEmpty() ? QStringLiteral("<Todas>") : QString();
    p.destinationsText = o.destinations.join(QLatin1Char('\n'));
    p.destinationsLabel = o.destinations.isEmpty() ? QStringLiteral("<Todos>") : QString();
    p.product = o.product;
    // Product 0 leaves the text empty, and a code such as 1520 becomes the text 1520.
    p.productText = o.product > 0 ? QString::number(o.product) : QString();
    p.totalByCertification = o.groupEntries;
    p.signatures = o.signatures;
    p.lotBreak = o.lotBreak;
    // No option sets this, so every run has it true.
    p.ordersWithoutOutput = true;
    return p;
}

}  // namespace r20report
