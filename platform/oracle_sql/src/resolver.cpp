// Name resolution: every column reference is tied to one FROM item (never to
// an alias string), so that two sources under one alias resolve each column
// to the one that has it, and result columns get the names Oracle gives them.
#include "engine.h"

#include <cstring>

namespace oracle_sql {

namespace {

const BuiltinFunction kBuiltins[] = {
    {"NVL", 2, 2, false, "ORA_NVL"},
    {"NVL2", 3, 3, false, "ORA_NVL2"},
    {"DECODE", 3, -1, false, "ORA_DECODE"},
    {"COALESCE", 1, -1, false, "COALESCE"},
    {"NULLIF", 2, 2, false, "NULLIF"},
    {"TO_CHAR", 1, 2, false, "ORA_TO_CHAR"},
    {"TO_NUMBER", 1, 1, false, "ORA_TO_NUMBER"},
    {"TO_DATE", 1, 2, false, "ORA_TO_DATE"},
    {"TRUNC", 1, 2, false, "ORA_TRUNC"},
    {"ROUND", 1, 2, false, "ORA_ROUND"},
    {"REPLACE", 2, 3, false, "ORA_REPLACE"},
    {"UPPER", 1, 1, false, "ORA_UPPER"},
    {"LOWER", 1, 1, false, "ORA_LOWER"},
    {"SUBSTR", 2, 3, false, "ORA_SUBSTR"},
    {"LENGTH", 1, 1, false, "ORA_LENGTH"},
    {"TRIM", 1, 1, false, "ORA_TRIM"},
    {"LTRIM", 1, 1, false, "ORA_LTRIM"},
    {"RTRIM", 1, 1, false, "ORA_RTRIM"},
    {"ABS", 1, 1, false, "ORA_ABS"},
    {"MOD", 2, 2, false, "ORA_MOD"},
    {"GREATEST", 1, -1, false, "ORA_GREATEST"},
    {"LEAST", 1, -1, false, "ORA_LEAST"},
    {"COUNT", 0, 1, true, "COUNT"},
    {"SUM", 1, 1, true, "SUM"},
    {"MIN", 1, 1, true, "MIN"},
    {"MAX", 1, 1, true, "MAX"},
    {"AVG", 1, 1, true, "AVG"},
};

std::string joinDotted(const std::vector<std::string> &names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i ? "." : "") + names[i];
    return out;
}

}  // namespace

const BuiltinFunction *findBuiltin(const std::string &name)
{
    for (const BuiltinFunction &f : kBuiltins)
        if (name == f.name)
            return &f;
    return nullptr;
}

void throwInvalidIdentifier(const std::vector<std::string> &names)
{
    std::string shown;
    for (size_t i = 0; i < names.size(); ++i)
        shown += (i ? ".\"" : "\"") + names[i] + "\"";
    throw OracleError(904, "ORA-00904: " + shown + ": invalid identifier");
}

ValueType typeFromDeclared(const std::string &declared)
{
    std::string t = asciiUpper(declared);
    if (t.rfind("NUMBER", 0) == 0 || t.rfind("INTEGER", 0) == 0 || t.rfind("FLOAT", 0) == 0
        || t.rfind("DECIMAL", 0) == 0 || t.rfind("NUMERIC", 0) == 0 || t.rfind("INT", 0) == 0)
        return ValueType::Number;
    if (t.rfind("DATE", 0) == 0 || t.rfind("TIMESTAMP", 0) == 0)
        return ValueType::Date;
    if (t.rfind("BLOB", 0) == 0 || t.rfind("RAW", 0) == 0 || t.rfind("LONG RAW", 0) == 0)
        return ValueType::Blob;
    if (t.empty())
        return ValueType::Unknown;
    return ValueType::Text;
}

std::string Engine::uniqueAlias(const std::string &wanted)
{
    std::string alias = wanted;
    for (int n = 2; aliases_.count(alias); ++n)
        alias = wanted + "_" + std::to_string(n);
    aliases_.insert(alias);
    return alias;
}

void Engine::resolveQuery(Query &q, const Scope *parent)
{
    for (auto &s : q.selects)
        resolveSelect(*s, parent);
    const Select &first = *q.selects.front();
    for (size_t i = 1; i < q.selects.size(); ++i)
        if (q.selects[i]->outputs.size() != first.outputs.size())
            throw OracleError(1789, "ORA-01789: query block has incorrect number of result columns");
    q.columns.clear();
    for (const OutputColumn &o : first.outputs) {
        SourceColumn c;
        c.name = o.name;
        c.definition = o.expr;
        c.via = o.source;
        c.viaColumn = o.column;
        q.columns.push_back(std::move(c));
    }
    // SQLite compares column names without case; Oracle's "Sel" and SEL are two.
    std::set<std::string> seen;
    for (SourceColumn &c : q.columns) {
        std::string candidate = c.name;
        for (int n = 2; seen.count(asciiUpper(candidate)); ++n)
            candidate = c.name + "_" + std::to_string(n);
        seen.insert(asciiUpper(candidate));
        c.emitName = candidate;
    }
    Scope scope;
    scope.select = q.selects.size() == 1 ? q.selects.front().get() : nullptr;
    scope.parent = parent;
    scope.query = &q;
    resolveOrderBy(q, scope);
    for (SourceColumn &c : q.columns) {
        if (c.definition) {
            c.type = typeOf(*c.definition);
            c.declaredType = declaredTypeOf(*c.definition);
        } else if (c.via) {
            c.type = columnType(*c.via, c.viaColumn);
            c.declaredType = columnDeclaredType(*c.via, c.viaColumn);
        }
    }
}

void Engine::resolveSource(Source &src, const Scope *parent)
{
    if (src.view) {
        // An inline view sees the enclosing blocks, not its sibling FROM items.
        resolveQuery(*src.view, parent);
        src.columns = src.view->columns;
        src.emitAlias = uniqueAlias(src.alias.empty() ? "V" : src.alias);
        return;
    }
    std::string schema = src.nameParts.size() == 2 ? src.nameParts[0] : std::string();
    const std::string &name = src.nameParts.back();
    const TableInfo *t = catalog_.findTable(schema, name);
    if (!t && name == "DUAL" && (schema.empty() || schema == "SYS")) {
        src.dual = true;
        SourceColumn c;
        c.name = "DUMMY";
        c.emitName = "DUMMY";
        c.declaredType = "VARCHAR2(1)";
        c.type = ValueType::Text;
        src.columns.push_back(c);
        src.emitAlias = uniqueAlias(src.alias.empty() ? "DUAL" : src.alias);
        return;
    }
    if (!t)
        throw OracleError(942, "ORA-00942: table or view does not exist");
    src.table = t;
    for (const ColumnInfo &ci : t->columns) {
        SourceColumn c;
        c.name = asciiUpper(ci.name);
        c.emitName = c.name;
        c.declaredType = ci.declaredType;
        c.type = typeFromDeclared(ci.declaredType);
        src.columns.push_back(std::move(c));
    }
    // Oracle's ROWID pseudo-column is SQLite's rowid of the same row.
    if (src.findColumn("ROWID") < 0) {
        SourceColumn rowid;
        rowid.name = rowid.emitName = "ROWID";
        rowid.declaredType = "ROWID";
        rowid.type = ValueType::Text;
        rowid.hidden = true;
        src.columns.push_back(std::move(rowid));
    }
    src.emitAlias = uniqueAlias(src.refName());
}

void Engine::resolveSelect(Select &s, const Scope *parent)
{
    Scope scope;
    scope.select = &s;
    scope.parent = parent;
    for (size_t i = 0; i < s.from.size(); ++i) {
        s.from[i]->index = static_cast<int>(i);
        resolveSource(*s.from[i], parent);
    }
    s.outputs.clear();
    for (SelectItem &it : s.items) {
        if (it.star) {
            bool found = false;
            for (auto &src : s.from) {
                if (!it.starQualifier.empty() && src->refName() != it.starQualifier)
                    continue;
                found = true;
                for (size_t c = 0; c < src->columns.size(); ++c) {
                    if (src->columns[c].hidden)
                        continue;
                    OutputColumn o;
                    o.source = src.get();
                    o.column = static_cast<int>(c);
                    o.name = src->columns[c].name;
                    s.outputs.push_back(std::move(o));
                }
            }
            if (!found)
                throwInvalidIdentifier({it.starQualifier});
            continue;
        }
        resolveExpr(*it.expr, scope);
        OutputColumn o;
        o.expr = it.expr.get();
        if (!it.alias.empty()) {
            o.name = it.alias;
        } else if (it.expr->kind == ExprKind::Column && it.expr->ref == RefKind::Column) {
            o.name = it.expr->source->columns[it.expr->column].name;
        } else if (it.expr->kind == ExprKind::Column) {
            o.name = it.expr->names.back();
        } else {
            std::string text = it.expr->toString();
            for (char c : text)
                if (c != ' ')
                    o.name += c;
            o.name = asciiUpper(o.name);
        }
        s.outputs.push_back(std::move(o));
    }
    if (s.where)
        resolveExpr(*s.where, scope);
    for (auto &g : s.groupBy)
        resolveExpr(*g, scope);
    if (s.having)
        resolveExpr(*s.having, scope);
}

void Engine::resolveOrderBy(Query &q, const Scope &scope)
{
    const Select &first = *q.selects.front();
    for (OrderItem &o : q.orderBy) {
        Expr &e = *o.expr;
        if (e.kind == ExprKind::Number) {
            int pos = 0;
            try {
                pos = std::stoi(e.text);
            } catch (...) {
                pos = 0;
            }
            if (e.text.find_first_not_of("0123456789") != std::string::npos || pos < 1
                || pos > static_cast<int>(first.outputs.size()))
                throw OracleError(
                    1785, "ORA-01785: ORDER BY item must be the number of a SELECT-list expression");
            continue;
        }
        if (e.kind == ExprKind::Column && e.names.size() == 1 && !e.outerMark) {
            int matches = 0;
            for (const OutputColumn &out : first.outputs)
                if (out.name == e.names[0])
                    ++matches;
            if (matches >= 1 && (matches == 1 || q.selects.size() > 1)) {
                e.ref = RefKind::OutputAlias;
                continue;
            }
        }
        if (!scope.select)
            throw OracleError(
                1785, "ORA-01785: ORDER BY item must be the number of a SELECT-list expression");
        resolveExpr(e, scope);
    }
}

void Engine::resolveName(Expr &e, const Scope &scope)
{
    const std::vector<std::string> &n = e.names;
    for (const Scope *sc = &scope; sc; sc = sc->parent) {
        if (!sc->select)
            continue;
        Source *hit = nullptr;
        int hitCol = -1;
        int hits = 0;
        bool qualifierSeen = false;
        for (auto &srcPtr : sc->select->from) {
            Source &src = *srcPtr;
            if (n.size() == 2 && src.refName() != n[0])
                continue;
            if (n.size() == 3) {
                if (!src.alias.empty() || src.nameParts.size() != 2 || src.nameParts[0] != n[0]
                    || src.nameParts[1] != n[1])
                    continue;
            }
            qualifierSeen = true;
            int col = src.findColumn(n.back());
            if (col >= 0) {
                ++hits;
                hit = &src;
                hitCol = col;
            }
        }
        if (hits > 1)
            throw OracleError(918, "ORA-00918: column ambiguously defined");
        if (hits == 1) {
            e.ref = RefKind::Column;
            e.source = hit;
            e.column = hitCol;
            return;
        }
        if (qualifierSeen && n.size() > 1) {
            if (n.size() == 3 || catalog_.hasRoutine(joinDotted(n)) == false)
                throwInvalidIdentifier(n);
        }
    }
    if (e.outerMark)
        throwInvalidIdentifier(n);
    if (n.size() == 1 && (n[0] == "USER" || n[0] == "SYSDATE")) {
        e.ref = RefKind::Pseudo;
        e.routine = n[0];
        return;
    }
    std::string dotted = joinDotted(n);
    if (catalog_.hasRoutine(dotted)) {
        e.ref = RefKind::Routine;
        e.routine = dotted;
        return;
    }
    throwInvalidIdentifier(n);
}

void Engine::resolveFunction(Expr &e, const Scope &scope)
{
    for (auto &a : e.args)
        resolveExpr(*a, scope);
    if (e.names.size() == 1) {
        if (const BuiltinFunction *f = findBuiltin(e.names[0])) {
            int n = static_cast<int>(e.args.size());
            bool ok = n >= f->minArgs && (f->maxArgs < 0 || n <= f->maxArgs);
            if (e.star && e.names[0] != "COUNT")
                ok = false;
            if (e.names[0] == "COUNT" && !e.star && n != 1)
                ok = false;
            if (e.distinct && !f->aggregate)
                ok = false;
            if (!ok)
                throw OracleError(909, "ORA-00909: invalid number of arguments");
            e.ref = RefKind::Pseudo;
            e.routine = e.names[0];
            return;
        }
    }
    std::string dotted = joinDotted(e.names);
    if (!e.star && !e.distinct && catalog_.hasRoutine(dotted)) {
        e.ref = RefKind::Routine;
        e.routine = dotted;
        return;
    }
    throwInvalidIdentifier(e.names);
}

void Engine::noteBindType(const Expr &a, const Expr &b)
{
    if (a.kind != ExprKind::Bind)
        return;
    ValueType t = typeOf(b);
    if ((t == ValueType::Date || t == ValueType::Number) && !bindTypes_.count(a.text))
        bindTypes_[a.text] = t;
}

void Engine::resolveExpr(Expr &e, const Scope &scope)
{
    switch (e.kind) {
    case ExprKind::Column:
        resolveName(e, scope);
        return;
    case ExprKind::Function:
        resolveFunction(e, scope);
        return;
    case ExprKind::Exists:
    case ExprKind::Subquery:
        resolveQuery(*e.query, &scope);
        return;
    default:
        break;
    }
    for (auto &a : e.args)
        resolveExpr(*a, scope);
    if (e.query)
        resolveQuery(*e.query, &scope);
    switch (e.kind) {
    case ExprKind::Binary:
        if (e.text == "=" || e.text == "<>" || e.text == "<" || e.text == ">" || e.text == "<="
            || e.text == ">=") {
            noteBindType(*e.args[0], *e.args[1]);
            noteBindType(*e.args[1], *e.args[0]);
        }
        break;
    case ExprKind::Between:
        noteBindType(*e.args[1], *e.args[0]);
        noteBindType(*e.args[2], *e.args[0]);
        noteBindType(*e.args[0], *e.args[1]);
        break;
    case ExprKind::In:
        for (size_t i = 1; i < e.args.size(); ++i)
            noteBindType(*e.args[i], *e.args[0]);
        break;
    default:
        break;
    }
}

// ---- types ------------------------------------------------------------------

ValueType Engine::columnType(const Source &src, int col) const
{
    const SourceColumn &c = src.columns[col];
    if (c.definition)
        return typeOf(*c.definition);
    if (c.via)
        return columnType(*c.via, c.viaColumn);
    return c.type;
}

std::string Engine::columnDeclaredType(const Source &src, int col) const
{
    const SourceColumn &c = src.columns[col];
    if (c.definition)
        return declaredTypeOf(*c.definition);
    if (c.via)
        return columnDeclaredType(*c.via, c.viaColumn);
    return c.declaredType;
}

ValueType Engine::typeOf(const Expr &e) const
{
    switch (e.kind) {
    case ExprKind::Number:
        return ValueType::Number;
    case ExprKind::String:
        return e.text.empty() ? ValueType::Unknown : ValueType::Text;
    case ExprKind::Null:
        return ValueType::Unknown;
    case ExprKind::Bind: {
        auto it = bindTypes_.find(e.text);
        return it == bindTypes_.end() ? ValueType::Unknown : it->second;
    }
    case ExprKind::Column:
        if (e.ref == RefKind::Column)
            return columnType(*e.source, e.column);
        if (e.ref == RefKind::Pseudo)
            return e.routine == "SYSDATE" ? ValueType::Date : ValueType::Text;
        return ValueType::Unknown;
    case ExprKind::Unary:
        return e.text == "NOT" ? ValueType::Unknown : ValueType::Number;
    case ExprKind::Binary: {
        if (e.text == "||")
            return ValueType::Text;
        if (e.text == "+" || e.text == "-") {
            ValueType l = typeOf(*e.args[0]);
            ValueType r = typeOf(*e.args[1]);
            if (l == ValueType::Date && r == ValueType::Date && e.text == "-")
                return ValueType::Number;
            // A parameter or an untyped value may hold a date: date - it is a
            // date or a number of days, known only when it runs.
            if (l == ValueType::Date && r == ValueType::Unknown && e.text == "-")
                return ValueType::Unknown;
            if (l == ValueType::Date || (r == ValueType::Date && e.text == "+"))
                return ValueType::Date;
            if (l == ValueType::Unknown || r == ValueType::Unknown)
                return ValueType::Unknown;
            return ValueType::Number;
        }
        if (e.text == "*" || e.text == "/")
            return ValueType::Number;
        return ValueType::Unknown;
    }
    case ExprKind::Function: {
        if (e.ref == RefKind::Routine)
            return ValueType::Unknown;
        const std::string &f = e.names[0];
        if (f == "NVL" || f == "COALESCE" || f == "GREATEST" || f == "LEAST" || f == "MIN" || f == "MAX") {
            for (const auto &a : e.args) {
                ValueType t = typeOf(*a);
                if (t != ValueType::Unknown)
                    return t;
            }
            return ValueType::Unknown;
        }
        if (f == "NVL2")
            return typeOf(*e.args[1]);
        if (f == "NULLIF")
            return typeOf(*e.args[0]);
        if (f == "DECODE")
            return typeOf(*e.args[2]);
        if (f == "TRUNC" || f == "ROUND")
            return typeOf(*e.args[0]) == ValueType::Date ? ValueType::Date : ValueType::Number;
        if (f == "TO_DATE")
            return ValueType::Date;
        if (f == "TO_NUMBER" || f == "COUNT" || f == "SUM" || f == "AVG" || f == "LENGTH" || f == "ABS"
            || f == "MOD")
            return ValueType::Number;
        return ValueType::Text;
    }
    case ExprKind::Case: {
        size_t i = e.caseOperand ? 1 : 0;
        size_t pairsEnd = e.args.size() - (e.caseElse ? 1 : 0);
        for (; i + 2 <= pairsEnd; i += 2) {
            ValueType t = typeOf(*e.args[i + 1]);
            if (t != ValueType::Unknown)
                return t;
        }
        return e.caseElse ? typeOf(*e.args.back()) : ValueType::Unknown;
    }
    case ExprKind::Subquery:
        return e.query->columns.empty() ? ValueType::Unknown : e.query->columns[0].type;
    default:
        return ValueType::Unknown;
    }
}

std::string Engine::declaredTypeOf(const Expr &e) const
{
    if (e.kind == ExprKind::Column && e.ref == RefKind::Column)
        return columnDeclaredType(*e.source, e.column);
    switch (typeOf(e)) {
    case ValueType::Number:
        return "NUMBER";
    case ValueType::Text:
        return "VARCHAR2";
    case ValueType::Date:
        return "DATE";
    case ValueType::Blob:
        return "BLOB";
    default:
        return {};
    }
}

}  // namespace oracle_sql
