// What the month benchmarks share: the session on a demo plant's folder, and
// the month the parameter window would run on it.
#pragma once

#include "r20/ReportParameters.h"

#include "db/connection.h"
#include "db/connection_params.h"
#include "db/query.h"
#include "plantdb/embedded_driver.h"
#include "session/ConnectionSettings.h"
#include "session/RotinasBanco.h"
#include "session/U_Global_Library.h"

#include <QFile>

namespace r20bench {

// The session logs in to the plant in dir (plant.db, connection.txt, r20.conf).
inline void openPlant(TGlobal_Library &session, const QString &dir)
{
    plantdb::registerEmbeddedDriver();
    qputenv("R20_CONFIG", QFile::encodeName(dir + QStringLiteral("/r20.conf")));
    session::ConnectionSettings::fromFile(dir + QStringLiteral("/connection.txt"))
        .applyTo(session.DBXConnection.params());
}

// The window's defaults (slaughter dates off, on the server's day before;
// every quarter type), production ticked over the plant's last 30 days.
inline r20::ReportParameters month(db::Connection &c)
{
    db::Query last(c);
    last.setSql(QStringLiteral("SELECT MAX(DATA_PRODUCAO) D FROM QUELM_PCP.LOTE_ENTRADA"));
    last.open();
    const QDate end = last.field(0).asDateTime().date();
    last.close();
    const QDate today = DeDiaData(DataHoraServidor(c)).date();
    r20::ReportParameters p;
    p.productionStart = end.addDays(-29);
    p.productionEnd = end;
    p.productionDatesTicked = true;
    p.slaughterStart = p.slaughterEnd = today.addDays(-1);
    return p;
}

}  // namespace r20bench
