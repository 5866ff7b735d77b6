// Recursive-descent parser of the Oracle statements the system sends: SELECT
// (with compounds, inline views, sub-selects), INSERT, DELETE (with or without
// FROM), UPDATE and anonymous blocks that call stored routines. SET ROLE is
// handled by the translator before any tokenizing, so its password never
// reaches a token, a tree or an error text.
#pragma once

#include "ast.h"

#include <string_view>

namespace oracle_sql {

// Throws OracleError (code 0) naming the line, column and token of the first
// thing it cannot accept.
Statement parseStatement(std::string_view text);

}  // namespace oracle_sql
