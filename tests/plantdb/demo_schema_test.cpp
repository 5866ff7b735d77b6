// The plant schema: runs on SQLite, declares Oracle types, holds every column the
// report's statements read, and its staging table is private to each connection.
#include "plantdb/schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

struct Closer {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, Closer>;

Db open(const std::string &path = ":memory:")
{
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    return Db(db);
}

void exec(sqlite3 *db, const std::string &sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    const std::string message = err ? err : "";
    sqlite3_free(err);
    ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql;
}

std::vector<std::vector<std::string>> rows(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(
        db) << "\n" << sql;
    std::vector<std::vector<std::string>> out;
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto *t = sqlite3_column_text(stmt, i);
            row.emplace_back(t ? reinterpret_cast<const char *>(t) : "<null>");
        }
        out.push_back(row);
    }
    sqlite3_finalize(stmt);
    return out;
}

// USER() as the server installs it, answering with a fixed login.
void installUser(sqlite3 *db, const char *login)
{
    sqlite3_create_function(
        db, "USER", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, const_cast<char *>(login),
        [](sqlite3_context *ctx, int, sqlite3_value **) {
            sqlite3_result_text(ctx, static_cast<const char *>(sqlite3_user_data(ctx)), -1, SQLITE_STATIC);
        },
        nullptr, nullptr);
}

Db createdSchema()
{
    Db db = open();
    plantdb::schema::create(db.get());
    return db;
}

TEST(PlantSchema, CreatesAndMarksThePlantDatabase)
{
    Db db = createdSchema();
    EXPECT_EQ(rows(db.get(), "PRAGMA application_id")[0][0], std::to_string(plantdb::schema::kApplicationId));
    EXPECT_EQ(rows(db.get(), "PRAGMA user_version")[0][0], std::to_string(plantdb::schema::kSchemaVersion));
    EXPECT_TRUE(rows(db.get(), "PRAGMA foreign_key_check").empty());
}

TEST(PlantSchema, CreateOnANonEmptyDatabaseFailsWithSqliteMessageAndLeavesItUnchanged)
{
    Db db = createdSchema();
    try {
        plantdb::schema::create(db.get());
        FAIL() << "a second create must fail";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("already exists"), std::string::npos) << e.what();
    }
    EXPECT_EQ(
        rows(db.get(), "SELECT count(*) FROM sqlite_master WHERE name = 'quelm_pcp__tabela_pcp'")[0][0], "1");
}

// Every table and column the report's statements, pick lists and session
// routines name, by the Oracle name they use.
const std::map<std::string, std::vector<std::string>> kReadByTheReport = {
    {"QUELM_FIS.EMPRESA", {"CODIGO_EMPRESA", "LOGOTIPO", "SIF", "CIDADE", "UF"}},
    {"QUELM_FIS.PAIS", {"ID_PAIS", "DESCRICAO"}},
    {"QUELM_MAT.MATERIAL", {"CODIGO_MATERIAL"}},
    {"QUELM_PCP.LINHA_PRODUCAO",
        {"ID_LINHA_PRODUCAO", "DESCRICAO", "ATIVA", "CODIGO_EMPRESA", "TIPO_PROCESSO", "SIF",
            "LOCAL_PRODUCAO"}},
    {"QUELM_PCP.TABELA_PCP",
        {"ID_TABELA_PCP", "DESCRICAO", "ORIGEM", "DATA_PROGRAMACAO", "ID_LINHA_PRODUCAO", "ID_FAMILIA"}},
    {"QUELM_PCP.ITEM_TABELA_PCP",
        {"ID_ITEM_TABELA_PCP", "ID_TABELA_PCP", "ID_ORDEM_VENDA", "SEQUENCIAL_PRODUTO", "RASTREABILIDADE",
            "CODIGO_EMPRESA", "DATA_ABATE", "DATA_PRODUCAO"}},
    {"QUELM_PCP.LOTE_ENTRADA",
        {"ID_LOTE_ENTRADA", "ID_TABELA_PCP", "ID_ITEM_TABELA_PCP", "ID_LINHA_PRODUCAO", "SEQUENCIAL_PRODUTO",
            "QUANTIDADE", "PESO", "DATA_PRODUCAO", "DATA_ABATE", "ID_ITEM_LOTE_DEVOLUCAO",
            "ID_ITEM_RECEPCAO_PRODUTO", "CODIGO_SIF", "PROCEDENCIA", "ESPECIE_MOVIMENTO"}},
    {"QUELM_PCP.QUARTEIO", {"ID_QUARTEIO", "ID_LOTE_ENTRADA", "BANDA"}},
    {"QUELM_PCP.ORDEM_PRODUCAO",
        {"ID_ORDEM_PRODUCAO", "ID_TABELA_PCP", "ID_PROCEDENCIA", "NUMERO_CERTIFICADO", "SIF", "DATA"}},
    {"QUELM_PCP.PROCEDENCIA", {"ID_PROCEDENCIA", "DESCRICAO"}},
    {"QUELM_PCP.FAMILIA", {"ID_FAMILIA", "REFERENCIA_RASTREABILIDADE"}},
    {"QUELM_PCP.GRUPO", {"ID_GRUPO", "ID_FAMILIA"}},
    {"QUELM_PCP.FAMILIA_MATERIA_PRIMA", {"CODIGO_MATERIAL", "ID_FAMILIA"}},
    {"QUELM_PCP.GRUPO_MATERIA_PRIMA", {"SEQUENCIAL_PRODUTO", "ID_GRUPO"}},
    {"QUELM_PCP.LOTE_SEPARACAO", {"ID_LOTE_SEPARACAO"}},
    {"QUELM_PCP.PRE_ETIQUETA", {"ID_PRE_ETIQUETA", "ID_LOTE_SEPARACAO"}},
    {"QUELM_PCP.PRODUCAO_AUTOMATICA", {"ID_PRE_ETIQUETA", "ID_LOTE_ENTRADA"}},
    {"QUELM_PCP.RECEPCAO_ITEM_RASTREADO",
        {"ID_RECEPCAO_ITEM_RASTREADO", "ID_RECEPCAO_PRODUTO", "SIF", "MATURACAO_SANITARIA"}},
    {"QUELM_PEC.PESAGEM_DESOSSA",
        {"ID_PESAGEM_DESOSSA", "PESO", "DATA_MOVIMENTO", "ID_LOTE_ENTRADA", "ID_REGISTRO_ABATE",
            "SEQUENCIAL_PRODUTO", "ID_ORDEM_PRODUCAO"}},
    {"QUELM_PEC.REGISTRO_ABATE",
        {"ID_REGISTRO_ABATE", "DATA_ABATE", "SEQUENCIA_ABATE", "ID_LOTE_ABATE", "PROCEDENCIA_FINAL",
            "PROCEDENCIA_FINAL_B"}},
    {"QUELM_PEC.LOTE_ABATE", {"ID_LOTE_ABATE", "ID_DESTINO_ABATE"}},
    {"QUELM_PEC.HISTORICO_ABERTURA_CAMARA", {"ID_HISTORICO_ABERTURA_CAMARA", "MATURACAO"}},
    {"QUELM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM",
        {"ID_HISTORICO_ABERTURA_CAMARA", "ID_REGISTRO_ABATE", "BANDA"}},
    {"QUELM_PEC.DESTINO_ABATE",
        {"ID_DESTINO_ABATE", "SIGLA", "DESCRICAO", "ATIVO", "TIPO_DESTINO", "PRIORIDADE",
            "CLASSIFICADO_ABATE", "CLASSIFICACAO_RASTREABILIDADE"}},
    {"QUELM_PEC.PARAMETROS", {"CODIGO_EMPRESA", "DATA_EMISSAO_RELATORIO", "UTILIZA_DESCLASSIFICACAO_BANDA"}},
    {"QUELM_VEN.PRODUTO",
        {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "ID_GRUPO", "ID_TIPO_CONSERVACAO",
            "CODIGO_MATERIAL"}},
    {"QUELM_VEN.TIPO_CONSERVACAO", {"ID_TIPO_CONSERVACAO", "DESCRICAO"}},
    {"QUELM_VEN.ORDEM_VENDA", {"ID_ORDEM_VENDA", "ID_DESTINO_ABATE", "PAIS_DESTINO"}},
    {"QUELM_VEN.RECEPCAO_PRODUTO", {"ID_RECEPCAO_PRODUTO", "ID_DESTINO_ABATE"}},
    {"QUELM_VEN.ITEM_RECEPCAO_PRODUTO", {"ID_ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_ITEM_RASTREADO", "SIF"}},
};

std::map<std::string, std::string> declaredColumns(sqlite3 *db, const std::string &table)
{
    std::map<std::string, std::string> columns;
    for (const auto &row : rows(db, "SELECT name, type FROM pragma_table_info('" + table + "')"))
        columns[row[0]] = row[1];
    return columns;
}

TEST(PlantSchema, HoldsEveryColumnTheReportReads)
{
    Db db = createdSchema();
    for (const auto &[oracleName, columns] : kReadByTheReport) {
        const auto dot = oracleName.find('.');
        const std::string table
            = plantdb::schema::sqliteName(oracleName.substr(0, dot), oracleName.substr(dot + 1));
        const auto declared = declaredColumns(db.get(), table);
        ASSERT_FALSE(declared.empty()) << oracleName << " as " << table;
        for (const std::string &column : columns)
            EXPECT_TRUE(declared.count(column)) << oracleName << "." << column;
    }
}

TEST(PlantSchema, DeclaresOracleTypesWithUpperCaseColumns)
{
    Db db = createdSchema();
    const std::regex oracleType(R"(NUMBER(\(\d+(,\d+)?\))?|VARCHAR2\(\d+\)|DATE|BLOB)");
    const auto tables = rows(
        db.get(), "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name LIKE 'quelm%'");
    // and the returns, which no statement joins, and the permitted companies
    EXPECT_EQ(tables.size(), kReadByTheReport.size() + 2);
    for (const auto &t : tables) {
        for (const auto &[column, type] : declaredColumns(db.get(), t[0])) {
            EXPECT_TRUE(std::regex_match(type, oracleType)) << t[0] << "." << column << " " << type;
            EXPECT_EQ(column, QString::fromStdString(column).toUpper().toStdString()) << t[0];
        }
    }
}

// The report's statement that aliases both PROCEDENCIA and PARAMETROS as PR
// resolves each column in the one table that has it.
TEST(PlantSchema, SharedAliasColumnsBelongToOneTableEach)
{
    Db db = createdSchema();
    const auto procedencia = declaredColumns(db.get(), "quelm_pcp__procedencia");
    const auto parametros = declaredColumns(db.get(), "quelm_pec__parametros");
    for (const auto &[column, type] : procedencia)
        EXPECT_FALSE(parametros.count(column)) << column;
}

TEST(PlantSchema, MapsOracleNamesToSqliteNames)
{
    using plantdb::schema::sqliteName;
    EXPECT_EQ(sqliteName("QUELM_PCP", "TABELA_PCP"), "quelm_pcp__tabela_pcp");
    EXPECT_EQ(sqliteName("quelm_pec", "Pesagem_Desossa"), "quelm_pec__pesagem_desossa");
    EXPECT_EQ(sqliteName("QUELM", "CLAUSULA_IN"), "temp.quelm__clausula_in");
    EXPECT_EQ(sqliteName("", "DUAL"), "");
}

TEST(PlantSchema, PermittedCompaniesFollowTheConnectedLogin)
{
    Db db = createdSchema();
    exec(db.get(),
        "INSERT INTO quelm_fis__empresa (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'A'), (2, 'B'), (3, 'C');"
        "INSERT INTO sys__users VALUES ('ANA', 'h'), ('BRUNO', 'h');"
        "INSERT INTO sys__user_companies VALUES ('ANA', 1), ('ANA', 3), ('BRUNO', 2);");
    installUser(db.get(), "ANA");
    EXPECT_EQ(rows(db.get(), "SELECT CODIGO_EMPRESA FROM quelm__empresas_permitidas ORDER BY 1"),
        (std::vector<std::vector<std::string>>{{"1"}, {"3"}}));
    EXPECT_EQ(declaredColumns(db.get(), "quelm__empresas_permitidas"),
        (std::map<std::string, std::string>{{"CODIGO_EMPRESA", "NUMBER(10)"}}));
    installUser(db.get(), "CARLA");
    EXPECT_TRUE(rows(db.get(), "SELECT * FROM quelm__empresas_permitidas").empty());
}

TEST(PlantSchema, StagingRowsArePrivateToEachConnectionAndSurviveCommits)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("plant.db")).toStdString();
    {
        Db creator = open(path);
        plantdb::schema::create(creator.get());
    }
    Db first = open(path), second = open(path);
    for (sqlite3 *db : {first.get(), second.get()}) {
        exec(db, std::string(plantdb::schema::stagingTableDdl()));
        exec(db, std::string(plantdb::schema::stagingTableDdl()));  // again: no error
    }
    exec(first.get(), "INSERT INTO temp.quelm__clausula_in (CHAVE, NUMERO) VALUES (1, 1001)");
    exec(second.get(), "INSERT INTO temp.quelm__clausula_in (CHAVE, CARACTER) VALUES (3, 'MI')");
    EXPECT_EQ(rows(first.get(), "SELECT CHAVE, NUMERO, CARACTER FROM temp.quelm__clausula_in"),
        (std::vector<std::vector<std::string>>{{"1", "1001", "<null>"}}));
    EXPECT_EQ(rows(second.get(), "SELECT CHAVE, NUMERO, CARACTER FROM temp.quelm__clausula_in"),
        (std::vector<std::vector<std::string>>{{"3", "<null>", "MI"}}));
    // Nothing of the staging table reaches the file.
    EXPECT_TRUE(
        rows(first.get(), "SELECT name FROM main.sqlite_master WHERE name LIKE '%clausula%'").empty());
    const auto declared
        = rows(first.get(), "SELECT name, type FROM temp.pragma_table_info('quelm__clausula_in')");
    EXPECT_EQ(declared,
        (std::vector<std::vector<std::string>>{{"CHAVE", "NUMBER(10)"}, {"NUMERO", "NUMBER"},
            {"CARACTER", "VARCHAR2(4000)"}, {"DATA", "DATE"}}));
}

}  // namespace
