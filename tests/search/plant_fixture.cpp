#include "plant_fixture.h"

#include "plantdb/demo/plant_creator.h"
#include "plantdb/embedded_driver.h"
#include "session/ConnectionSettings.h"

#include <QDate>
#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

namespace searchtest {

namespace {

void addRows(const QString &databasePath)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(databasePath).constData(), &db) != SQLITE_OK)
        throw std::runtime_error("plant fixture: cannot open the plant");
    const char *sql = "INSERT INTO quelm_pec__destino_abate (ID_DESTINO_ABATE, SIGLA, DESCRICAO, "
                      "TIPO_DESTINO, ATIVO) VALUES "
                      "(990001, 'ZA', 'Destino de teste ativo', 'D', 1),"
                      "(990002, 'ZI', 'Destino de teste inativo', 'D', 0),"
                      "(990003, 'ZZ', 'Destino de teste de outro tipo', 'C', 1);"
                      "INSERT INTO quelm_ven__produto (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES "
                      "(990101, 990101, 'Músculo dianteiro especial de teste');";
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("plant fixture: " + message);
}

}  // namespace

PlantFixture::PlantFixture()
{
    plantdb::demo::CreateRequest request;
    request.directory = dir_.path() + QStringLiteral("/planta");
    request.demo = plantdb::demo::DemoOptions{plantdb::demo::DemoSize::Tiny, 3, QDate(2026, 3, 2)};
    const auto created = plantdb::demo::createPlant(request);
    addRows(created.databasePath);

    plantdb::registerEmbeddedDriver();
    qputenv("R20_CONFIG", QFile::encodeName(created.configPath));
    library_ = std::make_unique<TGlobal_Library>();
    session::ConnectionSettings::fromFile(created.connectionPath).applyTo(library_->DBXConnection.params());
}

}  // namespace searchtest
