#include "PlantaRelatorio.h"

#include "PlantaTeste.h"

#include <QFile>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace PlantaRelatorio {

namespace {

const char *const kLinhas[] = {
    "INSERT INTO quelm_pcp__linha_producao VALUES (8, 1, 'DESOSSA TESTE', 'D', 1, NULL, NULL)",
    "INSERT INTO quelm_ven__ordem_venda VALUES (9901, 1, '2020-01-01 00:00:00', 'CLIENTE TESTE', 1, 7)",
    // 9001
    "INSERT INTO quelm_pcp__tabela_pcp VALUES (9001, 1, 8, 1, 'TESTE 9001', 'P', '2020-01-15 00:00:00')",
    "INSERT INTO quelm_pcp__item_tabela_pcp VALUES (90001, 9001, 1, 5, NULL, NULL, '2020-01-14 00:00:00', "
    "'2020-01-15 00:00:00', 100)",
    "INSERT INTO quelm_pcp__item_tabela_pcp VALUES (90002, 9001, 1, 8, 9901, NULL, '2020-01-14 00:00:00', "
    "'2020-01-15 00:00:00', 100)",
    "INSERT INTO quelm_pcp__item_tabela_pcp VALUES (90003, 9001, 1, 21, NULL, NULL, '2020-01-14 00:00:00', "
    "'2020-01-15 00:00:00', 100)",
    "INSERT INTO quelm_pcp__lote_entrada VALUES (990001, 1, 8, 9001, 90001, 5, 'PRO', 2, 5.00, '2020-01-15 "
    "00:00:00', '2020-01-14 00:00:00', NULL, NULL, NULL, NULL)",
    "INSERT INTO quelm_pcp__lote_entrada VALUES (990002, 1, 8, 9001, 90001, 5, 'PRO', 3, 7.34, '2020-01-15 "
    "00:00:00', '2020-01-14 00:00:00', NULL, NULL, NULL, NULL)",
    "INSERT INTO quelm_pcp__lote_entrada VALUES (990003, 1, 8, 9001, 90002, 8, 'PRO', 4, 10.20, '2020-01-15 "
    "00:00:00', '2020-01-14 00:00:00', NULL, NULL, NULL, NULL)",
    "INSERT INTO quelm_pcp__lote_entrada VALUES (990004, 1, 8, 9001, 90003, 21, 'PRO', 1, 2.00, '2020-01-15 "
    "00:00:00', '2020-01-14 00:00:00', NULL, NULL, NULL, NULL)",
    "INSERT INTO quelm_pcp__lote_separacao VALUES (99001, 1, 'LOTE SEPARAÇÃO TESTE', '2020-01-15 00:00:00')",
    "INSERT INTO quelm_pcp__pre_etiqueta VALUES (99001, 99001, '2020-01-15 00:00:00')",
    "INSERT INTO quelm_pcp__producao_automatica VALUES (99001, 99001, 990002, '2020-01-15 00:00:00')",
    "INSERT INTO quelm_pcp__lote_entrada VALUES (990011, 1, 3, NULL, NULL, 1, 'PRO', 1, 30.5, '2020-01-14 "
    "00:00:00', '2020-01-14 00:00:00', 1234, NULL, NULL, NULL)",
    "INSERT INTO quelm_pcp__lote_entrada VALUES (990012, 1, 3, NULL, NULL, 1, 'PRO', 1, 29.5, '2020-01-14 "
    "00:00:00', '2020-01-14 00:00:00', 1234, NULL, NULL, NULL)",
    "INSERT INTO quelm_pcp__lote_entrada VALUES (990013, 1, 3, NULL, NULL, 4, 'PRO', NULL, 12.0, '2020-01-14 "
    "00:00:00', '2020-01-14 00:00:00', 1234, NULL, NULL, NULL)",
    "INSERT INTO quelm_pcp__quarteio VALUES (99011, 990011, NULL, 1, '2020-01-14 00:00:00')",
    "INSERT INTO quelm_pcp__quarteio VALUES (99012, 990012, NULL, 2, '2020-01-14 00:00:00')",
    "INSERT INTO quelm_pcp__ordem_producao VALUES (99001, 9001, 1, '2020-01-15 00:00:00', 'CSN 1/2020', "
    "NULL)",
    "INSERT INTO quelm_pec__pesagem_desossa VALUES (990001, 99001, 990011, NULL, 1, '2020-01-15 06:00:00', "
    "30.5)",
    "INSERT INTO quelm_pec__pesagem_desossa VALUES (990002, 99001, 990012, NULL, 1, '2020-01-15 06:01:00', "
    "29.5)",
    "INSERT INTO quelm_pec__pesagem_desossa VALUES (990003, 99001, 990013, NULL, 4, '2020-01-15 06:02:00', "
    "12.0)",
    // 9002
    "INSERT INTO quelm_pcp__tabela_pcp VALUES (9002, 1, 8, 1, 'TESTE 9002', 'P', '2020-01-15 00:00:00')",
    "INSERT INTO quelm_pcp__item_tabela_pcp VALUES (90021, 9002, 1, 5, NULL, NULL, '2020-01-14 00:00:00', "
    "'2020-01-15 00:00:00', 100)",
    "INSERT INTO quelm_pcp__lote_entrada VALUES (990021, 1, 8, 9002, 90021, 5, 'PRO', 0, 3.00, '2020-01-15 "
    "00:00:00', '2020-01-14 00:00:00', NULL, NULL, NULL, NULL)",
    // 9003
    "INSERT INTO quelm_pcp__tabela_pcp VALUES (9003, 1, 8, 3, 'TESTE 9003', 'P', '2020-01-15 00:00:00')",
    "INSERT INTO quelm_pcp__item_tabela_pcp VALUES (90031, 9003, 1, 16, NULL, NULL, '2020-01-14 00:00:00', "
    "'2020-01-15 00:00:00', 100)",
    "INSERT INTO quelm_pcp__lote_entrada VALUES (990031, 1, 3, NULL, NULL, 3, 'PRO', 1, 45.0, '2020-01-14 "
    "00:00:00', '2020-01-14 00:00:00', 1234, 6, NULL, NULL)",
    "INSERT INTO quelm_pcp__ordem_producao VALUES (99003, 9003, 1, '2020-01-15 00:00:00', NULL, NULL)",
    "INSERT INTO quelm_pec__pesagem_desossa VALUES (990031, 99003, 990031, NULL, 3, '2020-01-15 07:00:00', "
    "45.0)",
    // 9004
    "INSERT INTO quelm_pcp__tabela_pcp VALUES (9004, 1, 8, 1, 'TESTE 9004', 'P', '2020-01-15 00:00:00')",
    "INSERT INTO quelm_pcp__item_tabela_pcp VALUES (90041, 9004, 1, 5, NULL, NULL, '2020-01-14 00:00:00', "
    "'2020-01-15 00:00:00', 100)",
    "INSERT INTO quelm_pcp__lote_entrada VALUES (990041, 1, 8, 9004, 90041, 5, 'PRO', 1, 150.50, '2020-01-15 "
    "00:00:00', '2020-01-14 00:00:00', NULL, NULL, NULL, NULL)",
};

}  // namespace

void prepara()
{
    static bool pronta = false;
    if (pronta)
        return;
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(PlantaTeste::compartilhada().banco()).constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open the test plant");
    for (const char *sql : kLinhas) {
        char *erro = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
            const std::string mensagem = std::string(erro ? erro : "?") + " in " + sql;
            sqlite3_free(erro);
            sqlite3_close(db);
            throw std::runtime_error(mensagem);
        }
    }
    sqlite3_close(db);
    pronta = true;
}

}  // namespace PlantaRelatorio
