// The embedded plant database behind DriverID "Ora": used when the connection's
// Database names a plant database file. The file is opened read-only and
// never created or altered; each session keeps its staging rows, company and
// date format to itself.
#pragma once

#include "db/driver.h"

namespace plantdb {

class EmbeddedDriver : public db::Driver {
public:
    QString driverId() const override;  // "Ora"
    // A Database that is a file path (holds '/' or ends in ".db").
    bool accepts(const db::ConnectionParams &params) const override;
    // Checks the file, then the login (ORA-01017 on a wrong user or password).
    std::unique_ptr<db::DriverSession> connect(const db::ConnectionParams &params) override;
};

// Adds the embedded driver to db::DriverRegistry once; later calls do nothing.
// Call at start-up, before the first connection opens.
void registerEmbeddedDriver();

}  // namespace plantdb
