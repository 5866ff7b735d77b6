/*
 * Builds one tiny demo plant in a temporary folder and adds rows the demo lacks: two extra
 * companies with unusual logos, a product with a NULL description, and two logins with their
 * permitted companies. The constructor first runs the plant creator. It then reads connection.txt
 * and r20.conf through SettingsText to learn the login and the role password. Last, it opens the
 * database file directly with SQLite through the local Banco helper and inserts the extra rows.
 * compartilhada hands out one instance built on its first call, and usaConfiguracao points the
 * environment at that instance's configuration.
 */
#include "PlantaTeste.h"

#include "plantdb/demo/company_logo.h"
#include "plantdb/demo/plant_creator.h"
#include "plantdb/password_hash.h"
#include "session/SettingsText.h"

#include <QColor>
#include <QDate>
#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// Parses the whole text on every call and returns the value stored under the given name.
QString valorDe(const QByteArray &texto, const QString &nome)
{
    return session::SettingsText::fromBytes(texto).value(nome);
}

// Owns one raw SQLite handle for its whole life; each exec prepares, binds, steps once and
// finalizes, and throws std::runtime_error on any failure.
class Banco {
public:
    explicit Banco(const QString &path)
    {
        // A failed open throws out of the constructor, so no Banco exists without an open handle
        // to work with.
        if (sqlite3_open(QFile::encodeName(path).constData(), &db_) != SQLITE_OK)
            throw std::runtime_error("cannot open the fixture plant");
    }
    ~Banco() { sqlite3_close(db_); }
    // A null QByteArray or QString means "not given": a blob binds to ?1, and text binds to ?1
    // when there is no blob, else to ?2. The sys__users inserts pass {} as the blob, so the
    // password hash goes to ?1.
    void exec(const char *sql, const QByteArray &blob = {}, const QString &texto = {})
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("fixture: ") + sqlite3_errmsg(db_));
        if (!blob.isNull())
            sqlite3_bind_blob(st, 1, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        if (!texto.isNull()) {
            const QByteArray t = texto.toUtf8();
            sqlite3_bind_text(st, blob.isNull() ? 1 : 2, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        // Only one step is taken, so each call must hold a single statement that returns no rows;
        // a row (SQLITE_ROW) counts as a failure and throws.
        const int rc = sqlite3_step(st);
        // The statement is released before the result is checked, so it is freed on the throwing
        // path too.
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(std::string("fixture: ") + sqlite3_errmsg(db_));
    }

private:
    sqlite3 *db_ = nullptr;
};

}  // namespace

PlantaTeste::PlantaTeste()
{
    plantdb::demo::CreateRequest pedido;
    pedido.directory = dir_.path() + QStringLiteral("/planta");
    plantdb::demo::DemoOptions demo;
    demo.size = plantdb::demo::DemoSize::Tiny;
    // The demo's production days run up to today.
    demo.lastProductionDay = QDate::currentDate();
    pedido.demo = demo;
    const auto criada = plantdb::demo::createPlant(pedido);
    banco_ = criada.databasePath;
    configuracao_ = criada.configPath;
    QFile conexao(criada.connectionPath);
    if (!conexao.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture: no connection.txt");
    // The raw bytes are kept so tests can parse connection.txt themselves.
    textoConexao_ = conexao.readAll();
    usuario_ = valorDe(textoConexao_, QStringLiteral("USER NAME"));
    senha_ = valorDe(textoConexao_, QStringLiteral("PASSWORD"));
    QFile conf(configuracao_);
    if (!conf.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture: no r20.conf");
    senhaPapel_ = valorDe(conf.readAll(), QStringLiteral("ROLE PASSWORD"));

    // Company 5's logo bytes are kept so the logo test can compare the stored image with them.
    logoCinco_ = plantdb::demo::companyLogoBmp(QColor(20, 150, 40), QColor(200, 200, 0), 40, 20);
    Banco db(banco_);
    // Company 4 gets bytes that do not decode as an image, to exercise the path where a stored
    // logo cannot be loaded.
    db.exec("INSERT INTO quelm_fis__empresa (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) "
            "VALUES (4, 'EMPRESA QUATRO', ?1)",
        QByteArray("not a bitmap at all"));
    db.exec("INSERT INTO quelm_fis__empresa (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) "
            "VALUES (5, 'EMPRESA CINCO', ?1)",
        logoCinco_);
    // The plant's administrator may see the two companies added here too.
    db.exec("INSERT INTO sys__user_companies (username, codigo_empresa) VALUES ('ADMIN', 4), ('ADMIN', 5)");
    // The product is kPlantaTeste::kProdutoSemDescricao, with DESCRICAO left NULL, so lookups can
    // tell an empty value apart from no row.
    db.exec("INSERT INTO quelm_ven__produto (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) "
            "VALUES (990001, 990001, NULL)");
    // Only the hash is stored; the test's clear password stays in the header's constant.
    db.exec("INSERT INTO sys__users (username, password_hash) VALUES ('IGUAL', ?1)", {},
        plantdb::hashPassword(kSenhaIgual));
    db.exec("INSERT INTO sys__users (username, password_hash) VALUES ('SO_UM', ?1)", {},
        plantdb::hashPassword(kSenhaSoUm));
    db.exec("INSERT INTO sys__user_companies (username, codigo_empresa) VALUES ('SO_UM', 1)");
    // IGUAL may use companies 1 to 5, one insert per row. The temporary QByteArray lives until the
    // end of the full expression, so constData stays valid while exec runs.
    for (int c : {1, 2, 3, 4, 5}) {
        db.exec(
            QStringLiteral("INSERT INTO sys__user_companies (username, codigo_empresa) VALUES ('IGUAL', %1)")
                .arg(c)
                .toUtf8()
                .constData());
    }
}

void PlantaTeste::usaConfiguracao() const
{
    // Tests that read the role password now go to this plant's r20.conf.
    qputenv("R20_CONFIG", QFile::encodeName(configuracao_));
    qputenv("R20_ROLE_PASSWORD", QByteArray());  // set empty: no password, none kept
}

PlantaTeste &PlantaTeste::compartilhada()
{
    // A function-local static is built on the first call and lives until the program exits,
    // together with its temporary folder. Database changes made by one test therefore stay for the
    // later tests in the same program.
    static PlantaTeste planta;
    return planta;
}
