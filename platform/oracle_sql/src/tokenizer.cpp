/*
 * Turns statement text into a token list in a single forward pass. run alternates between
 * skipBlanksAndComments and scanOne until the bytes run out, then appends End. Every move goes
 * through advance, so each token's pos is the line and byte column where it starts. Unquoted words
 * and bind names are folded to upper case, while quoted forms lose their quoting. Unterminated
 * literals and comments, stray characters and an empty quoted name become Illegal tokens instead
 * of exceptions, so tokenize always returns a list whose last element is End.
 */
#include "tokenizer.h"

#include <set>

namespace oracle_sql {

namespace {

// Words that end an expression or a list: never taken as an alias.
const std::set<std::string, std::less<>> kReserved = {
    "ALL",
    "AND",
    "AS",
    "ASC",
    "BETWEEN",
    "BY",
    "CASE",
    "CONNECT",
    "CROSS",
    "DELETE",
    "DESC",
    "DISTINCT",
    "ELSE",
    "END",
    "ESCAPE",
    "EXISTS",
    "FOR",
    "FROM",
    "FULL",
    "GROUP",
    "HAVING",
    "IN",
    "INNER",
    "INSERT",
    "INTERSECT",
    "INTO",
    "IS",
    "JOIN",
    "LEFT",
    "LIKE",
    "MINUS",
    "NOT",
    "NULL",
    "NULLS",
    "ON",
    "OR",
    "ORDER",
    "OUTER",
    "PRIOR",
    "RIGHT",
    "SELECT",
    "SET",
    "START",
    "THEN",
    "UNION",
    "UNIQUE",
    "UPDATE",
    "VALUES",
    "WHEN",
    "WHERE",
    "WITH",
};

// Any byte from 0x80 up counts as a letter, so each byte of a multibyte UTF-8 name stays inside
// one identifier. Such bytes never reach the one-byte Illegal fallback in scanOne.
bool isIdentStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

bool isIdentPart(unsigned char c)
{
    // Digits, underscore, $ and # may continue a name but cannot start one, so "1abc" scans as the
    // number 1 followed by the identifier ABC.
    return isIdentStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// i_ is the byte offset into s_, and pos_ is the line and column of that same byte. They stay in
// step only while every move goes through advance. s_ is a view, so the text must outlive the
// scanner; tokenize keeps it alive for the whole run.
class Scanner {
public:
    explicit Scanner(std::string_view text) : s_(text) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        for (;;) {
            skipBlanksAndComments(out);
            Token t;
            // The position is taken after blanks and comments are skipped, so a token points at
            // its first character and End points just past the text.
            t.pos = pos_;
            if (i_ >= s_.size()) {
                t.kind = TokenKind::End;
                out.push_back(std::move(t));
                return out;
            }
            scanOne(t);
            out.push_back(std::move(t));
        }
    }

private:
    unsigned char peek(size_t k = 0) const
    {
        // Returns 0 past the end, so the two- and three-byte lookaheads never read out of bounds.
        // A NUL byte inside the text therefore looks the same as the end to those checks.
        return i_ + k < s_.size() ? static_cast<unsigned char>(s_[i_ + k]) : 0;
    }

    // Precondition: i_ < s_.size(). The column counts bytes, so a multibyte character moves it by
    // more than one.
    void advance()
    {
        if (s_[i_] == '\n') {
            ++pos_.line;
            pos_.column = 1;
        } else {
            ++pos_.column;
        }
        ++i_;
    }

    void skipBlanksAndComments(std::vector<Token> &out)
    {
        while (i_ < s_.size()) {
            unsigned char c = peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                advance();
            } else if (c == '-' && peek(1) == '-') {
                // A line comment stops before its newline, and the next loop pass consumes that
                // newline as a blank.
                while (i_ < s_.size() && s_[i_] != '\n')
                    advance();
            } else if (c == '/' && peek(1) == '*') {
                SourcePos start = pos_;
                advance();
                advance();
                bool closed = false;
                while (i_ < s_.size()) {
                    if (peek() == '*' && peek(1) == '/') {
                        advance();
                        advance();
                        closed = true;
                        break;
                    }
                    advance();
                }
                // An unclosed block comment has already swallowed the rest of the text. The
                // Illegal token is placed at the comment's opening, and run then appends End.
                if (!closed) {
                    Token t;
                    t.kind = TokenKind::Illegal;
                    t.text = "/*";
                    t.pos = start;
                    out.push_back(std::move(t));
                }
            } else {
                return;
            }
        }
    }

    void scanOne(Token &t)
    {
        unsigned char c = peek();
        size_t start = i_;
        // The N and Q prefixes are tested before identifiers; otherwise q'x' would scan as the
        // identifier Q followed by a string.
        if ((c == 'N' || c == 'n') && peek(1) == '\'') {
            advance();  // national text literal: the same as a plain one here
            scanString(t);
            return;
        }
        if ((c == 'N' || c == 'n') && (peek(1) == 'Q' || peek(1) == 'q') && peek(2) == '\'') {
            // Skips the N only, because scanAlternativeQuoted consumes the q and the quote itself.
            advance();
            scanAlternativeQuoted(t);
            return;
        }
        if ((c == 'Q' || c == 'q') && peek(1) == '\'') {
            scanAlternativeQuoted(t);
            return;
        }
        if (isIdentStart(c)) {
            while (i_ < s_.size() && isIdentPart(peek()))
                advance();
            t.kind = TokenKind::Identifier;
            t.text = asciiUpper(s_.substr(start, i_ - start));
            return;
        }
        // A number is digits, an optional fraction and an optional exponent. Its text is kept
        // exactly as written; nothing is converted here.
        if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
            while (isDigit(peek()))
                advance();
            // The point is left as a symbol when another point follows, so "1..2" gives 1, '.',
            // '.', 2 rather than a number "1.".
            if (peek() == '.' && peek(1) != '.') {
                advance();
                while (isDigit(peek()))
                    advance();
            }
            // The exponent is taken only when digits follow the e (after an optional sign), so
            // "1e" scans as the number 1 followed by the identifier E.
            if ((peek() == 'e' || peek() == 'E')
                && (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
                advance();
                if (peek() == '+' || peek() == '-')
                    advance();
                while (isDigit(peek()))
                    advance();
            }
            t.kind = TokenKind::Number;
            t.text = std::string(s_.substr(start, i_ - start));
            return;
        }
        if (c == '\'') {
            scanString(t);
            return;
        }
        if (c == '"') {
            std::string text;
            if (!scanQuoted('"', text)) {
                t.kind = TokenKind::Illegal;
                t.text = "\"";
                return;
            }
            // "" has no name in it, so it becomes Illegal with the text "" and the parser reports
            // it there.
            t.kind = text.empty() ? TokenKind::Illegal : TokenKind::QuotedIdentifier;
            t.text = text.empty() ? std::string("\"\"") : text;
            return;
        }
        // A colon must be followed by a letter or digit. ":1" gives a Bind whose text is "1", and
        // a lone ':' falls through to the one-byte Illegal token.
        if (c == ':' && (isIdentStart(peek(1)) || isDigit(peek(1)))) {
            advance();
            size_t nameStart = i_;
            while (i_ < s_.size() && isIdentPart(peek()))
                advance();
            t.kind = TokenKind::Bind;
            t.text = asciiUpper(s_.substr(nameStart, i_ - nameStart));
            return;
        }
        // Two-character operators are tried before single characters so that "<=" is not split
        // into '<' and '='. A lone '!' or '^' ends up Illegal.
        static const char *two[] = {"||", "<>", "!=", "^=", "<=", ">="};
        for (const char *op : two) {
            if (c == static_cast<unsigned char>(op[0]) && peek(1) == static_cast<unsigned char>(op[1])) {
                advance();
                advance();
                t.kind = TokenKind::Symbol;
                t.text = op;
                return;
            }
        }
        if (std::string_view("(),.;+-*/=<>").find(static_cast<char>(c)) != std::string_view::npos) {
            advance();
            t.kind = TokenKind::Symbol;
            t.text = std::string(1, static_cast<char>(c));
            return;
        }
        advance();
        t.kind = TokenKind::Illegal;
        t.text = std::string(s_.substr(start, 1));
    }

    // Reads from an opening quote to its closing one; a doubled quote stands for
    // itself. False when the text ends first (the caller makes an illegal token).
    bool scanQuoted(char quote, std::string &text)
    {
        // Example: 'it''s' yields it's, and the closing quote is consumed.
        advance();  // opening quote
        for (;;) {
            if (i_ >= s_.size())
                return false;
            if (peek() == static_cast<unsigned char>(quote)) {
                advance();
                if (i_ < s_.size() && peek() == static_cast<unsigned char>(quote)) {
                    text += quote;
                    advance();
                    continue;
                }
                return true;
            }
            text += s_[i_];
            advance();
        }
    }

    // Oracle's q'[...]' literal: the text between a delimiter after the
    // quote and its closing match ('[' ']', '{' '}', '(' ')', '<' '>', or the
    // same character) followed by a quote, quotes inside taken as written.
    void scanAlternativeQuoted(Token &t)
    {
        advance();  // q
        advance();  // opening quote
        // The delimiter byte is read before checking, and '\0' stands for end of text. An opening
        // bracket selects its partner from the pairs string; any other character, including a
        // closing bracket, closes itself.
        const char open = i_ < s_.size() ? s_[i_] : '\0';
        const std::string_view pairs("[]{}()<>");
        const std::size_t pair = pairs.find(open);
        const char close = pair != std::string_view::npos && pair % 2 == 0 ? pairs[pair + 1] : open;
        // A blank or missing delimiter gives Illegal "q'" with the q and quote already consumed.
        if (open == '\0' || open == ' ' || open == '\t' || open == '\n' || open == '\r') {
            t.kind = TokenKind::Illegal;
            t.text = "q'";
            return;
        }
        advance();
        std::string text;
        while (i_ < s_.size()) {
            // Only the closing delimiter followed by a quote ends the literal. So q'[a]b]' gives
            // a]b, since the first ']' is followed by b.
            if (s_[i_] == close && i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
                advance();
                advance();
                t.kind = TokenKind::String;
                t.text = std::move(text);
                return;
            }
            text += s_[i_];
            advance();
        }
        // With no closing delimiter-and-quote pair, the rest of the text has been consumed into an
        // Illegal token.
        t.kind = TokenKind::Illegal;
        t.text = "q'";
    }

    void scanString(Token &t)
    {
        std::string text;
        if (!scanQuoted('\'', text)) {
            t.kind = TokenKind::Illegal;
            t.text = "'";
            return;
        }
        t.kind = TokenKind::String;
        t.text = std::move(text);
    }

    std::string_view s_;
    size_t i_ = 0;
    SourcePos pos_;
};

}  // namespace

bool isReservedWord(std::string_view upperWord)
{
    // Expects a word already upper-cased: "from" is not found, "FROM" is.
    return kReserved.count(upperWord) > 0;
}

std::vector<Token> tokenize(std::string_view text)
{
    // The scanner holds only a view of the text, which lives for this call.
    return Scanner(text).run();
}

}  // namespace oracle_sql
