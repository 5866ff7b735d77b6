// What differs between the targets a resolved tree is written for. The
// emitter walks the tree once for every target and asks these rules only
// where the targets part: names of tables and routines, parameters, Oracle's
// implicit conversions, arithmetic that Oracle types, and the built-in
// functions. Everything else (joins, clauses, CASE, IN, sub-selects) is
// written alike.
#pragma once

#include "ast.h"

#include <string>
#include <vector>

namespace oracle_sql {

// The emitter as the rules see it: expressions written for the same target,
// with Oracle's conversion to a wanted type, and the types resolution found.
class ExprWriter {
public:
    virtual std::string write(const Expr &e) = 0;
    virtual std::string emitCoerced(const Expr &e, ValueType wanted) = 0;
    virtual ValueType typeOf(const Expr &e) const = 0;

protected:
    ~ExprWriter() = default;
};

class DialectRules {
public:
    virtual ~DialectRules() = default;

    virtual std::string tableName(const TableInfo &table) const = 0;
    virtual std::string tableColumn(const std::string &oracleName) const = 0;
    // "SCHEMA.PKG.FUNC" or "SCHEMA.PROC", as the catalog names it.
    virtual std::string routineName(const std::string &qualified) const = 0;
    // Marker index (1-based) of a parameter of the given type.
    virtual std::string bind(int index, ValueType type) const = 0;
    // A number in a statement's result, written as Oracle writes it.
    virtual std::string numberOut(const std::string &value) const = 0;
    // A table column of a joined DISTINCT branch of a compound query.
    virtual std::string readOnly(const std::string &column, ValueType type) const = 0;
    // What joins the FROM items a block joins without a condition: those
    // written before the outer joins, and those joined after them.
    virtual std::string listJoin() const = 0;
    virtual std::string lateJoin() const = 0;
    // Whether key filters go into inline views the target would build whole.
    virtual bool filtersViews() const = 0;

    // Oracle's implicit conversions.
    virtual std::string textToDate(const std::string &text) const = 0;  // the session's format
    virtual std::string bindToDate(const std::string &bind) const = 0;
    virtual std::string textToNumber(const std::string &text) const = 0;
    virtual std::string bindToNumber(const std::string &bind) const = 0;
    virtual std::string bindAsText(const std::string &bind) const = 0;
    virtual std::string concat(
        const std::vector<std::string> &parts, const std::vector<ValueType> &types) const = 0;

    // Arithmetic. number: both operands numbers (left already flat for a
    // chain of the same operator); dynamic: an operand whose type shows only
    // when the statement runs.
    virtual std::string number(const std::string &op, const std::string &l, const std::string &r) const = 0;
    virtual std::string dynamic(const std::string &op, const std::string &l, ValueType lt,
        const std::string &r, ValueType rt) const = 0;
    virtual std::string negate(const std::string &operand, ValueType type) const = 0;
    virtual std::string dateDiff(const std::string &l, const std::string &r) const = 0;
    virtual std::string dateAdd(const std::string &date, const std::string &days) const = 0;

    // The sub-select of value IN (sub-select): a text column met by a number
    // value is read as numbers, as Oracle reads it.
    virtual std::string inQuery(const std::string &nested, ValueType value, ValueType column) const = 0;
    virtual std::string pseudo(const std::string &name) const = 0;  // "USER", "SYSDATE"
    virtual std::string like(const std::string &value, const std::string &pattern, const std::string *escape,
        bool negated) const = 0;
    // A built-in function (resolved: e.routine is its upper-case name).
    virtual std::string function(const Expr &e, ExprWriter &w) const = 0;
};

const DialectRules &sqliteRules();
const DialectRules &postgresqlRules();

}  // namespace oracle_sql
