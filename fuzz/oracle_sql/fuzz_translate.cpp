// libFuzzer target for the dialect's front half: any bytes go through the
// tokenizer, the parser and, when they parse, the printer (whose output must
// parse again) and the translator with its resolver, join planner and emitter.
// Errors must be OracleError; anything else (crash, leak, sanitizer report,
// another exception) is a finding.
#include "fixture_tables.h"
#include "parser.h"
#include "tokenizer.h"

#include <oracle_sql/translator.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace oracle_sql;

class FuzzCatalog : public Catalog {
public:
    FuzzCatalog()
    {
        for (const testing::TableDef &def : testing::kTables) {
            std::string full = def.name;
            size_t dot = full.find('.');
            TableInfo t;
            t.schema = full.substr(0, dot);
            t.name = full.substr(dot + 1);
            t.sqliteName = "t_" + t.name;
            std::string cols = def.columns, cur;
            int depth = 0;
            auto flush = [&] {
                size_t b = cur.find_first_not_of(' ');
                size_t sp = cur.find(' ', b);
                t.columns.push_back({cur.substr(b, sp - b), cur.substr(sp + 1)});
                cur.clear();
            };
            for (char c : cols) {
                depth += c == '(' ? 1 : c == ')' ? -1 : 0;
                if (c == ',' && depth == 0)
                    flush();
                else
                    cur += c;
            }
            flush();
            tables_.push_back(std::move(t));
        }
    }
    const TableInfo *findTable(std::string_view schema, std::string_view name) const override
    {
        for (const TableInfo &t : tables_)
            if (t.name == asciiUpper(name) && (schema.empty() || t.schema == asciiUpper(schema)))
                return &t;
        return nullptr;
    }
    bool hasRoutine(std::string_view name) const override
    {
        std::string n = asciiUpper(name);
        return n == "QUELM.PKG_QUELM.GET_EMPRESA" || n == "QUELM.PKG_QUELM.SET_EMPRESA"
            || n == "QUELM.SET_NLS_PARAMETERS" || n == "QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE";
    }

private:
    std::vector<TableInfo> tables_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzCatalog catalog;
    const std::string text(reinterpret_cast<const char *>(data), size);

    std::vector<Token> tokens = tokenize(text);
    if (tokens.empty() || tokens.back().kind != TokenKind::End)
        std::abort();

    std::string printed;
    try {
        printed = parseStatement(text).toString();
    } catch (const OracleError &) {}
    if (!printed.empty()) {
        // What the printer writes is Oracle SQL the parser accepts, and prints the same.
        std::string again = parseStatement(printed).toString();
        if (again != printed)
            std::abort();
    }

    Translator translator(catalog);
    try {
        auto t = translator.translate(text);
        if (t->kind != StatementKind::SetRole && t->sql.empty())
            std::abort();
        if (translator.translate(text) != t && t->kind != StatementKind::SetRole)
            std::abort();  // cached by text
    } catch (const OracleError &) {}
    return 0;
}
