// Creates a plant database in a folder, with the settings a host and the
// plug-in need to reach it:
//   plant.db        the database (schema, role, one administrator, and the demo plant on request)
//   connection.txt  the host's settings: SERVER NAME, USER NAME, PASSWORD, DEFAULT COMPANY
//   r20.conf        the plug-in's deployment setting ROLE PASSWORD
// Passwords are random and stored in the database only as Argon2id hashes; both
// settings files are readable by their owner only, and so is plant.db unless a
// group is named (then that group may read it). Nothing replaces an existing
// file unless asked to; the three files are built apart and appear together or
// not at all, so a failed creation leaves an older plant exactly as it was.
#pragma once

#include "plantdb/demo/plant_generator.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

namespace plantdb::demo {

inline constexpr const char *kAdministrator = "ADMIN";

class CreateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CreateRequest {
    QString directory;
    std::optional<DemoOptions> demo;  // empty: schema, role and administrator only
    bool force = false;               // replace existing files
    QString group;                    // when not empty, plant.db is readable by this group (0640)
};

struct CreateResult {
    QString databasePath;
    QString connectionPath;
    QString configPath;
    QString userName;
    RowCounts rows;  // demo rows per table; empty for an empty plant
};

// Throws CreateError (Portuguese) naming the file or the database's error; also
// when another creation holds the folder or the old plant.db has a hot journal.
CreateResult createPlant(const CreateRequest &request);

}  // namespace plantdb::demo
