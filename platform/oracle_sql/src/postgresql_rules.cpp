// The PostgreSQL 15 target, with orafce. Types are fixed when PostgreSQL
// prepares a statement, so every parameter is cast to the type its use gives
// it, numbers are NUMERIC (exact, as Oracle's NUMBER), Oracle's DATE is
// timestamp(0) without time zone, and SYSDATE the server's wall clock.
//
// Each Oracle function goes through plain SQL or orafce, whichever gives
// Oracle's answer; where both would, plain SQL (nothing to install):
//
// | function       | through | why                                                           |
// |----------------|---------|---------------------------------------------------------------|
// | NVL, NVL2      | plain   | orafce's take anyelement: a NULL literal beside a number      |
// |                |         | fails to resolve; COALESCE/CASE follow the second's conversion|
// | DECODE         | plain   | orafce's stop at a few pairs and fixed types; CASE with IS    |
// |                |         | NOT DISTINCT FROM matches NULL with NULL as Oracle does       |
// | TO_CHAR(n)     | plain   | orafce writes 0.5 as "0.5", Oracle as ".5"                    |
// | TO_CHAR(n,fmt) | plain   | PostgreSQL's models are Oracle's; an overflow is all '#'      |
// | TO_CHAR(d,fmt) | plain   | Oracle's FM switches for the rest of the model, PostgreSQL's  |
// |                |         | for one field: the model is rewritten                          |
// | TO_CHAR(d)     | plain   | the session's format from orafce.nls_date_format, the setting |
// |                |         | orafce's own date functions read                               |
// | TO_DATE        | plain   | orafce's to_date reads the text in the session's time zone:   |
// |                |         | a time in a daylight-saving gap moves an hour; read as UTC    |
// |                |         | the fields stay as written                                     |
// | TO_NUMBER      | plain   | NUMERIC's input is Oracle's (blanks around, no other text)    |
// | TRUNC/ROUND(d) | orafce  | Oracle's models (Q, WW, IW, DAY, CC, ...) that date_trunc     |
// |                |         | lacks or counts otherwise                                      |
// | TRUNC/ROUND(n) | plain   | NUMERIC rounds half away from zero, as Oracle                  |
// | SUBSTR         | orafce  | Oracle's start 0 and negative starts from the end             |
// | REPLACE        | plain   | a NULL search or replacement is Oracle's empty text           |
// | GREATEST/LEAST | plain   | PostgreSQL's skip NULLs; Oracle's answer NULL                  |
// | MOD            | plain   | Oracle's MOD(n, 0) is n, PostgreSQL's an error                |
// | others         | plain   | the same meaning under the same name                          |
//
// Every text function's empty answer is NULL, as Oracle has no empty text.
#include "dialect_rules.h"
#include "engine.h"

#include <oracle_sql/translator.h>

namespace oracle_sql {

namespace {

std::string lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string upper(std::string s)
{
    return asciiUpper(s);
}

// The session's date format, as SET_NLS_PARAMETERS leaves it.
const char *const kSessionFormat
    = "COALESCE(NULLIF(current_setting('orafce.nls_date_format', true), ''), 'DD-MON-YY')";

std::string numeric(const std::string &x)
{
    return "CAST(" + x + " AS numeric)";
}

std::string emptyIsNull(const std::string &x)
{
    return "NULLIF(" + x + ", '')";
}

// Oracle writes a number without trailing zeros and without the zero before
// the decimal point.
std::string numberText(const std::string &x)
{
    return "regexp_replace(CAST(trim_scale(" + numeric(x) + ") AS text), '^(-?)0[.]', '\\1.')";
}

std::string dateText(const std::string &date, const std::string &format)
{
    return "to_char(" + date + ", " + format + ")";
}

// A text read through a model with its fields as written: read as UTC and
// taken back without a zone, no daylight-saving gap moves it.
std::string dateFromText(const std::string &text, const std::string &format)
{
    return "CAST(to_timestamp('+00 ' || " + text + ", 'TZH ' || " + format
        + ") AT TIME ZONE 'UTC' AS timestamp(0))";
}

// The fields of Oracle's date models, longest first.
const char *const kDateFields[]
    = {"YYYY", "SYYYY", "MONTH", "Month", "month", "HH24", "HH12", "DAY", "Day", "day", "MON", "Mon", "mon",
        "DDD", "DD", "DY", "Dy", "dy", "MM", "MI", "SS", "YY", "RR", "HH", "IW", "WW", "Q", "D", "J"};

// An Oracle date model as PostgreSQL reads it: FM toggles fill mode for
// the rest of the model in Oracle, for the next field in PostgreSQL; RR
// (the century by the year's nearness) is PostgreSQL's YY, which picks the
// year nearest 2020.
std::string pgDateModel(const std::string &model)
{
    std::string out;
    bool fill = false;
    for (size_t i = 0; i < model.size();) {
        if (model[i] == '"') {
            const size_t end = model.find('"', i + 1);
            const size_t stop = end == std::string::npos ? model.size() : end + 1;
            out += model.substr(i, stop - i);
            i = stop;
            continue;
        }
        if (upper(model.substr(i, 2)) == "FM") {
            fill = !fill;
            i += 2;
            continue;
        }
        bool field = false;
        for (const char *f : kDateFields) {
            const std::string name(f);
            if (model.compare(i, name.size(), name) == 0 || upper(model.substr(i, name.size())) == name) {
                std::string written = model.substr(i, name.size());
                if (upper(written) == "RR")
                    written = "YY";
                out += (fill ? "FM" : "") + written;
                i += name.size();
                field = true;
                break;
            }
        }
        if (!field)
            out += model[i++];
    }
    return out;
}

bool endsWith(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool isTextLiteral(const Expr &e)
{
    return e.kind == ExprKind::String && !e.text.empty();
}

class PostgresqlRules final : public DialectRules {
public:
    std::string tableName(const TableInfo &table) const override
    {
        return lower(table.schema) + "." + lower(table.name);
    }
    std::string tableColumn(const std::string &oracleName) const override
    {
        return quoteIdentifier(lower(oracleName));
    }
    // A package's routine is schema.package__routine: PostgreSQL has no packages.
    std::string routineName(const std::string &qualified) const override
    {
        std::string name = lower(qualified);
        const size_t first = name.find('.');
        const size_t second = name.find('.', first + 1);
        if (second != std::string::npos)
            name.replace(second, 1, "__");
        return name;
    }
    std::string bind(int index, ValueType type) const override
    {
        const std::string marker = "?" + std::to_string(index);
        if (type == ValueType::Number)
            return numeric(marker);
        if (type == ValueType::Date)
            return "CAST(" + marker + " AS timestamp(0))";
        return emptyIsNull("CAST(" + marker + " AS varchar)");
    }
    // NUMERIC keeps the scale of its operations (10 / 4 is 2.5000000000000000)
    // and reaches far past Oracle's NUMBER: through numeric(256, 130) a value
    // of 126 digits or more before the point overflows as in Oracle, and one
    // too small for it is 0.
    std::string numberOut(const std::string &value) const override
    {
        return "trim_scale(CAST(CAST(" + value + " AS numeric(256, 130)) AS numeric))";
    }
    std::string readOnly(const std::string &column, ValueType) const override { return column; }
    // A comma binds looser than JOIN in PostgreSQL: an outer join's ON could
    // name only the last item of a comma list. CROSS JOINs join left to right.
    std::string listJoin() const override { return " CROSS JOIN "; }
    std::string lateJoin() const override { return "CROSS JOIN "; }
    bool filtersViews() const override { return false; }

    std::string textToDate(const std::string &text) const override
    {
        return dateFromText(text, kSessionFormat);
    }
    // A parameter already typed by its binding keeps its one cast.
    std::string bindToDate(const std::string &bind) const override
    {
        return endsWith(bind, " AS timestamp(0))") ? bind : "CAST(" + bind + " AS timestamp(0))";
    }
    std::string textToNumber(const std::string &text) const override { return numeric(text); }
    std::string bindToNumber(const std::string &bind) const override
    {
        return endsWith(bind, " AS numeric)") ? bind : numeric(bind);
    }
    std::string bindAsText(const std::string &bind) const override { return bind; }
    // Oracle's || skips NULLs and gives NULL for an empty result.
    std::string concat(
        const std::vector<std::string> &parts, const std::vector<ValueType> &types) const override
    {
        std::string out = "concat(";
        for (size_t i = 0; i < parts.size(); ++i)
            out += (i ? ", " : "") + text(parts[i], types[i]);
        return emptyIsNull(out + ")");
    }

    std::string number(const std::string &op, const std::string &l, const std::string &r) const override
    {
        // An integer literal divided by another would be integer division.
        if (op == "/" || op == "*")
            return "(" + numeric(l) + " " + op + " " + r + ")";
        return "(" + l + " " + op + " " + r + ")";
    }
    std::string dynamic(const std::string &op, const std::string &l, ValueType lt, const std::string &r,
        ValueType rt) const override
    {
        const std::string left = lt == ValueType::Date ? l : numeric(l);
        const std::string right = rt == ValueType::Date ? r : numeric(r);
        if (lt == ValueType::Date)
            return dateAdd(left, op == "-" ? "-(" + right + ")" : right);
        if (rt == ValueType::Date && op == "+")
            return dateAdd(right, left);
        return "(" + left + " " + op + " " + right + ")";
    }
    std::string negate(const std::string &operand, ValueType type) const override
    {
        return "-(" + (type == ValueType::Number ? operand : numeric(operand)) + ")";
    }
    std::string dateDiff(const std::string &l, const std::string &r) const override
    {
        return "(EXTRACT(EPOCH FROM (" + l + " - " + r + ")) / 86400)";
    }
    std::string dateAdd(const std::string &date, const std::string &days) const override
    {
        return "CAST(" + date + " + " + days + " * INTERVAL '1 day' AS timestamp(0))";
    }
    // PostgreSQL has no numeric = text.
    std::string inQuery(const std::string &nested, ValueType value, ValueType column) const override
    {
        if (value != ValueType::Number || column != ValueType::Text)
            return nested;
        return "SELECT " + numeric("\"IN_TEXT\".\"V\"") + " FROM (" + nested + ") AS \"IN_TEXT\"(\"V\")";
    }
    std::string pseudo(const std::string &name) const override
    {
        return name == "USER" ? "upper(CAST(session_user AS text))" : "LOCALTIMESTAMP(0)";
    }
    // Oracle's LIKE has no escape character unless one is given;
    // PostgreSQL's takes the backslash.
    std::string like(const std::string &value, const std::string &pattern, const std::string *escape,
        bool negated) const override
    {
        return std::string(negated ? "NOT " : "") + "(" + value + " LIKE " + pattern + " ESCAPE "
            + (escape ? *escape : std::string("''")) + ")";
    }
    std::string function(const Expr &e, ExprWriter &w) const override;

private:
    static std::string text(const std::string &value, ValueType type)
    {
        if (type == ValueType::Number)
            return numberText(value);
        if (type == ValueType::Date)
            return dateText(value, kSessionFormat);
        return value;
    }
    static std::string textArg(const Expr &e, ExprWriter &w) { return text(w.write(e), w.typeOf(e)); }
    static std::string toChar(const Expr &e, ExprWriter &w);
    static std::string decode(const Expr &e, ExprWriter &w);
    static std::string dateOrNumber(const Expr &e, ExprWriter &w, const char *name);
    // The text functions; empty when f is none of them.
    static std::string textFunction(const Expr &e, ExprWriter &w);
};

std::string PostgresqlRules::toChar(const Expr &e, ExprWriter &w)
{
    const Expr &value = *e.args[0];
    const ValueType type = w.typeOf(value);
    if (e.args.size() == 1)
        return textArg(value, w);
    const Expr &model = *e.args[1];
    if (type == ValueType::Date) {
        if (isTextLiteral(model))
            return dateText(w.write(value), quoteText(pgDateModel(model.text)));
        return dateText(w.write(value), w.write(model));
    }
    const std::string out = "to_char(" + numeric(w.write(value)) + ", " + w.write(model) + ")";
    if (!isTextLiteral(model))
        return out;
    // Oracle fills a number too wide for its model with '#', one more than the
    // model's width; PostgreSQL keeps the model's punctuation between them.
    std::string shown = model.text;
    if (upper(shown.substr(0, 2)) == "FM")
        shown = shown.substr(2);
    return "CASE WHEN strpos(" + out + ", '#') > 0 THEN " + quoteText(std::string(shown.size() + 1, '#'))
        + " ELSE " + out + " END";
}

// Oracle compares the expression with each search value in the type of the
// first search value, and a NULL matches a NULL.
std::string PostgresqlRules::decode(const Expr &e, ExprWriter &w)
{
    const ValueType searchType = w.typeOf(*e.args[1]);
    const std::string value = w.emitCoerced(*e.args[0], searchType);
    const ValueType resultType = w.typeOf(*e.args[2]);
    std::string out = "CASE";
    size_t i = 1;
    for (; i + 1 < e.args.size(); i += 2)
        out += " WHEN " + value + " IS NOT DISTINCT FROM " + w.emitCoerced(*e.args[i], searchType) + " THEN "
            + w.emitCoerced(*e.args[i + 1], resultType);
    if (i < e.args.size())
        out += " ELSE " + w.emitCoerced(*e.args[i], resultType);
    return out + " END";
}

std::string PostgresqlRules::dateOrNumber(const Expr &e, ExprWriter &w, const char *name)
{
    if (w.typeOf(*e.args[0]) == ValueType::Date) {
        std::string out = std::string("oracle.") + name + "(" + w.write(*e.args[0]);
        if (e.args.size() > 1)
            out += ", " + w.write(*e.args[1]);
        return out + ")";
    }
    std::string out = std::string(name) + "(" + numeric(w.write(*e.args[0]));
    if (e.args.size() > 1)
        out += ", CAST(" + numeric(w.write(*e.args[1])) + " AS integer)";
    return out + ")";
}

std::string PostgresqlRules::textFunction(const Expr &e, ExprWriter &w)
{
    const std::string &f = e.routine;
    auto arg = [&](size_t i) { return w.write(*e.args[i]); };
    auto num = [&](size_t i) { return numeric(arg(i)); };
    if (f == "REPLACE")
        return emptyIsNull("replace(" + textArg(*e.args[0], w) + ", COALESCE(" + arg(1) + ", ''), COALESCE("
            + (e.args.size() > 2 ? arg(2) : std::string("NULL")) + ", ''))");
    if (f == "UPPER" || f == "LOWER")
        return lower(f) + "(" + textArg(*e.args[0], w) + ")";
    if (f == "SUBSTR") {
        std::string out = "oracle.substr(CAST(" + textArg(*e.args[0], w) + " AS text), CAST(trunc(" + num(1)
            + ") AS integer)";
        if (e.args.size() > 2)
            out += ", CAST(trunc(" + num(2) + ") AS integer)";
        return emptyIsNull(out + ")");
    }
    if (f == "LENGTH")
        return "length(" + textArg(*e.args[0], w) + ")";
    if (f == "TRIM" || f == "LTRIM" || f == "RTRIM")
        return emptyIsNull(std::string(f == "TRIM" ? "btrim"
                                   : f == "LTRIM"  ? "ltrim"
                                                   : "rtrim")
            + "(" + textArg(*e.args[0], w) + ")");
    return {};
}

std::string PostgresqlRules::function(const Expr &e, ExprWriter &w) const
{
    const std::string &f = e.routine;
    auto arg = [&](size_t i) { return w.write(*e.args[i]); };
    auto num = [&](size_t i) { return numeric(arg(i)); };
    if (f == "NVL" || f == "COALESCE") {
        const ValueType t = w.typeOf(*e.args[0]);
        std::string out = "COALESCE(" + arg(0);
        for (size_t i = 1; i < e.args.size(); ++i)
            out += ", " + w.emitCoerced(*e.args[i], t);
        return out + ")";
    }
    if (f == "NVL2")
        return "CASE WHEN " + arg(0) + " IS NOT NULL THEN " + arg(1) + " ELSE "
            + w.emitCoerced(*e.args[2], w.typeOf(*e.args[1])) + " END";
    if (f == "DECODE")
        return decode(e, w);
    if (f == "NULLIF")
        return "NULLIF(" + arg(0) + ", " + w.emitCoerced(*e.args[1], w.typeOf(*e.args[0])) + ")";
    if (f == "TO_CHAR")
        return toChar(e, w);
    if (f == "TO_NUMBER")
        return w.typeOf(*e.args[0]) == ValueType::Number ? arg(0) : num(0);
    if (f == "TO_DATE")
        return e.args.size() == 1
            ? dateFromText(textArg(*e.args[0], w), kSessionFormat)
            : dateFromText(textArg(*e.args[0], w),
                isTextLiteral(*e.args[1]) ? quoteText(pgDateModel(e.args[1]->text)) : arg(1));
    if (f == "TRUNC")
        return dateOrNumber(e, w, "trunc");
    if (f == "ROUND")
        return dateOrNumber(e, w, "round");
    if (std::string text = textFunction(e, w); !text.empty())
        return text;
    if (f == "ABS")
        return "abs(" + num(0) + ")";
    if (f == "MOD")
        return "CASE WHEN " + num(1) + " = 0 THEN " + num(0) + " ELSE mod(" + num(0) + ", " + num(1)
            + ") END";
    if (f == "GREATEST" || f == "LEAST") {
        const ValueType t = w.typeOf(*e.args[0]);
        std::string anyNull, list;
        for (size_t i = 0; i < e.args.size(); ++i) {
            const std::string a = i ? w.emitCoerced(*e.args[i], t) : arg(0);
            anyNull += (i ? " OR " : "") + a + " IS NULL";
            list += (i ? ", " : "") + a;
        }
        return "CASE WHEN " + anyNull + " THEN NULL ELSE " + lower(f) + "(" + list + ") END";
    }
    // The aggregates: the same meaning under the same name.
    std::string out = f + "(";
    if (e.star)
        return out + "*)";
    if (e.distinct)
        out += "DISTINCT ";
    for (size_t i = 0; i < e.args.size(); ++i)
        out += (i ? ", " : "") + arg(i);
    return out + ")";
}

}  // namespace

const DialectRules &postgresqlRules()
{
    static const PostgresqlRules rules;
    return rules;
}

}  // namespace oracle_sql
