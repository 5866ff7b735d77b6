// Where the expression tables run: the fixture's SQLite database, or a
// private PostgreSQL cluster with orafce through psqlODBC (the translation a
// plant on PostgreSQL gets), each with the same fixture tables.
#pragma once

#include "fixture.h"

#include <memory>
#include <string>

namespace oracle_sql::testing {

class TargetDb {
public:
    virtual ~TargetDb() = default;
    // Translates the Oracle text, binds the parameters by name and runs it.
    // A text in the form "YYYY-MM-DD HH:MM:SS" is bound as a date (the form
    // the fixture keeps dates in). Errors come as exceptions with Oracle's
    // words where the target gives them.
    virtual Rows query(const std::string &oracle, const Params &params = {}) = 0;
    virtual void execute(const std::string &oracle, const Params &params = {}) = 0;
    // The fixture plant's rows (FixtureDb::loadPlant).
    virtual void loadPlant() = 0;
};

// The SQLite fixture, or the cluster (started on first use, its tables
// emptied for each TargetDb; the login is OPERADOR).
std::unique_ptr<TargetDb> openTarget(Target target, const FixtureCatalog &catalog);

// The name a parametrised test gives the target.
std::string targetName(Target target);

// Whether two answers are the same: texts as written; a number as its value
// (the SQLite fixture marks a REAL with a trailing 'r' and writes six digits,
// PostgreSQL's NUMERIC writes it exactly).
bool sameAnswer(const std::string &expected, const std::string &got);

}  // namespace oracle_sql::testing
