// Emission of a resolved tree as the target's SQL. Every column is written
// qualified by its FROM item's own alias (unique in the statement), every
// Oracle function and conversion as the target's rules write it
// (dialect_rules.h), and each statement on a few lines, one clause a line, so that a printed
// translation is easy to read and stable from run to run.
#include "engine.h"

#include "values.h"

#include <functional>
#include <map>

namespace oracle_sql {

namespace {

std::string pad(int indent)
{
    return "\n" + std::string(static_cast<size_t>(indent), ' ');
}

// An INSERT whose values do not match its columns.
[[noreturn]] void throwValueCount(bool tooMany)
{
    if (tooMany)
        throw OracleError(913, "ORA-00913: too many values");
    throw OracleError(947, "ORA-00947: not enough values");
}

bool isComparison(const std::string &op)
{
    return op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=";
}

}  // namespace

std::string quoteIdentifier(const std::string &name)
{
    return quoted(name, '"');
}

void Engine::translate(Statement &st)
{
    switch (st.type) {
    case StatementType::Select: {
        resolveQuery(*st.query, nullptr);
        out_.kind = StatementKind::Query;
        out_.sql = emitQuery(*st.query, 0, true);
        for (const SourceColumn &c : st.query->columns) {
            out_.columns.push_back(c.name);
            out_.columnTypes.push_back(c.declaredType);
        }
        return;
    }
    case StatementType::Call: {
        Scope scope;
        scope.select = &st.scope;
        std::string sql = "SELECT ";
        for (size_t i = 0; i < st.calls.size(); ++i) {
            Expr &c = *st.calls[i];
            try {
                resolveExpr(c, scope);
            } catch (const OracleError &) {
                c.ref = RefKind::Unresolved;
            }
            if (c.ref != RefKind::Routine) {
                std::string name;
                for (size_t k = 0; k < c.names.size(); ++k)
                    name += (k ? "." : "") + c.names[k];
                throw OracleError(6550, "ORA-06550: PLS-00201: identifier '" + name + "' must be declared");
            }
            sql += (i ? ", " : "") + emitExpr(c);
        }
        out_.kind = StatementKind::Call;
        out_.sql = sql;
        return;
    }
    default:
        break;
    }

    // INSERT, DELETE, UPDATE: the target is the one FROM item of st.scope.
    Source &target = *st.scope.from.front();
    resolveSource(target, nullptr);
    if (!target.table)
        throw OracleError(942, "ORA-00942: table or view does not exist");
    target.emitAlias.clear();  // DML names its target's columns unqualified
    Scope scope;
    scope.select = &st.scope;
    out_.kind = StatementKind::Dml;
    const std::string table = rules_.tableName(*target.table);

    if (st.type == StatementType::Insert) {
        std::vector<int> cols;
        if (st.insertColumns.empty()) {
            for (size_t i = 0; i < target.columns.size(); ++i)
                if (!target.columns[i].hidden)
                    cols.push_back(static_cast<int>(i));
        } else {
            for (const std::string &c : st.insertColumns) {
                int idx = target.findColumn(c);
                if (idx < 0)
                    throwInvalidIdentifier({c});
                cols.push_back(idx);
            }
        }
        std::string sql = "INSERT INTO " + table + " (";
        for (size_t i = 0; i < cols.size(); ++i)
            sql += (i ? ", " : "") + rules_.tableColumn(target.columns[cols[i]].name);
        sql += ")";
        if (st.query) {
            resolveQuery(*st.query, nullptr);
            if (st.query->columns.size() != cols.size())
                throwValueCount(st.query->columns.size() > cols.size());
            out_.sql = sql + pad(0) + emitQuery(*st.query, 0, false);
            return;
        }
        if (st.values.size() != cols.size())
            throwValueCount(st.values.size() > cols.size());
        for (size_t i = 0; i < st.values.size(); ++i) {
            resolveExpr(*st.values[i], scope);
            if (st.values[i]->kind == ExprKind::Bind && !bindTypes_.count(st.values[i]->text)) {
                ValueType t = target.columns[cols[i]].type;
                if (t == ValueType::Date || t == ValueType::Number)
                    bindTypes_[st.values[i]->text] = t;
            }
        }
        sql += " VALUES (";
        for (size_t i = 0; i < st.values.size(); ++i)
            sql += (i ? ", " : "") + emitCoerced(*st.values[i], target.columns[cols[i]].type);
        out_.sql = sql + ")";
        return;
    }
    if (st.type == StatementType::Delete) {
        if (st.where)
            resolveExpr(*st.where, scope);
        out_.sql = "DELETE FROM " + table + (st.where ? " WHERE " + emitExpr(*st.where) : "");
        return;
    }
    std::string sql = "UPDATE " + table + " SET ";
    for (size_t i = 0; i < st.assignments.size(); ++i) {
        Assignment &a = st.assignments[i];
        int idx = target.findColumn(a.column);
        if (idx < 0)
            throwInvalidIdentifier({a.column});
        resolveExpr(*a.value, scope);
        sql += (i ? ", " : "") + rules_.tableColumn(target.columns[idx].name) + " = "
            + emitCoerced(*a.value, target.columns[idx].type);
    }
    if (st.where) {
        resolveExpr(*st.where, scope);
        sql += " WHERE " + emitExpr(*st.where);
    }
    out_.sql = sql;
}

// ---- queries ------------------------------------------------------------------

std::string Engine::emitQuery(const Query &q, int indent, bool top)
{
    std::string out;
    for (size_t i = 0; i < q.selects.size(); ++i) {
        if (i)
            out += pad(indent) + (q.setOps[i - 1] == "MINUS" ? "EXCEPT" : q.setOps[i - 1]) + pad(indent);
        out += emitSelect(*q.selects[i], indent, top, q.columns, q.selects.size() > 1);
    }
    if (!q.orderBy.empty()) {
        out += pad(indent) + "ORDER BY ";
        for (size_t i = 0; i < q.orderBy.size(); ++i) {
            const OrderItem &o = q.orderBy[i];
            std::string term;
            if (o.expr->kind == ExprKind::Number) {
                term = o.expr->text;
            } else if (o.expr->ref == RefKind::OutputAlias) {
                // By position: SQLite matches result names without case.
                for (size_t k = 0; k < q.columns.size(); ++k)
                    if (q.columns[k].name == o.expr->names[0]) {
                        term = std::to_string(k + 1);
                        break;
                    }
            } else {
                term = emitExpr(*o.expr);
            }
            // Oracle sorts NULLs as the largest value.
            bool nullsFirst = o.nulls ? o.nulls == 1 : o.desc;
            out += (i ? ", " : "") + term + (o.desc ? " DESC" : " ASC")
                + (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
        }
    }
    return out;
}

std::string Engine::emitNested(const Query &q)
{
    int saved = indent_;
    std::string out = pad(saved + 4) + emitQuery(q, saved + 4, false) + pad(saved + 2);
    indent_ = saved;
    return out;
}

std::string Engine::emitSelect(
    const Select &s, int indent, bool top, const std::vector<SourceColumn> &names, bool compoundBranch)
{
    struct Restore {
        int &ref;
        int old;
        ~Restore() { ref = old; }
    } restore{indent_, indent_};
    indent_ = indent;
    JoinPlan plan = planJoins(s);
    if (filterViews_)
        planViewFilters(s, plan);
    std::string out = s.distinct ? "SELECT DISTINCT " : "SELECT ";
    for (size_t i = 0; i < s.outputs.size(); ++i) {
        const OutputColumn &o = s.outputs[i];
        std::string value;
        if (o.expr) {
            value = emitExpr(*o.expr);
            // Whole numbers come back as integers, as Oracle writes them.
            bool tableColumn
                = o.expr->kind == ExprKind::Column && o.expr->ref == RefKind::Column && o.expr->source->table;
            if (top && !tableColumn && typeOf(*o.expr) == ValueType::Number)
                value = rules_.numberOut(value);
            // A table column of a joined DISTINCT branch of a compound query
            // is only read: left bare, SQLite may walk that whole table in key
            // order to meet DISTINCT instead of looking its rows up through the
            // joins. Elsewhere the column keeps its affinity, so a derived
            // table's column can still be looked up by an automatic index.
            if (s.distinct && compoundBranch && s.from.size() > 1 && tableColumn)
                value = rules_.readOnly(value, typeOf(*o.expr));
        } else {
            value = emitColumn(*o.source, o.column);
        }
        out += (i ? ", " : "") + value + " AS " + quoteIdentifier(top ? o.name : names[i].emitName);
    }
    out += emitFrom(plan, indent);
    std::vector<std::string> where;
    if (!plan.where.empty())
        where.push_back(emitTerms(plan.where));
    if (auto filter = viewFilters_.find(&s); filter != viewFilters_.end()) {
        where.push_back(filter->second);
        viewFilters_.erase(filter);
    }
    for (size_t i = 0; i < where.size(); ++i)
        out += (i ? " AND " : pad(indent) + "WHERE ") + where[i];
    if (!s.groupBy.empty()) {
        out += pad(indent) + "GROUP BY ";
        for (size_t i = 0; i < s.groupBy.size(); ++i)
            out += (i ? ", " : "") + emitExpr(*s.groupBy[i]);
    }
    if (s.having)
        out += pad(indent) + "HAVING " + emitExpr(*s.having);
    return out;
}

std::string Engine::emitFrom(const JoinPlan &plan, int indent)
{
    std::string out = pad(indent) + "FROM ";
    for (size_t i = 0; i < plan.plain.size(); ++i)
        out += (i ? rules_.listJoin() : "") + emitSource(*plan.plain[i], indent);
    for (const Source *src : plan.outer)
        out += pad(indent) + "LEFT JOIN " + emitSource(*src, indent) + " ON " + emitTerms(plan.on.at(src));
    for (const Source *src : plan.late)
        out += pad(indent) + rules_.lateJoin() + emitSource(*src, indent);
    return out;
}

// Each view and IN sub-select of the block that a filter suits gets its
// WHERE term, written before they are (the key subquery repeats only tables).
void Engine::planViewFilters(const Select &s, const JoinPlan &plan)
{
    std::map<const Select *, std::string> filters;
    for (const auto &src : s.from) {
        if (!src->view)
            continue;
        const std::optional<ViewFilter> f = planViewFilter(s, plan, *src);
        if (!f)
            continue;
        const int inner = indent_ + 4;
        std::string sql = "(" + emitExpr(*f->viewKey) + " IN (" + pad(inner) + "SELECT "
            + emitExpr(*f->outerKey) + emitFrom(f->keys, inner);
        if (!f->keys.where.empty())
            sql += pad(inner) + "WHERE " + emitTerms(f->keys.where);
        filters[src->view->selects.front().get()] = sql + pad(indent_ + 2) + "))";
    }
    for (const InFilter &f : planInFilters(s, plan))
        filters[f.select]
            = "(" + emitExpr(*f.column) + " = " + emitCoerced(*f.constant, ValueType::Number) + ")";
    viewFilters_.merge(filters);
}

std::string Engine::emitSource(const Source &src, int indent)
{
    if (src.view)
        return "(" + pad(indent + 2) + emitQuery(*src.view, indent + 2, false) + pad(indent) + ") AS "
            + quoteIdentifier(src.emitAlias);
    if (src.dual)
        return "(SELECT 'X' AS \"DUMMY\") AS " + quoteIdentifier(src.emitAlias);
    return rules_.tableName(*src.table) + " AS " + quoteIdentifier(src.emitAlias);
}

std::string Engine::emitTerms(const std::vector<const Expr *> &terms)
{
    std::string out;
    for (size_t i = 0; i < terms.size(); ++i)
        out += (i ? " AND " : "") + emitExpr(*terms[i]);
    return out;
}

// ---- expressions ----------------------------------------------------------------

std::string Engine::emitColumn(const Source &src, int col) const
{
    const std::string name = src.table ? rules_.tableColumn(src.columns[col].emitName)
                                       : quoteIdentifier(src.columns[col].emitName);
    if (src.emitAlias.empty())
        return name;
    return quoteIdentifier(src.emitAlias) + "." + name;
}

std::string Engine::emitBind(const std::string &name)
{
    auto it = bindIndex_.find(name);
    int index;
    if (it == bindIndex_.end()) {
        out_.params.push_back(name);
        index = static_cast<int>(out_.params.size());
        bindIndex_[name] = index;
    } else {
        index = it->second;
    }
    const auto type = bindTypes_.find(name);
    return rules_.bind(index, type == bindTypes_.end() ? ValueType::Unknown : type->second);
}

// A text literal or parameter compared with a date or a number is converted
// the way Oracle converts it: with the session's date format, or as a number
// (ORA-01722 when it is not one).
std::string Engine::emitCoerced(const Expr &e, ValueType wanted)
{
    if (wanted == ValueType::Date) {
        if (e.kind == ExprKind::String && !e.text.empty())
            return rules_.textToDate(quoteText(e.text));
        if (e.kind == ExprKind::Bind)
            return rules_.bindToDate(emitBind(e.text));
    } else if (wanted == ValueType::Number) {
        if (e.kind == ExprKind::String && !e.text.empty())
            return rules_.textToNumber(quoteText(e.text));
        if (e.kind == ExprKind::Bind)
            return rules_.bindToNumber(emitBind(e.text));
        // A text met by a number is read as a number, as Oracle reads it
        // (ORA-01722 when it is none); SQLite would compare them as texts.
        if (typeOf(e) == ValueType::Text)
            return rules_.textToNumber(emitExpr(e));
    } else if (wanted == ValueType::Text && e.kind == ExprKind::Bind && typeOf(e) != ValueType::Number) {
        // A text parameter met by a text is compared as a text.
        return rules_.bindAsText(emitBind(e.text));
    }
    return emitExpr(e);
}

// Whether a number is among the operands from the first on: a text compared
// with it is then read as a number.
bool Engine::metByNumber(const std::vector<ExprPtr> &operands, size_t first) const
{
    for (size_t i = first; i < operands.size(); ++i)
        if (typeOf(*operands[i]) == ValueType::Number)
            return true;
    return false;
}

std::string Engine::emitConcat(const Expr &e)
{
    std::vector<const Expr *> parts;
    // Flatten a || b || c left to right.
    std::function<void(const Expr *)> flatten = [&](const Expr *x) {
        if (x->kind == ExprKind::Binary && x->text == "||") {
            flatten(x->args[0].get());
            flatten(x->args[1].get());
        } else {
            parts.push_back(x);
        }
    };
    flatten(&e);
    std::vector<std::string> texts;
    std::vector<ValueType> types;
    for (const Expr *p : parts) {
        texts.push_back(emitExpr(*p));
        types.push_back(typeOf(*p));
    }
    return rules_.concat(texts, types);
}

std::string Engine::emitFunction(const Expr &e)
{
    if (e.ref == RefKind::Routine) {
        std::string out = rules_.routineName(e.routine) + "(";
        for (size_t i = 0; i < e.args.size(); ++i)
            out += (i ? ", " : "") + emitExpr(*e.args[i]);
        return out + ")";
    }
    // TO_DATE of a date is that date (Oracle's round trip through the session format).
    if (e.routine == "TO_DATE" && e.args.size() == 1 && typeOf(*e.args[0]) == ValueType::Date)
        return emitExpr(*e.args[0]);
    return rules_.function(e, *this);
}

// a + b + c is written without a parenthesis per operator: SQLite's parser
// has a bounded stack.
std::string Engine::emitChainLeft(const Expr &left, const std::string &op)
{
    auto group = [](const std::string &o) { return o == "+" || o == "-" ? std::string("+") : o; };
    std::string text = emitExpr(left);
    if (left.kind == ExprKind::Binary && group(left.text) == group(op)
        && (op == "AND" || op == "OR" || op == "+" || op == "-" || op == "*") && text.size() >= 2
        && text.front() == '(' && text.back() == ')')
        return text.substr(1, text.size() - 2);
    return text;
}

// Arithmetic as Oracle types it. Numbers stay the target's own operators (a
// flat list stays flat); a date plus or minus a number of days is a date and a
// date minus a date is a number of days; multiplying or dividing a date, or
// adding two, is refused. Where an operand's type shows only when the
// statement runs (a parameter, a text that must read as a number), the ORA_ADD
// family decides then, with the same rules and Oracle's errors.
std::string Engine::emitArithmetic(const Expr &e)
{
    const std::string &op = e.text;
    const Expr &l = *e.args[0];
    const Expr &r = *e.args[1];
    const ValueType lt = typeOf(l), rt = typeOf(r);
    const bool lDate = lt == ValueType::Date, rDate = rt == ValueType::Date;
    if ((lDate || rDate) && (op == "*" || op == "/" || (op == "+" && lDate && rDate)))
        throw OracleError(932, "ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
    if (op == "-" && rDate && !lDate && lt != ValueType::Unknown)
        throw OracleError(932, "ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    if (op == "-" && lDate && rDate)
        return rules_.dateDiff(emitExpr(l), emitExpr(r));
    if (lDate && rt == ValueType::Number)
        return rules_.dateAdd(emitExpr(l), op == "-" ? "-(" + emitExpr(r) + ")" : emitExpr(r));
    if (rDate && lt == ValueType::Number && op == "+")
        return rules_.dateAdd(emitExpr(r), emitExpr(l));
    if (lt == ValueType::Number && rt == ValueType::Number)
        return rules_.number(op, op == "/" ? emitExpr(l) : emitChainLeft(l, op), emitExpr(r));
    return rules_.dynamic(op, emitExpr(l), lt, emitExpr(r), rt);
}

// Unary minus as Oracle types it: a number is negated in place; a date is
// refused; a text or a parameter must read whole as a number when the
// statement runs (SQLite's own minus would take the leading digits of '12abc').
std::string Engine::emitNegation(const Expr &operand)
{
    const ValueType t = typeOf(operand);
    if (t == ValueType::Date)
        throw OracleError(932, "ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
    return rules_.negate(emitExpr(operand), t);
}

std::string Engine::emitExpr(const Expr &e)
{
    switch (e.kind) {
    case ExprKind::Number:
        if (const auto v = parseNumber(e.text); v && !withinOracleRange(*v))
            throw OracleError(1426, "ORA-01426: numeric overflow");
        return e.text;
    case ExprKind::String:
        return e.text.empty() ? "NULL" : quoteText(e.text);
    case ExprKind::Null:
        return "NULL";
    case ExprKind::Bind:
        return emitBind(e.text);
    case ExprKind::Column:
        if (e.ref == RefKind::Column)
            return emitColumn(*e.source, e.column);
        if (e.ref == RefKind::OutputAlias)
            return quoteIdentifier(e.names[0]);
        if (e.ref == RefKind::Pseudo)
            return rules_.pseudo(e.routine);
        return rules_.routineName(e.routine) + "()";
    case ExprKind::Unary:
        if (e.text == "NOT")
            return "NOT " + emitExpr(*e.args[0]);
        if (e.text == "-")
            return emitNegation(*e.args[0]);
        return emitExpr(*e.args[0]);
    case ExprKind::Binary: {
        const std::string &op = e.text;
        if (op == "||")
            return emitConcat(e);
        const Expr &l = *e.args[0];
        const Expr &r = *e.args[1];
        if (op == "AND" || op == "OR")
            return "(" + emitChainLeft(l, op) + " " + op + " " + emitExpr(r) + ")";
        if (isComparison(op))
            return "(" + emitCoerced(l, typeOf(r)) + " " + op + " " + emitCoerced(r, typeOf(l)) + ")";
        return emitArithmetic(e);
    }
    case ExprKind::Function:
        return emitFunction(e);
    case ExprKind::Case: {
        std::string out = "CASE";
        size_t i = 0;
        ValueType operandType = ValueType::Unknown;
        if (e.caseOperand) {
            operandType = typeOf(*e.args[0]);
            out += " " + emitExpr(*e.args[i++]);
        }
        size_t pairsEnd = e.args.size() - (e.caseElse ? 1 : 0);
        for (; i + 2 <= pairsEnd; i += 2)
            out += " WHEN " + (e.caseOperand ? emitCoerced(*e.args[i], operandType) : emitExpr(*e.args[i]))
                + " THEN " + emitExpr(*e.args[i + 1]);
        if (e.caseElse)
            out += " ELSE " + emitExpr(*e.args.back());
        return out + " END";
    }
    case ExprKind::Between: {
        ValueType t = typeOf(*e.args[0]);
        if (t == ValueType::Unknown)
            t = typeOf(*e.args[1]) != ValueType::Unknown ? typeOf(*e.args[1]) : typeOf(*e.args[2]);
        if (t == ValueType::Text && metByNumber(e.args, 1))
            t = ValueType::Number;
        return "(" + emitCoerced(*e.args[0], t) + (e.negated ? " NOT BETWEEN " : " BETWEEN ")
            + emitCoerced(*e.args[1], t) + " AND " + emitCoerced(*e.args[2], t) + ")";
    }
    case ExprKind::In: {
        ValueType t = typeOf(*e.args[0]);
        if (t == ValueType::Text && !e.query && metByNumber(e.args, 1))
            t = ValueType::Number;
        std::string out = "(" + emitCoerced(*e.args[0], t) + (e.negated ? " NOT IN (" : " IN (");
        if (e.query) {
            const ValueType column = e.query->columns.empty() ? ValueType::Unknown : e.query->columns[0].type;
            out += rules_.inQuery(emitNested(*e.query), t, column);
        } else {
            for (size_t i = 1; i < e.args.size(); ++i)
                out += (i > 1 ? ", " : "") + emitCoerced(*e.args[i], t);
        }
        return out + "))";
    }
    case ExprKind::Like: {
        const std::string escape = e.args.size() > 2 ? emitExpr(*e.args[2]) : std::string();
        return rules_.like(
            emitExpr(*e.args[0]), emitExpr(*e.args[1]), e.args.size() > 2 ? &escape : nullptr, e.negated);
    }
    case ExprKind::IsNull:
        return "(" + emitExpr(*e.args[0]) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
    case ExprKind::Exists:
        return "EXISTS (" + emitNested(*e.query) + ")";
    case ExprKind::Subquery:
        return "(" + emitNested(*e.query) + ")";
    }
    return "NULL";
}

}  // namespace oracle_sql
