// A plant whose report rows are written by the test: a database driver that
// answers the report's statements with the rows the test put in, so the band
// logic and the layout are tested on rows chosen for each case. It tells the
// statements apart by what they read (the exits query reads the staged
// orders "filtroOP"; the totalled entries query writes " MATURADO"; both
// entries queries bind ID_TABELA_PCP; the company parameters give
// data_emissao_relatorio; a destination lookup finds the code it asks for),
// answers every other query with no rows, and counts
// the entries queries per order.
#pragma once

#include "db/connection.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

namespace r20test {

struct ExitRow {
    int op = 101;
    QString habilitacao = QStringLiteral("MI");
    QString lote = QStringLiteral("-");
    QString destino = QStringLiteral("MERCADO INTERNO");
    int produto = 1001;
    QString descricao = QStringLiteral("PICANHA");
    double quantidade = 10;
    double volume = 2;
    double peso = 25.5;
    QDate producao = QDate(2026, 3, 2);
    QString conservacao = QStringLiteral("RESFRIADO");
    QString rastreabilidade = QStringLiteral("0001-020326");
};

struct EntryRow {
    int op = 101;
    QString descricao = QStringLiteral("TRASEIRO");
    QString rastreabilidade = QStringLiteral("0001-010326");
    QDate abate = QDate(2026, 3, 1);
    QDate producao = QDate(2026, 3, 2);
    QString certificado = QStringLiteral("CS-1");
    QString habilitacao = QStringLiteral("UE");
    double total = 4;
    double peso = 400.25;
    QString sif = QStringLiteral("1234");
};

struct ScriptedRows {
    std::vector<ExitRow> exits;
    std::vector<EntryRow> entries;                 // detailed entries query
    std::vector<EntryRow> entriesByCertification;  // totalled entries query
    int dataEmissaoRelatorio = 0;                  // the company's emission-date switch
    QString usuario = QStringLiteral("ADMIN");
    QString sif = QStringLiteral("Serviço de Inspeção Federal - SIF 1234 - Frigorífico Teste");
    QString processo = QStringLiteral("Rastreabilidade - Síntese de Produção (Desossa)");
};

class ScriptedPlant {
public:
    ScriptedPlant();
    ~ScriptedPlant();

    ScriptedRows &rows() { return *rows_; }
    db::Connection &connection() { return connection_; }
    // Entries statements opened so far, per order, both queries counted.
    int entriesQueries(int op) const;
    int entriesQueries() const;

    struct Counters {
        std::map<int, int> entriesByOrder;
    };

private:
    std::shared_ptr<ScriptedRows> rows_;
    std::shared_ptr<Counters> counters_;
    db::Connection connection_;
};

}  // namespace r20test
