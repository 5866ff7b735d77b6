/*
 * Builds the test database for the dialect translator. FixtureCatalog turns each kTables
 * definition into a TableInfo with a SQLite table name and parsed columns, and knows a fixed set
 * of routine names. FixtureDb opens an in-memory SQLite connection, pins the session clock,
 * installs the Oracle functions, creates one empty table per catalog entry and registers fake
 * routines under their dotted Oracle names. query, execute, sqlOf, planOf and columnsOf all pass
 * Oracle text through the Translator first; query and execute then bind the named Params in the
 * order the translation lists them and run the result through runSql, which renders each row as
 * one '|'-joined string. FixtureDb keeps only a reference to its catalog, so the catalog must
 * outlive it, and tables added to the catalog after construction do not exist in its SQLite
 * database.
 */
#include "fixture.h"
#include "fixture_tables.h"

#include <ctime>
#include <charconv>
#include <stdexcept>

namespace oracle_sql::testing {

namespace {

// ASCII-only lowering: bytes outside 'A'..'Z', UTF-8 sequences included, pass through unchanged;
// it builds the SQLite table names.
std::string lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Copies the view, then uppercases ASCII letters only; catalog lookups compare these results with
// the upper-case names the catalog keeps.
std::string upper(std::string_view in)
{
    std::string s(in);
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Splits "A NUMBER(10,2), B DATE" on the commas outside parentheses.
std::vector<ColumnInfo> parseColumns(const std::string &def)
{
    std::vector<ColumnInfo> out;
    std::string cur;
    // depth counts open parentheses, so the comma inside NUMBER(10,2) stays part of the type
    // instead of ending a column.
    int depth = 0;
    // Turns the text gathered since the last top-level comma into one column: leading spaces are
    // skipped, the name runs up to the next space and the type is everything after that one space,
    // so " B DATE" gives name "B" and type "DATE".
    auto flush = [&] {
        size_t b = cur.find_first_not_of(' ');
        size_t sp = cur.find(' ', b);
        out.push_back({cur.substr(b, sp - b), cur.substr(sp + 1)});
        cur.clear();
    };
    for (char c : def) {
        if (c == '(')
            ++depth;
        if (c == ')')
            --depth;
        // Only a comma at depth 0 ends a column and is dropped; every other character, parentheses
        // included, is kept.
        if (c == ',' && depth == 0)
            flush();
        else
            cur += c;
    }
    // The last column has no trailing comma, so it is flushed after the loop; "A NUMBER(10,2), B
    // DATE" yields {A, NUMBER(10,2)} and {B, DATE}.
    flush();
    return out;
}

// Binds one Value at 1-based position i by its alternative: integer, real, text, or NULL for
// std::monostate. SQLITE_TRANSIENT makes SQLite copy the text during the call, so the string need
// not outlive the statement.
void bindValue(sqlite3_stmt *st, int i, const Value &v)
{
    if (std::holds_alternative<long long>(v))
        sqlite3_bind_int64(st, i, std::get<long long>(v));
    else if (std::holds_alternative<double>(v))
        sqlite3_bind_double(st, i, std::get<double>(v));
    else if (std::holds_alternative<std::string>(v))
        sqlite3_bind_text(st, i, std::get<std::string>(v).c_str(), -1, SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(st, i);
}

// Fake FORMATA routine: "RAST" followed by "/" and each argument's text cut to its first 10
// characters, "~" for a NULL argument; arguments ('ABC', NULL, '12345678901234') give
// "RAST/ABC/~/1234567890". It is registered with exactly three arguments.
void fakeFormata(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    std::string out = "RAST";
    for (int i = 0; i < argc; ++i) {
        const unsigned char *t = sqlite3_value_text(argv[i]);
        out += "/" + (t ? std::string(reinterpret_cast<const char *>(t)).substr(0, 10) : std::string("~"));
    }
    sqlite3_result_text(ctx, out.c_str(), -1, SQLITE_TRANSIENT);
}

// Fake REFORMATA routine: reads only the second of its two arguments and returns "REF/" plus its
// text, or "REF/~" when it is NULL.
void fakeReformata(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const unsigned char *t = sqlite3_value_text(argv[1]);
    std::string out = "REF/" + std::string(t ? reinterpret_cast<const char *>(t) : "~");
    sqlite3_result_text(ctx, out.c_str(), -1, SQLITE_TRANSIENT);
}

// The FixtureDb is the function's user data (registered with this), so GET_EMPRESA returns
// whatever the public empresa field holds, as last stored by SET_EMPRESA or by a test.
void fakeGetEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int(ctx, static_cast<FixtureDb *>(sqlite3_user_data(ctx))->empresa);
}

// Stores the argument, read as an int, in FixtureDb::empresa and returns NULL.
void fakeSetEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    static_cast<FixtureDb *>(sqlite3_user_data(ctx))->empresa = sqlite3_value_int(argv[0]);
    sqlite3_result_null(ctx);
}

// Registered with no arguments; switches the session's dateFormat, and the change lasts for the
// rest of the FixtureDb's life.
void fakeSetNls(sqlite3_context *ctx, int, sqlite3_value **)
{
    static_cast<FixtureDb *>(sqlite3_user_data(ctx))->session().dateFormat = "DD/MM/YYYY";
    sqlite3_result_null(ctx);
}

}  // namespace

// Each kTables name is "SCHEMA.NAME"; the SQLite name is both parts lowered and joined by "__", so
// "QUELM_PCP.TABELA_PCP" becomes "quelm_pcp__tabela_pcp", the name plantRows inserts into.
FixtureCatalog::FixtureCatalog()
{
    for (const TableDef &def : kTables) {
        std::string full = def.name;
        size_t dot = full.find('.');
        TableInfo t;
        t.schema = full.substr(0, dot);
        t.name = full.substr(dot + 1);
        t.sqliteName = lower(t.schema) + "__" + lower(t.name);
        // This one table gets a "temp." prefix, so the CREATE TABLE in FixtureDb puts it in the
        // connection's temp schema.
        if (full == "QUELM.CLAUSULA_IN")
            t.sqliteName = "temp.quelm__clausula_in";
        t.columns = parseColumns(def.columns);
        tables_.push_back(std::move(t));
    }
    // Stored in upper case because hasRoutine uppercases its argument before the lookup; the same
    // five names are registered as SQLite functions by FixtureDb.
    routines_ = {"QUELM.PKG_QUELM.GET_EMPRESA", "QUELM.PKG_QUELM.SET_EMPRESA", "QUELM.SET_NLS_PARAMETERS",
        "QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE",
        "QUELM_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE"};
}

// Case-insensitive linear search; an empty schema means "QUELM". The first match wins, so a table
// added later under an existing schema and name is never found.
const TableInfo *FixtureCatalog::findTable(std::string_view schema, std::string_view name) const
{
    const std::string s = upper(schema), n = upper(name);
    for (const TableInfo &t : tables_)
        if (t.name == n && (s.empty() ? t.schema == "QUELM" : t.schema == s))
            return &t;
    return nullptr;
}

bool FixtureCatalog::hasRoutine(std::string_view qualifiedName) const
{
    return routines_.count(upper(qualifiedName)) > 0;
}

// Members initialise in declaration order (catalog_, session_, translator_, db_), and translator_
// is handed the catalog. Throws when the in-memory database cannot be opened.
FixtureDb::FixtureDb(const FixtureCatalog &catalog) : catalog_(catalog), translator_(catalog)
{
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
        throw std::runtime_error("sqlite3_open");
    session_.user = "OPERADOR";
    // A fixed server clock: 2024-03-15 14:30:05 local time.
    std::tm tm{};
    // std::tm counts years from 1900 and months from zero. With tm_isdst = -1 mktime decides
    // daylight saving itself, and it reads the fields as local time, so the resulting instant
    // depends on the machine's time zone.
    tm.tm_year = 124;
    tm.tm_mon = 2;
    tm.tm_mday = 15;
    tm.tm_hour = 14;
    tm.tm_min = 30;
    tm.tm_sec = 5;
    tm.tm_isdst = -1;
    auto fixed = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    // The clock returns this one instant on every call, so every value derived from the current
    // time is the same in every run.
    session_.clock = [fixed] { return fixed; };
    // The Oracle functions receive the address of session_, so later changes to it (the user, the
    // clock, fakeSetNls's date format) are reachable through that pointer.
    installFunctions(db_, &session_);
    // One empty table per catalog entry, built at construction time, e.g. "CREATE TABLE quelm__r0
    // (A NUMBER(2), B NUMBER(2))"; SQLite derives each column's affinity from the declared type
    // text.
    for (const TableInfo &t : catalog_.tables()) {
        std::string ddl = "CREATE TABLE " + t.sqliteName + " (";
        for (size_t i = 0; i < t.columns.size(); ++i)
            ddl += (i ? ", " : "") + t.columns[i].name + " " + t.columns[i].declaredType;
        exec(ddl + ")");
    }
    // Each fake routine is registered under its full dotted name, with a fixed argument count and
    // this FixtureDb as user data.
    sqlite3_create_function_v2(db_, "QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE", 3, SQLITE_UTF8,
        this, fakeFormata, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "QUELM_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE", 2, SQLITE_UTF8,
        this, fakeReformata, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        db_, "QUELM.PKG_QUELM.GET_EMPRESA", 0, SQLITE_UTF8, this, fakeGetEmpresa, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        db_, "QUELM.PKG_QUELM.SET_EMPRESA", 1, SQLITE_UTF8, this, fakeSetEmpresa, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        db_, "QUELM.SET_NLS_PARAMETERS", 0, SQLITE_UTF8, this, fakeSetNls, nullptr, nullptr, nullptr);
}

FixtureDb::~FixtureDb()
{
    sqlite3_close(db_);
}

// sqlite3_exec runs every semicolon-separated statement in sql, which loadPlant's many INSERTs
// need; on failure SQLite's message is freed and rethrown with the whole SQL text appended.
void FixtureDb::exec(const std::string &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(msg + " in: " + sql);
    }
}

// Unlike exec, prepares only the first statement in sql, and binds positionally: binds[0] goes to
// parameter 1.
Rows runSql(sqlite3 *db, const std::string &sql, const std::vector<Value> &binds)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + "\n" + sql);
    // The unique_ptr finalizes the statement on every way out, including the throws below.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> st(raw, sqlite3_finalize);
    for (size_t i = 0; i < binds.size(); ++i)
        bindValue(st.get(), static_cast<int>(i + 1), binds[i]);
    Rows rows;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(st.get()); ++c) {
            if (c)
                row += '|';
            switch (sqlite3_column_type(st.get(), c)) {
            // NULL is rendered "~", the mark the fake routines and the reference evaluator also
            // use.
            case SQLITE_NULL:
                row += "~";
                break;
            case SQLITE_INTEGER:
                row += std::to_string(sqlite3_column_int64(st.get(), c));
                break;
            // Example: 40.5 becomes "40.5r" and 1234567.0 becomes "1.23457e+06r".
            case SQLITE_FLOAT: {
                // Six significant digits, as %g writes them but in the C form
                // whatever the locale; 'r' marks a REAL.
                char text[32];
                const auto written = std::to_chars(text, text + sizeof text,
                    sqlite3_column_double(st.get(), c), std::chars_format::general, 6);
                row += std::string(text, written.ptr) + "r";
                break;
            }
            default:
                row += reinterpret_cast<const char *>(sqlite3_column_text(st.get(), c));
            }
        }
        rows.push_back(row);
    }
    // Any step result other than SQLITE_DONE also ends the loop; throwing here keeps an error from
    // passing as a shorter result.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    return rows;
}

namespace {

// Builds positional binds in the order t.params lists names, one value per entry, so a name listed
// twice is bound twice; Params the translation does not use are ignored, and a missing one throws.
std::vector<Value> bindsFor(const Translation &t, const Params &params)
{
    std::vector<Value> binds;
    for (const std::string &name : t.params) {
        auto it = params.find(name);
        if (it == params.end())
            throw std::runtime_error("parâmetro sem valor: " + name);
        binds.push_back(it->second);
    }
    return binds;
}

// The parameters bound to numbers, as the data layer tells the translator.
std::vector<std::string> numberBinds(const Params &params)
{
    std::vector<std::string> names;
    // Params is a std::map, so the names come out sorted; std::monostate and string values are
    // left out.
    for (const auto &[name, value] : params)
        if (std::holds_alternative<long long>(value) || std::holds_alternative<double>(value))
            names.push_back(name);
    return names;
}

}  // namespace

Rows FixtureDb::query(const std::string &oracle, const Params &params)
{
    auto t = translator_.translate(oracle, numberBinds(params));
    return runSql(db_, t->sql, bindsFor(*t, params));
}

// sqlite3_changes reports the rows changed by the most recently completed INSERT, UPDATE or DELETE
// on the connection, so a statement that changes nothing may return an earlier statement's count.
int FixtureDb::execute(const std::string &oracle, const Params &params)
{
    auto t = translator_.translate(oracle, numberBinds(params));
    runSql(db_, t->sql, bindsFor(*t, params));
    return sqlite3_changes(db_);
}

// Calls translate without a list of numeric parameters, unlike query and execute.
std::string FixtureDb::sqlOf(const std::string &oracle)
{
    return translator_.translate(oracle)->sql;
}

Rows FixtureDb::planOf(const std::string &oracle)
{
    const auto t = translator_.translate(oracle);
    // One NULL per translated parameter, so the statement prepares and binds without real values.
    const std::vector<Value> nulls(t->params.size());
    Rows steps;
    // EXPLAIN QUERY PLAN gives id|parent|notused|detail: only the detail speaks.
    for (const std::string &row : runSql(db_, "EXPLAIN QUERY PLAN " + t->sql, nulls))
        steps.push_back(row.substr(row.find('|', row.find('|', row.find('|') + 1) + 1) + 1));
    return steps;
}

std::vector<std::string> FixtureDb::columnsOf(const std::string &oracle)
{
    // Reads the names from the translation; nothing is run.
    return translator_.translate(oracle)->columns;
}

}  // namespace oracle_sql::testing

namespace oracle_sql::testing {

// Company 1 runs deboning lines 10 (own inspection number and site) and 11;
// order 100 has output lots of two items (one sold to China, one without a
// destination), order 101 one lot on line 11, order 103 weighings and no lot.
const char *plantRows()
{
    // One raw string of INSERT statements that exec runs in a single call. No column lists are
    // given, so each VALUES tuple must match its table's column count and kTables column order.
    return R"SQL(
INSERT INTO quelm_fis__empresa VALUES (1, 'Goiânia', 'GO', 100, NULL), (2, 'Campo Grande', 'MS', 200, X'424D00');
INSERT INTO quelm_fis__pais VALUES (1, 'CHINA');
INSERT INTO quelm__empresas_permitidas VALUES (1);
INSERT INTO quelm_mat__material VALUES (1), (2), (3);
INSERT INTO quelm_ven__tipo_conservacao VALUES (1, 'RESFRIADO'), (2, NULL);
INSERT INTO quelm_pcp__familia VALUES (1, 1), (2, 3), (3, NULL);
INSERT INTO quelm_pcp__grupo VALUES (1, 1), (2, 2), (3, 3);
INSERT INTO quelm_ven__produto VALUES (1, 1001, 'PICANHA', 1, 1, 1), (2, 1002, 'ACÉM', 1, 2, 2), (3, 1003, 'MÚSCULO', 2, 3, 3);
INSERT INTO quelm_pec__destino_abate VALUES
  (1, 'CN', 'CHINA', 2, 'D', 1, 1, 'A'), (2, 'UE', 'UNIÃO EUROPEIA', 1, 'D', 0, 1, 'B'), (3, 'XX', 'OUTRO', 3, 'E', 1, 0, NULL);
INSERT INTO quelm_ven__ordem_venda VALUES (1, 1, 1), (2, NULL, NULL);
INSERT INTO quelm_pcp__linha_producao VALUES
  (10, 'DESOSSA 1', 1, 1, 555, 'SALA A', 'D'), (11, 'DESOSSA 2', 1, 1, NULL, NULL, 'D'), (12, 'ABATE', 1, 1, NULL, NULL, 'M'),
  (13, 'INATIVA', 0, 1, NULL, NULL, 'D'), (20, 'OUTRA EMPRESA', 1, 2, NULL, NULL, 'D');
INSERT INTO quelm_pcp__tabela_pcp VALUES
  (100, 'OP 100', 'P', '2024-03-05 00:00:00', 10, 1), (101, 'OP 101', 'P', '2024-03-20 00:00:00', 11, 2),
  (102, 'OP 102', 'X', '2024-03-10 00:00:00', 10, 1), (103, 'OP 103', 'P', '2024-03-06 00:00:00', 10, 1);
INSERT INTO quelm_pcp__item_tabela_pcp VALUES
  (1000, 100, 1, 1, 1, '2024-03-04 00:00:00', '2024-03-05 00:00:00', NULL),
  (1001, 100, 2, 2, 1, NULL, '2024-03-05 00:00:00', 'R-1001'),
  (1002, 101, 3, NULL, 1, '2024-03-19 00:00:00', '2024-03-20 00:00:00', NULL),
  (1030, 103, 1, NULL, 1, '2024-03-05 00:00:00', '2024-03-06 00:00:00', NULL);
INSERT INTO quelm_pcp__lote_entrada VALUES
  (5000, 100, 1000, 10, 1, 2, 40.5, '2024-03-05 00:00:00', '2024-03-04 00:00:00', NULL, NULL, NULL, NULL, 'ENT'),
  (5001, 100, 1000, 10, 1, 3, 60, '2024-03-05 00:00:00', '2024-03-04 00:00:00', NULL, NULL, NULL, NULL, 'ENT'),
  (5002, 100, 1001, 10, 2, 1, 150, '2024-03-05 00:00:00', '2024-03-03 00:00:00', NULL, NULL, NULL, NULL, 'ENT'),
  (5003, 100, 1001, 10, 2, 1, 10, '2024-03-05 00:00:00', '2024-03-03 00:00:00', 1, NULL, NULL, NULL, 'DEV'),
  (5010, 101, 1002, 11, 3, 4, 20, '2024-03-20 00:00:00', '2024-03-19 00:00:00', NULL, NULL, 321, NULL, 'ENT');
INSERT INTO quelm_pcp__producao_automatica VALUES (5000, 900);
INSERT INTO quelm_pcp__pre_etiqueta VALUES (900, 77);
INSERT INTO quelm_pcp__lote_separacao VALUES (77);
INSERT INTO quelm_pcp__procedencia VALUES (1, 'PRÓPRIA'), (2, 'TERCEIROS');
INSERT INTO quelm_pec__parametros VALUES (1, 1, 1);
INSERT INTO quelm_pcp__ordem_producao VALUES
  (300, 100, 1, 'CERT-A', NULL, '2024-03-05 00:00:00'), (301, 101, 1, 'CERT-B', 777, '2024-03-20 00:00:00'),
  (303, 103, 2, 'CERT-C', NULL, '2024-03-06 00:00:00');
INSERT INTO quelm_pec__lote_abate VALUES (600, 1);
INSERT INTO quelm_pec__registro_abate VALUES
  (400, 600, '2024-03-04 00:00:00', 11, NULL, NULL), (401, 600, '2024-03-03 00:00:00', 12, 2, 1),
  (402, 600, '2024-03-02 00:00:00', 13, NULL, NULL), (403, 600, '2024-03-05 00:00:00', 14, NULL, NULL);
INSERT INTO quelm_pec__historico_abertura_camara VALUES (700, 1), (701, 0), (702, 0);
INSERT INTO quelm_pec__historico_abertura_camara_item VALUES (700, 400, 1), (701, 400, 2), (702, 402, 2);
INSERT INTO quelm_pcp__quarteio VALUES (800, 5000, 1);
INSERT INTO quelm_pcp__familia_materia_prima VALUES (1, 1), (2, 2);
INSERT INTO quelm_pcp__grupo_materia_prima VALUES (1, 1), (2, 2);
INSERT INTO quelm_pec__pesagem_desossa VALUES
  (900, 50.5, '2024-03-05 08:10:00', 5000, 400, 1, 300),
  (901, 49.5, '2024-03-05 08:20:00', 5000, 400, 1, 300),
  (902, 30, '2024-03-05 09:00:00', 5001, 402, 1, 300),
  (903, 12, '2024-03-05 09:30:00', 5001, NULL, 3, 300),
  (904, 45, '2024-03-05 10:00:00', 5000, 401, 1, 300),
  (910, 33, '2024-03-06 07:00:00', 5010, 403, 1, 303);
)SQL";
}

void FixtureDb::loadPlant()
{
    // Adds rows only; the constructor has already created the empty tables.
    exec(plantRows());
}

}  // namespace oracle_sql::testing
