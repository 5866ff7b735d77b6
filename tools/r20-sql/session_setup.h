// How r20-sql prepares each new session, as the plug-in does: enable the
// role, set the national-language parameters, make the default company current.
#pragma once

#include "db/connection.h"

#include <QString>
#include <functional>

namespace r20sql {

// "DEFAULT COMPANY" as a number: an empty or non-numeric text gives 0.
double companyFromText(const QString &text);

// Installs the set-up as the connection's after-connect hook. rolePassword is
// asked at every new session (so a missing setting fails at the first
// connection, not before) and never kept.
void installSessionSetup(db::Connection &connection, std::function<QString()> rolePassword);

}  // namespace r20sql
