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
