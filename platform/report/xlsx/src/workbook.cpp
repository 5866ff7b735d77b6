#include "report/workbook.h"
#include "report/systemerror.h"

#include "report/outputfile.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSet>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <utility>

namespace report {

namespace {

constexpr int kTypes = 7;
constexpr double kMaxWidth = 80;
constexpr int kMaxSheetName = 31;
// The most characters (UTF-16 units) a cell holds.
constexpr qsizetype kMaxCellText = 32767;

// Characters XML 1.0 allows: tab, line feed, carriage return and the rest
// above the controls, but the surrogates and U+FFFE, U+FFFF.
bool xmlAllows(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// A text a cell can hold: characters the format's XML cannot carry become
// U+FFFD (counted), and a text past the cell's limit is cut with an ellipsis.
QString cellText(const QString &text, long long &replaced, long long &cut)
{
    // Most texts hold nothing to mend: they go as they are, uncopied.
    const bool plain = text.size() <= kMaxCellText && std::none_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE;
    });
    if (plain)
        return text;
    QString out;
    out.reserve(std::min(text.size(), kMaxCellText));
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            if (xmlAllows(QChar::surrogateToUcs4(c, text[at + 1]))) {
                out += c;
                out += text[++at];
                continue;
            }
            ++at;
        } else if (!c.isSurrogate() && xmlAllows(c.unicode())) {
            out += c;
            continue;
        }
        out += QChar(QChar::ReplacementCharacter);
        ++replaced;
    }
    if (out.size() > kMaxCellText) {
        qsizetype keep = kMaxCellText - 1;
        if (out[keep - 1].isHighSurrogate())
            --keep;
        out.truncate(keep);
        out += QChar(0x2026);
        ++cut;
    }
    return out;
}

// The value the report prints, as a decimal written through the C form: a
// weight of three decimals is 437.702 in the file, never 437.7020000000001.
double printedValue(double value, CellType type)
{
    const int decimals = type == CellType::Weight           ? 3
        : type == CellType::Count || type == CellType::Code ? 0
                                                            : -1;
    if (decimals < 0 || !std::isfinite(value))
        return value;
    char buffer[400];
    const auto written
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    double rounded = value;
    if (written.ec != std::errc() || std::from_chars(buffer, written.ptr, rounded).ec != std::errc())
        return value;
    return rounded == 0 ? 0 : rounded;  // never a negative zero
}

const char *numberFormat(CellType type)
{
    switch (type) {
    case CellType::Code:
        return "0";
    case CellType::Count:
        return "#,##0";
    case CellType::Weight:
        return "#,##0.000";
    case CellType::Date:
        return "dd/mm/yyyy";
    case CellType::Time:
        return "dd/mm/yyyy hh:mm:ss";
    case CellType::Text:
    case CellType::Number:
        break;
    }
    return nullptr;
}

// The library writes its staging files unchecked; a write the system refused
// (a full disk, a quota, a size limit) shows only in errno.
bool isWriteFailure(int error)
{
    return error == ENOSPC || error == EFBIG || error == EDQUOT || error == EIO;
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A day and its time as stored, never through a time zone (a calendar day
// whose local midnight was skipped still is that day); a date alone at 00:00.
struct Moment {
    QDate day;
    QTime time{0, 0};
};

Moment moment(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return {v.toDate()};
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime at = v.toDateTime();
        return {at.date(), at.time()};
    }
    return {};
}

// About as many characters as the cell shows, to size its column.
int shownLength(double number, CellType type)
{
    const int decimals = type == CellType::Weight ? 3 : type == CellType::Number ? 4 : 0;
    const int digits = int(QString::number(std::trunc(std::abs(number)), 'f', 0).size());
    const int separators = type == CellType::Code ? 0 : (digits - 1) / 3;
    return digits + separators + (decimals ? decimals + 1 : 0) + (number < 0 ? 1 : 0);
}

// The library formats the numbers it writes (cell values, widths, margins)
// with the C library, which follows the process's numeric locale: under
// pt_BR 1520.654 would go out as "1520,654" and the file would be broken.
// Every call into it runs with C numbers on this thread; the rest of the
// locale (the system's messages) stays the user's.
class CNumbers {
public:
    CNumbers() : previous_(::uselocale(cLocale())) {}
    ~CNumbers() { ::uselocale(previous_); }
    CNumbers(const CNumbers &) = delete;
    CNumbers &operator=(const CNumbers &) = delete;

private:
    static locale_t cLocale()
    {
        static const locale_t c = ::newlocale(LC_NUMERIC_MASK, "C", ::duplocale(LC_GLOBAL_LOCALE));
        return c;
    }
    locale_t previous_;
};

// Sheet names: at most 31 characters, none of []:*?/\ and no apostrophe at either end.
QString sheetName(const QString &wanted, QSet<QString> &used)
{
    long long ignored = 0;
    QString name = cellText(wanted, ignored, ignored);
    for (QChar &c : name)
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'-';
    while (name.startsWith(u'\'') || name.endsWith(u'\''))
        name = name.startsWith(u'\'') ? name.mid(1) : name.chopped(1);
    if (name.isEmpty())
        name = QStringLiteral("Planilha");
    name.truncate(kMaxSheetName);
    QString unique = name;
    for (int n = 2; used.contains(unique.toLower()); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        unique = name.left(kMaxSheetName - suffix.size()) + suffix;
    }
    used.insert(unique.toLower());
    return unique;
}

}  // namespace

struct Workbook::Impl {
    explicit Impl(const QString &path) : out(path, xlsxFormat()) {}
    ~Impl()
    {
        if (book)
            lxw_workbook_free(book);
    }

    OutputFile out;
    lxw_workbook *book = nullptr;
    lxw_format *header = nullptr;
    std::array<std::array<lxw_format *, 2>, kTypes> formats{};
    QSet<QString> sheetNames;

    lxw_worksheet *sheet = nullptr;
    std::vector<WorkbookColumn> columns;
    std::vector<int> widths;
    lxw_row_t row = 0;
    int writeError = 0;  // the first write the system refused
    long long replacedCharacters = 0;
    long long cutTexts = 0;

    void noteWriteFailure()
    {
        if (writeError == 0 && isWriteFailure(errno))
            writeError = errno;
    }
    [[noreturn]] void libraryFailed(lxw_error error) const
    {
        if (error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
            out.fail(QStringLiteral("a planilha passa do limite de linhas ou colunas do formato"));
        out.fail(QStringLiteral("a biblioteca de planilhas recusou os dados (%1)")
                     .arg(QString::fromUtf8(lxw_strerror(error))));
    }
    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            libraryFailed(error);
    }
    void makeFormats();
    void finishSheet();
    void writeCell(lxw_col_t col, const QVariant &value, bool emphasis);
    void writeText(lxw_col_t col, const QString &text, lxw_format *format);
};

void Workbook::Impl::makeFormats()
{
    header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bottom(header, LXW_BORDER_THIN);
    format_set_text_wrap(header);
    for (int t = 0; t < kTypes; ++t)
        for (int bold = 0; bold < 2; ++bold) {
            lxw_format *f = workbook_add_format(book);
            if (const char *number = numberFormat(CellType(t)))
                format_set_num_format(f, number);
            if (bold)
                format_set_bold(f);
            formats[std::size_t(t)][std::size_t(bold)] = f;
        }
}

// Columns sized to their widest cell, the header row kept in view and filterable.
void Workbook::Impl::finishSheet()
{
    if (!sheet)
        return;
    for (std::size_t c = 0; c < columns.size(); ++c)
        check(worksheet_set_column(
            sheet, lxw_col_t(c), lxw_col_t(c), std::min(kMaxWidth, widths[c] + 2.0), nullptr));
    if (!columns.empty())
        check(worksheet_autofilter(sheet, 0, 0, row > 0 ? row - 1 : 0, lxw_col_t(columns.size() - 1)));
    worksheet_freeze_panes(sheet, 1, 0);
}

void Workbook::Impl::writeText(lxw_col_t col, const QString &text, lxw_format *format)
{
    const QString held = cellText(text, replacedCharacters, cutTexts);
    check(worksheet_write_string(sheet, row, col, held.toUtf8().constData(), format));
    widths[col] = std::max(widths[col], int(std::min<qsizetype>(held.size(), 1000)));
}

void Workbook::Impl::writeCell(lxw_col_t col, const QVariant &value, bool emphasis)
{
    if (value.isNull())
        return;
    const CellType type = columns[col].type;
    lxw_format *format = formats[std::size_t(type)][emphasis ? 1 : 0];
    if (type == CellType::Date || type == CellType::Time) {
        const Moment at = moment(value);
        const bool withTime = type == CellType::Time;
        // Days before 1900 have no serial number in the format: they stay texts.
        if (at.day.isValid() && at.day.year() >= 1900) {
            const QDate day = at.day;
            const QTime time = withTime ? at.time : QTime(0, 0);
            lxw_datetime when{day.year(), day.month(), day.day(), time.hour(), time.minute(),
                time.second() + time.msec() / 1000.0};
            check(worksheet_write_datetime(sheet, row, col, &when, format));
            widths[col] = std::max(widths[col], withTime ? 19 : 10);
            return;
        }
        const QString shown = at.day.isValid() ? at.day.toString(QStringLiteral("dd/MM/yyyy"))
                + (withTime ? at.time.toString(QStringLiteral(" HH:mm:ss")) : QString())
                                               : value.toString();
        writeText(col, shown, format);
        return;
    }
    if (type != CellType::Text && isNumber(value)) {
        const double number = printedValue(value.toDouble(), type);
        check(worksheet_write_number(sheet, row, col, number, format));
        widths[col] = std::max(widths[col], shownLength(number, type));
        return;
    }
    writeText(col, value.toString(), format);
}

Workbook::Workbook(const QString &path) : d(std::make_unique<Impl>(path))
{
    const CNumbers c;
    errno = 0;
    // Rows go to disk as they come, so a month of rows does not sit in memory twice.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray name = QFile::encodeName(d->out.temporaryFileName());
    d->book = workbook_new_opt(name.constData(), &options);
    if (!d->book)
        d->out.fail(QStringLiteral("memória insuficiente para a planilha"));
    d->makeFormats();
}

Workbook::~Workbook() = default;

void Workbook::addSheet(const QString &name, std::vector<WorkbookColumn> columns)
{
    const CNumbers c;
    d->finishSheet();
    const QByteArray title = sheetName(name, d->sheetNames).toUtf8();
    d->sheet = workbook_add_worksheet(d->book, title.constData());
    if (!d->sheet)
        d->out.fail(QStringLiteral("não foi possível criar a planilha %1 (arquivo temporário: %2)")
                        .arg(name, systemErrorText(errno)));
    d->columns = std::move(columns);
    d->widths.assign(d->columns.size(), 0);
    d->row = 0;
    for (std::size_t c = 0; c < d->columns.size(); ++c)
        d->writeText(lxw_col_t(c), d->columns[c].title, d->header);
    d->row = 1;
}

void Workbook::addRow(const QList<QVariant> &values, bool emphasis)
{
    const CNumbers c;
    if (!d->sheet)
        addSheet(QString(), {});
    const auto count = std::min(std::size_t(values.size()), d->columns.size());
    for (std::size_t c = 0; c < count; ++c)
        d->writeCell(lxw_col_t(c), values[qsizetype(c)], emphasis);
    ++d->row;
    d->noteWriteFailure();
}

void Workbook::commit()
{
    if (!d->book)
        return;
    if (!d->sheet)
        addSheet(QString(), {});
    const CNumbers c;
    d->finishSheet();
    d->noteWriteFailure();
    lxw_workbook *book = std::exchange(d->book, nullptr);  // closing frees it, whatever it returns
    const lxw_error error = workbook_close(book);
    d->noteWriteFailure();
    // A full disk or a size limit is the system's to name, even when the
    // library saw nothing wrong; the rest the library's.
    if (d->writeError != 0)
        d->out.fail(systemErrorText(d->writeError));
    if (error != LXW_NO_ERROR)
        d->libraryFailed(error);
    d->out.commit();
}

QStringList Workbook::warnings() const
{
    QStringList out;
    if (d->replacedCharacters > 0)
        out << QStringLiteral("%1 caractere(s) que uma planilha não pode guardar (controles, U+FFFE, U+FFFF) "
                              "trocado(s) por U+FFFD na planilha")
                   .arg(d->replacedCharacters);
    if (d->cutTexts > 0)
        out << QStringLiteral("%1 texto(s) com mais de %2 caracteres, o limite de uma célula, "
                              "cortado(s) com “…” na planilha")
                   .arg(d->cutTexts)
                   .arg(kMaxCellText);
    return out;
}

}  // namespace report
