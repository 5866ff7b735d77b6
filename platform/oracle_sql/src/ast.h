// The syntax tree of the Oracle statements the layer accepts. Nodes print
// themselves back as Oracle SQL (toString), which names unaliased result
// columns and lets tests and the fuzz target check a parse by re-parsing it.
#pragma once

#include "tokenizer.h"

#include <memory>
#include <string>
#include <vector>

namespace oracle_sql {

struct TableInfo;
struct Query;
struct Source;

enum class ExprKind {
    Number,  // text: as written
    String,  // text: value ('' is kept here; the emitter writes NULL)
    Null,
    Bind,      // text: name, upper case
    Column,    // names: 1 to 3 parts; may carry the (+) marker
    Unary,     // text: "-", "+", "NOT"; args[0]
    Binary,    // text: "AND", "OR", "=", "<>", "<", "<=", ">", ">=", "+", "-", "*", "/", "||"
    Function,  // names: 1 to 3 parts; args; star for COUNT(*); distinct
    Case,      // [operand], when/then pairs, [else]
    Between,   // args: value, low, high; negated
    In,        // args[0] value, args[1..] list, or query; negated
    Like,      // args: value, pattern, [escape]; negated
    IsNull,    // args[0]; negated = IS NOT NULL
    Exists,    // query
    Subquery,  // query (scalar)
};

// What a name in an expression turned out to be, after resolution.
enum class RefKind { Unresolved, Column, Routine, Pseudo, OutputAlias };

enum class ValueType { Unknown, Number, Text, Date, Blob };

struct Expr {
    ExprKind kind = ExprKind::Null;
    SourcePos pos;
    std::string text;
    std::vector<std::string> names;
    std::vector<std::unique_ptr<Expr>> args;
    std::unique_ptr<Query> query;
    bool negated = false;
    bool outerMark = false;
    bool distinct = false;
    bool star = false;
    bool caseOperand = false;
    bool caseElse = false;
    int height = 1;   // of the tree below, sub-selects included (bounds every recursive walk)
    int nesting = 1;  // levels opened one inside another, weighed; a flat list of terms is one level

    // Filled by name resolution.
    RefKind ref = RefKind::Unresolved;
    Source *source = nullptr;  // Column: the FROM item the column belongs to
    int column = -1;           // index into source->columns
    std::string routine;       // Routine: "SCHEMA.PKG.FUNC"; Pseudo: "USER", "SYSDATE"

    std::string toString() const;
};
using ExprPtr = std::unique_ptr<Expr>;

struct SelectItem {
    ExprPtr expr;  // null for a star
    bool star = false;
    std::string starQualifier;  // empty: every source
    std::string alias;          // as folded; empty when none written
    SourcePos pos;
};

struct SourceColumn {
    std::string name;          // as Oracle reports it
    std::string emitName;      // inline view: the name written in SQLite (unique without case)
    std::string declaredType;  // "NUMBER(10)", ... or empty
    ValueType type = ValueType::Unknown;
    bool hidden = false;               // ROWID: named, never part of a star
    const Expr *definition = nullptr;  // inline view: the expression of the first branch
    const Source *via = nullptr;       // inline view column taken whole from a source (a star)
    int viaColumn = -1;
};

// One result column of a query block, after stars are expanded.
struct OutputColumn {
    const Expr *expr = nullptr;  // null for a column of a star
    Source *source = nullptr;    // star: the source and its column
    int column = -1;
    std::string name;  // as Oracle names it
};

// One item of a FROM list: a table or an inline view.
struct Source {
    std::vector<std::string> nameParts;  // table: [schema,] name
    std::unique_ptr<Query> view;
    std::string alias;  // folded; empty when none written
    SourcePos pos;

    // Filled by name resolution.
    const TableInfo *table = nullptr;
    bool dual = false;
    std::vector<SourceColumn> columns;
    std::string emitAlias;
    int index = 0;  // position in the written FROM list

    std::string refName() const;  // the name columns qualify it by
    int findColumn(const std::string &name) const;
};

struct Select {
    SourcePos pos;
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<std::unique_ptr<Source>> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    // Filled by name resolution.
    std::vector<OutputColumn> outputs;

    std::string toString() const;
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
    int nulls = 0;  // 0 Oracle's default, 1 NULLS FIRST, 2 NULLS LAST
};

struct Query {
    std::vector<std::unique_ptr<Select>> selects;  // branches of a compound
    std::vector<std::string> setOps;               // "UNION", "UNION ALL", "MINUS", "INTERSECT"
    std::vector<OrderItem> orderBy;
    int height = 1;
    int nesting = 1;

    // Filled by name resolution: result column names and types.
    std::vector<SourceColumn> columns;

    std::string toString() const;
};

enum class StatementType { Select, Insert, Delete, Update, Call };

struct Assignment {
    std::string column;
    ExprPtr value;
};

struct Statement {
    StatementType type = StatementType::Select;
    std::unique_ptr<Query> query;            // Select; Insert ... SELECT
    std::vector<std::string> insertColumns;  // Insert
    std::vector<ExprPtr> values;             // Insert VALUES
    std::vector<Assignment> assignments;     // Update
    ExprPtr where;                           // Delete, Update
    std::vector<ExprPtr> calls;              // Call: routine invocations of the block
    Select scope;                            // Insert, Delete, Update: from[0] is the target table

    std::string toString() const;
};

// Writes an identifier the way Oracle would accept it back.
std::string printIdentifier(const std::string &name);

// Writes text between two quote marks, each quote mark inside doubled: a
// string literal with '\'', a quoted name with '"'. Oracle and SQLite read
// both back alike.
std::string quoted(const std::string &text, char quote);
inline std::string quoteText(const std::string &text)
{
    return quoted(text, '\'');
}

}  // namespace oracle_sql
