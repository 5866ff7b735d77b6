// Oracle's named binds (":EMPRESA", ":1") as the positional markers ("?") that
// ODBC takes, for a server that runs the statement's own dialect.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oracle_sql {

struct PositionalStatement {
    // The text with each bind replaced by '?'; every other byte as written
    // (texts, quoted names, comments, blanks, PL/SQL's ":=").
    std::string sql;
    // params[i] is the name bound to the i-th '?': upper case, without ':'.
    // A name used twice appears twice.
    std::vector<std::string> params;
};

// Never fails: what the tokenizer does not know passes on untouched, for the
// server to judge.
PositionalStatement toPositionalBinds(std::string_view oracleText);

}  // namespace oracle_sql

namespace oracle_sql {

// A translated statement's numbered markers ("?1", "?2", as the SQLite
// emitter writes them; names[i] bound to ?(i+1)) as plain '?' markers in the
// order they occur, for an ODBC driver that numbers markers by position. Texts,
// quoted names and comments pass untouched.
PositionalStatement numberedToPositional(std::string_view sqliteText, const std::vector<std::string> &names);

}  // namespace oracle_sql
