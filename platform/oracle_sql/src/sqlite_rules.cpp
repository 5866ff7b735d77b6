// The SQLite target: Oracle's meaning through the ORA_* functions that
// installFunctions registers, which decide by the values' types when the
// statement runs (SQLite's values carry their types).
#include "dialect_rules.h"
#include "engine.h"

#include <map>

namespace oracle_sql {

namespace {

class SqliteRules final : public DialectRules {
public:
    std::string tableName(const TableInfo &table) const override { return table.sqliteName; }
    std::string tableColumn(const std::string &oracleName) const override
    {
        return quoteIdentifier(oracleName);
    }
    std::string routineName(const std::string &qualified) const override
    {
        return quoteIdentifier(qualified);
    }
    // An empty text bound to a parameter is NULL, as in Oracle.
    std::string bind(int index, ValueType) const override
    {
        return "NULLIF(?" + std::to_string(index) + ", '')";
    }
    // Whole numbers come back as integers, as Oracle writes them.
    std::string numberOut(const std::string &value) const override { return "ORA_NUMBER_OUT(" + value + ")"; }
    // The plus alone would also drop the column's affinity, and the
    // compound's column takes its affinity from its first branch: SQLite
    // would then compare a number column with a text as texts. The cast
    // gives the affinity back and leaves a number or a text as it is; a date
    // (stored as text) is only ever compared through the date functions.
    std::string readOnly(const std::string &column, ValueType type) const override
    {
        if (type == ValueType::Number)
            return "CAST(+" + column + " AS NUMERIC)";
        if (type == ValueType::Text)
            return "CAST(+" + column + " AS TEXT)";
        return "+" + column;
    }
    std::string listJoin() const override { return ", "; }
    std::string lateJoin() const override { return "JOIN "; }
    bool filtersViews() const override { return true; }

    std::string textToDate(const std::string &text) const override { return "ORA_TO_DATE(" + text + ")"; }
    std::string bindToDate(const std::string &bind) const override { return "ORA_DATE_ARG(" + bind + ")"; }
    std::string textToNumber(const std::string &text) const override { return "ORA_TO_NUMBER(" + text + ")"; }
    std::string bindToNumber(const std::string &bind) const override
    {
        return "ORA_NUMBER_ARG(" + bind + ")";
    }
    // The cast also keeps SQLite from putting the parameter in the column's
    // place in the block's other terms (its constant propagation), where a
    // column read as a number would read it as one.
    std::string bindAsText(const std::string &bind) const override { return "CAST(" + bind + " AS TEXT)"; }
    std::string concat(
        const std::vector<std::string> &parts, const std::vector<ValueType> &types) const override
    {
        std::string out = "ORA_CONCAT(";
        for (size_t i = 0; i < parts.size(); ++i)
            out += (i ? ", " : "")
                + (types[i] == ValueType::Date ? "ORA_DATE_TO_CHAR(" + parts[i] + ")" : parts[i]);
        return out + ")";
    }

    std::string number(const std::string &op, const std::string &l, const std::string &r) const override
    {
        if (op == "/")
            return "ORA_DIV(" + l + ", " + r + ")";
        return "(" + l + " " + op + " " + r + ")";
    }
    std::string dynamic(const std::string &op, const std::string &l, ValueType, const std::string &r,
        ValueType) const override
    {
        static const std::map<std::string, std::string> functions
            = {{"+", "ORA_ADD"}, {"-", "ORA_SUB"}, {"*", "ORA_MUL"}, {"/", "ORA_DIV"}};
        return functions.at(op) + "(" + l + ", " + r + ")";
    }
    // SQLite's own minus would take the leading digits of '12abc'.
    std::string negate(const std::string &operand, ValueType type) const override
    {
        if (type == ValueType::Number)
            return "-(" + operand + ")";
        return "ORA_NEG(" + operand + ")";
    }
    std::string dateDiff(const std::string &l, const std::string &r) const override
    {
        return "ORA_DATE_DIFF(" + l + ", " + r + ")";
    }
    std::string dateAdd(const std::string &date, const std::string &days) const override
    {
        return "ORA_DATE_ADD(" + date + ", " + days + ")";
    }
    // SQLite compares by the column's affinity, which reads a text as a number.
    std::string inQuery(const std::string &nested, ValueType, ValueType) const override { return nested; }
    std::string pseudo(const std::string &name) const override
    {
        return name == "USER" ? "ORA_USER()" : "ORA_SYSDATE()";
    }
    std::string like(const std::string &value, const std::string &pattern, const std::string *escape,
        bool negated) const override
    {
        return std::string(negated ? "NOT " : "") + "ORA_LIKE(" + value + ", " + pattern
            + (escape ? ", " + *escape : std::string()) + ")";
    }
    std::string function(const Expr &e, ExprWriter &w) const override
    {
        std::string name = findBuiltin(e.routine)->sqliteName;
        if (e.routine == "TO_CHAR" && w.typeOf(*e.args[0]) == ValueType::Date)
            name = "ORA_DATE_TO_CHAR";
        std::string out = name + "(";
        if (e.star)
            return out + "*)";
        if (e.distinct)
            out += "DISTINCT ";
        for (size_t i = 0; i < e.args.size(); ++i)
            out += (i ? ", " : "") + w.write(*e.args[i]);
        return out + ")";
    }
};

}  // namespace

const DialectRules &sqliteRules()
{
    static const SqliteRules rules;
    return rules;
}

}  // namespace oracle_sql
