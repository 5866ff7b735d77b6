// A result read in blocks of rows (ODBC row arrays), so a long result streams
// through a fixed amount of memory; a result with long values (texts, images)
// is read a row at a time, those values in parts.
#pragma once

#include "odbc_session.h"

namespace db_odbc {

class OdbcCursor : public db::DriverCursor {
public:
    // stmt has been executed and has a result.
    OdbcCursor(std::shared_ptr<SessionState> s, std::unique_ptr<PreparedStatement> p);
    ~OdbcCursor() override;

    QList<db::FieldDef> fields() const override;
    bool fetch(QList<QVariant> &row) override;

private:
    bool fetchBlock();

    std::shared_ptr<SessionState> state_;
    std::unique_ptr<PreparedStatement> prepared_;
    std::vector<ColumnBuffer> columns_;
    bool rowByRow_ = false;
    SQLULEN blockRows_ = 1;
    SQLULEN fetched_ = 0;
    SQLULEN next_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

}  // namespace db_odbc
