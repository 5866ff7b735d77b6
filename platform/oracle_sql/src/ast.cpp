#include "ast.h"

#include <oracle_sql/translator.h>

namespace oracle_sql {

namespace {

bool isPlainIdentifier(const std::string &s)
{
    if (s.empty() || isReservedWord(s))
        return false;
    if (!((s[0] >= 'A' && s[0] <= 'Z')))
        return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#'))
            return false;
    return true;
}

std::string joinNames(const std::vector<std::string> &names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i)
            out += '.';
        out += printIdentifier(names[i]);
    }
    return out;
}

}  // namespace

std::string printIdentifier(const std::string &name)
{
    if (isPlainIdentifier(name))
        return name;
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

std::string Expr::toString() const
{
    switch (kind) {
    case ExprKind::Number:
        return text;
    case ExprKind::String:
        return quoteText(text);
    case ExprKind::Null:
        return "NULL";
    case ExprKind::Bind:
        return ":" + text;
    case ExprKind::Column:
        return joinNames(names) + (outerMark ? "(+)" : "");
    case ExprKind::Unary:
        return text == "NOT" ? "NOT (" + args[0]->toString() + ")" : text + "(" + args[0]->toString() + ")";
    case ExprKind::Binary:
        return "(" + args[0]->toString() + " " + text + " " + args[1]->toString() + ")";
    case ExprKind::Function: {
        std::string out = joinNames(names) + "(";
        if (distinct)
            out += "DISTINCT ";
        if (star)
            out += "*";
        for (size_t i = 0; i < args.size(); ++i)
            out += (i ? ", " : "") + args[i]->toString();
        return out + ")";
    }
    case ExprKind::Case: {
        std::string out = "CASE";
        size_t i = 0;
        if (caseOperand)
            out += " " + args[i++]->toString();
        size_t pairsEnd = args.size() - (caseElse ? 1 : 0);
        for (; i + 2 <= pairsEnd; i += 2)
            out += " WHEN " + args[i]->toString() + " THEN " + args[i + 1]->toString();
        if (caseElse)
            out += " ELSE " + args.back()->toString();
        return out + " END";
    }
    case ExprKind::Between:
        return "(" + args[0]->toString() + (negated ? " NOT" : "") + " BETWEEN " + args[1]->toString()
            + " AND " + args[2]->toString() + ")";
    case ExprKind::In: {
        std::string out = "(" + args[0]->toString() + (negated ? " NOT IN (" : " IN (");
        if (query) {
            out += query->toString();
        } else {
            for (size_t i = 1; i < args.size(); ++i)
                out += (i > 1 ? ", " : "") + args[i]->toString();
        }
        return out + "))";
    }
    case ExprKind::Like:
        return "(" + args[0]->toString() + (negated ? " NOT LIKE " : " LIKE ") + args[1]->toString()
            + (args.size() > 2 ? " ESCAPE " + args[2]->toString() : "") + ")";
    case ExprKind::IsNull:
        return "(" + args[0]->toString() + (negated ? " IS NOT NULL)" : " IS NULL)");
    case ExprKind::Exists:
        return "EXISTS (" + query->toString() + ")";
    case ExprKind::Subquery:
        return "(" + query->toString() + ")";
    }
    return {};
}

std::string Source::refName() const
{
    if (!alias.empty())
        return alias;
    return nameParts.empty() ? std::string() : nameParts.back();
}

int Source::findColumn(const std::string &name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::string Select::toString() const
{
    std::string out = distinct ? "SELECT DISTINCT " : "SELECT ";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ", ";
        const SelectItem &it = items[i];
        if (it.star)
            out += it.starQualifier.empty() ? "*" : printIdentifier(it.starQualifier) + ".*";
        else
            out += it.expr->toString();
        if (!it.alias.empty())
            out += " " + printIdentifier(it.alias);
    }
    if (!from.empty()) {
        out += " FROM ";
        for (size_t i = 0; i < from.size(); ++i) {
            if (i)
                out += ", ";
            const Source &s = *from[i];
            out += s.view ? "(" + s.view->toString() + ")" : joinNames(s.nameParts);
            if (!s.alias.empty())
                out += " " + printIdentifier(s.alias);
        }
    }
    if (where)
        out += " WHERE " + where->toString();
    if (!groupBy.empty()) {
        out += " GROUP BY ";
        for (size_t i = 0; i < groupBy.size(); ++i)
            out += (i ? ", " : "") + groupBy[i]->toString();
    }
    if (having)
        out += " HAVING " + having->toString();
    return out;
}

std::string Query::toString() const
{
    std::string out;
    for (size_t i = 0; i < selects.size(); ++i) {
        if (i)
            out += " " + setOps[i - 1] + " ";
        out += selects[i]->toString();
    }
    if (!orderBy.empty()) {
        out += " ORDER BY ";
        for (size_t i = 0; i < orderBy.size(); ++i) {
            const OrderItem &o = orderBy[i];
            out += (i ? ", " : "") + o.expr->toString() + (o.desc ? " DESC" : "");
            if (o.nulls)
                out += o.nulls == 1 ? " NULLS FIRST" : " NULLS LAST";
        }
    }
    return out;
}

std::string Statement::toString() const
{
    switch (type) {
    case StatementType::Select:
        return query->toString();
    case StatementType::Insert: {
        std::string out = "INSERT INTO " + joinNames(scope.from[0]->nameParts);
        if (!insertColumns.empty()) {
            out += " (";
            for (size_t i = 0; i < insertColumns.size(); ++i)
                out += (i ? ", " : "") + printIdentifier(insertColumns[i]);
            out += ")";
        }
        if (query)
            return out + " " + query->toString();
        out += " VALUES (";
        for (size_t i = 0; i < values.size(); ++i)
            out += (i ? ", " : "") + values[i]->toString();
        return out + ")";
    }
    case StatementType::Delete:
        return "DELETE FROM " + joinNames(scope.from[0]->nameParts)
            + (scope.from[0]->alias.empty() ? "" : " " + printIdentifier(scope.from[0]->alias))
            + (where ? " WHERE " + where->toString() : "");
    case StatementType::Update: {
        std::string out = "UPDATE " + joinNames(scope.from[0]->nameParts)
            + (scope.from[0]->alias.empty() ? "" : " " + printIdentifier(scope.from[0]->alias)) + " SET ";
        for (size_t i = 0; i < assignments.size(); ++i)
            out += (i ? ", " : "") + printIdentifier(assignments[i].column) + " = "
                + assignments[i].value->toString();
        return out + (where ? " WHERE " + where->toString() : "");
    }
    case StatementType::Call: {
        std::string out = "BEGIN ";
        for (const auto &c : calls)
            out += c->toString() + "; ";
        return out + "END;";
    }
    }
    return {};
}

std::string quoted(const std::string &text, char quote)
{
    std::string out(1, quote);
    for (char c : text) {
        out += c;
        if (c == quote)
            out += quote;
    }
    return out + quote;
}

}  // namespace oracle_sql
