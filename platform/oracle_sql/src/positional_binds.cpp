/*
 * Rewrites SQL text so that every bind becomes a bare "?", recording in params the name for each
 * "?" in order. toPositionalBinds finds Oracle's :name binds through the tokenizer. Each
 * occurrence yields its own "?" and its own params entry, even when a name repeats.
 * numberedToPositional scans text for ?N markers by hand, copying quoted runs and comments
 * unchanged, and maps each N to names[N - 1].
 */
#include "oracle_sql/positional_binds.h"

#include "tokenizer.h"

namespace oracle_sql {

namespace {

// Byte offset where each line of text starts (line 1 at index 0).
std::vector<std::size_t> lineStarts(std::string_view text)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            starts.push_back(i + 1);
    return starts;
}

}  // namespace

PositionalStatement toPositionalBinds(std::string_view oracleText)
{
    PositionalStatement out;
    out.sql.reserve(oracleText.size());
    const std::vector<std::size_t> starts = lineStarts(oracleText);
    std::size_t copied = 0;
    for (const Token &t : tokenize(oracleText)) {
        if (t.kind != TokenKind::Bind)
            continue;
        // ':' then the name as written: upper-casing keeps its length.
        const std::size_t at = starts[std::size_t(t.pos.line - 1)] + std::size_t(t.pos.column - 1);
        out.sql.append(oracleText.substr(copied, at - copied));
        out.sql.push_back('?');
        out.params.push_back(t.text);
        copied = at + 1 + t.text.size();
    }
    out.sql.append(oracleText.substr(copied));
    return out;
}

}  // namespace oracle_sql

namespace oracle_sql {

namespace {

// Where the quoted run or comment that starts at i ends (one past it), or i
// when none starts there.
std::size_t skipQuotedOrComment(std::string_view text, std::size_t i)
{
    const char c = text[i];
    auto until = [&](std::string_view end, std::size_t from) {
        const std::size_t at = text.find(end, from);
        return at == std::string_view::npos ? text.size() : at + end.size();
    };
    if (c == '\'' || c == '"' || c == '`') {
        // A doubled quote inside stands for itself: the run goes on.
        std::size_t j = i + 1;
        for (;;) {
            // After a closing quote, the same quote right behind it means a doubled quote, so
            // 'it''s' is one run. An unclosed run extends to the end of the text.
            j = until(std::string_view(&c, 1), j);
            if (j >= text.size() || text[j] != c)
                return j;
            ++j;
        }
    }
    if (c == '[')
        return until("]", i + 1);
    if (c == '-' && i + 1 < text.size() && text[i + 1] == '-')
        return until("\n", i + 2);
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*')
        return until("*/", i + 2);
    return i;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

PositionalStatement numberedToPositional(std::string_view sqliteText, const std::vector<std::string> &names)
{
    PositionalStatement out;
    out.sql.reserve(sqliteText.size());
    std::size_t i = 0;
    while (i < sqliteText.size()) {
        if (const std::size_t end = skipQuotedOrComment(sqliteText, i); end != i) {
            out.sql.append(sqliteText.substr(i, end - i));
            i = end;
            continue;
        }
        // A "?" not followed by a digit is copied as it stands.
        if (sqliteText[i] != '?' || i + 1 >= sqliteText.size() || !isDigit(sqliteText[i + 1])) {
            out.sql.push_back(sqliteText[i++]);
            continue;
        }
        std::size_t n = 0;
        for (++i; i < sqliteText.size() && isDigit(sqliteText[i]); ++i)
            n = n * 10 + std::size_t(sqliteText[i] - '0');
        out.sql.push_back('?');
        // N outside 1..names.size(), ?0 included, is recorded as its digits. With names {A, B}, ?2
        // records "B" and ?5 records "5".
        out.params.push_back(n >= 1 && n <= names.size() ? names[n - 1] : std::to_string(n));
    }
    return out;
}

}  // namespace oracle_sql
