#include "SessaoTeste.h"

#include "PlantaTeste.h"

#include "db/db.h"
#include "plantdb/embedded_driver.h"

SessaoTeste::SessaoTeste(const QString &plantPath, const QString &user, const QString &password)
{
    plantdb::registerEmbeddedDriver();
    PlantaTeste &planta = PlantaTeste::compartilhada();
    planta.usaConfiguracao();
    auto &params = modulo_.DBXConnection.params();
    params.set(db::ConnectionParams::Database, plantPath.isEmpty() ? planta.banco() : plantPath);
    params.set(db::ConnectionParams::UserName, user.isEmpty() ? planta.usuario() : user);
    params.set(db::ConnectionParams::Password, user.isEmpty() ? planta.senha() : password);
    params.set(TGlobal_Library::DefaultCompanyParam, QStringLiteral("1"));
}

QList<double> SessaoTeste::numeros(int chave)
{
    db::Query q(con());
    q.setSql(QStringLiteral("SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = :c ORDER BY ROWID"));
    q.params().setInt32(QStringLiteral("c"), chave);
    q.open();
    QList<double> r;
    for (; !q.eof(); q.next())
        r.append(q.field(0).asDouble());
    return r;
}

QStringList SessaoTeste::caracteres(int chave)
{
    db::Query q(con());
    q.setSql(QStringLiteral("SELECT CARACTER FROM QUELM.CLAUSULA_IN WHERE CHAVE = :c ORDER BY ROWID"));
    q.params().setInt32(QStringLiteral("c"), chave);
    q.open();
    QStringList r;
    for (; !q.eof(); q.next())
        r.append(q.field(0).asString());
    return r;
}
