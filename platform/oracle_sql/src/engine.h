// From a parsed statement to SQLite SQL, in three passes over one tree:
// name resolution (every column tied to one FROM item, result columns named
// and typed), the (+) outer-join plan of each query block, and emission.
#pragma once

#include "ast.h"
#include "dialect_rules.h"

#include <oracle_sql/translator.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace oracle_sql {

// Oracle built-in functions the layer knows, by upper-case name.
struct BuiltinFunction {
    const char *name;
    int minArgs;
    int maxArgs;     // -1: any number
    bool aggregate;  // emitted as SQLite's own aggregate of the same name
    const char *sqliteName;
};
const BuiltinFunction *findBuiltin(const std::string &name);

// How one query block's FROM list is joined.
struct JoinPlan {
    std::vector<Source *> plain;                             // comma-joined, written order
    std::vector<Source *> outer;                             // LEFT JOINs, in dependency order
    std::vector<Source *> late;                              // inner, joined after the LEFT JOINs
    std::map<const Source *, std::vector<const Expr *>> on;  // ON terms of each outer source
    std::vector<const Expr *> where;                         // terms left in WHERE
};

// A key filter for an inline view that SQLite builds whole (view_filters.cpp):
// inside the view, viewKey IN (SELECT outerKey FROM keys).
struct ViewFilter {
    const Expr *viewKey = nullptr;   // a column of one of the view's tables
    const Expr *outerKey = nullptr;  // the column of the block the view is joined to
    JoinPlan keys;                   // the block's tables and terms that give the keys
};

// A filter for the sub-select of "x IN (SELECT c ...)" where the block ties x
// to one constant: inside, c = constant (view_filters.cpp).
struct InFilter {
    const Select *select = nullptr;
    const Expr *column = nullptr;    // c
    const Expr *constant = nullptr;  // a bind or a number
};

class Engine final : private ExprWriter {
public:
    // filterViews off leaves every inline view whole, as written (the
    // tests compare the rows both ways).
    Engine(const Catalog &catalog, Translation &out, bool filterViews = true,
        const DialectRules &rules = sqliteRules())
        : catalog_(catalog), out_(out), rules_(rules), filterViews_(filterViews && rules.filtersViews())
    {}

    void translate(Statement &st);
    // The parameters bound to numbers on this run: they are numbers wherever
    // they stand, before anything they are compared with says otherwise.
    void bindNumbers(const std::vector<std::string> &names)
    {
        for (const std::string &name : names)
            bindTypes_[name] = ValueType::Number;
    }
    // The same for parameters bound to dates (a target whose types are
    // fixed when the statement is prepared needs to know them).
    void bindDates(const std::vector<std::string> &names)
    {
        for (const std::string &name : names)
            bindTypes_[name] = ValueType::Date;
    }

    // Exposed for the reference tests of the join planner.
    static JoinPlan planJoins(const Select &s);

private:
    struct Scope {
        Select *select = nullptr;
        const Scope *parent = nullptr;
        const Query *query = nullptr;  // the query whose ORDER BY is being resolved
    };

    // Resolution.
    void resolveQuery(Query &q, const Scope *parent);
    void resolveSelect(Select &s, const Scope *parent);
    void resolveSource(Source &src, const Scope *parent);
    void resolveExpr(Expr &e, const Scope &scope);
    void resolveName(Expr &e, const Scope &scope);
    void resolveFunction(Expr &e, const Scope &scope);
    void resolveOrderBy(Query &q, const Scope &scope);
    void noteBindType(const Expr &a, const Expr &b);
    std::string uniqueAlias(const std::string &wanted);

    // Types.
    ValueType typeOf(const Expr &e) const override;
    ValueType columnType(const Source &src, int col) const;
    std::string declaredTypeOf(const Expr &e) const;
    std::string columnDeclaredType(const Source &src, int col) const;

    // Emission.
    std::string emitQuery(const Query &q, int indent, bool top);
    std::string emitSelect(
        const Select &s, int indent, bool top, const std::vector<SourceColumn> &names, bool compoundBranch);
    std::string emitSource(const Source &src, int indent);
    std::string emitFrom(const JoinPlan &plan, int indent);
    std::optional<ViewFilter> planViewFilter(const Select &s, const JoinPlan &plan, const Source &view);
    std::vector<InFilter> planInFilters(const Select &s, const JoinPlan &plan);
    void planViewFilters(const Select &s, const JoinPlan &plan);
    std::string emitNested(const Query &q);
    std::string emitExpr(const Expr &e);
    std::string write(const Expr &e) override { return emitExpr(e); }
    std::string emitChainLeft(const Expr &left, const std::string &op);
    std::string emitArithmetic(const Expr &e);
    std::string emitNegation(const Expr &operand);
    std::string emitCoerced(const Expr &e, ValueType wanted) override;
    bool metByNumber(const std::vector<ExprPtr> &operands, size_t first) const;
    std::string emitColumn(const Source &src, int col) const;
    std::string emitBind(const std::string &name);
    std::string emitConcat(const Expr &e);
    std::string emitFunction(const Expr &e);
    std::string emitTerms(const std::vector<const Expr *> &terms);

    const Catalog &catalog_;
    Translation &out_;
    const DialectRules &rules_;
    std::map<std::string, ValueType> bindTypes_;
    std::map<std::string, int> bindIndex_;
    std::set<std::string> aliases_;
    int indent_ = 0;
    bool filterViews_ = true;
    std::map<const Select *, std::string> viewFilters_;  // the extra WHERE term of a view's select
};

[[noreturn]] void throwInvalidIdentifier(const std::vector<std::string> &names);
ValueType typeFromDeclared(const std::string &declared);
std::string quoteIdentifier(const std::string &name);

}  // namespace oracle_sql
