// Oracle SQL text into tokens. The tokenizer never fails: a character it does
// not know becomes an Illegal token that carries its position, and the parser
// reports it there.
#pragma once

#include "db/ascii_case.h"

#include <string>
#include <string_view>
#include <vector>

namespace oracle_sql {

struct SourcePos {
    int line = 1;    // 1-based
    int column = 1;  // 1-based, in bytes
};

enum class TokenKind {
    Identifier,        // unquoted: text folded to upper case
    QuotedIdentifier,  // "..." : exact text, "" undoubled
    String,            // '...' : value with '' undoubled
    Number,            // 12, 1.5, .5, 1e3
    Bind,              // :name or :1 ; text is the name, upper case
    Symbol,            // ( ) , . ; + - * / || = <> != ^= < > <= >=
    Illegal,           // anything else, including unterminated strings and comments
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    SourcePos pos;
    bool is(TokenKind k, std::string_view t) const { return kind == k && text == t; }
    bool isSymbol(std::string_view t) const { return is(TokenKind::Symbol, t); }
    bool isWord(std::string_view upper) const { return is(TokenKind::Identifier, upper); }
};

// Splits text into tokens; comments and blanks are dropped. The last token is End.
std::vector<Token> tokenize(std::string_view text);

// Words that end an expression or a list (FROM, WHERE, AND, ...): never an
// alias, and quoted when printed as a name.
bool isReservedWord(std::string_view upperWord);

// Upper-cases ASCII letters only (Oracle folds unquoted identifiers that way).
using db::asciiUpper;

}  // namespace oracle_sql
