// r20-plantdb's arguments.
#pragma once

#include "plantdb/demo/plant_creator.h"

#include <QStringList>

#include <stdexcept>

namespace r20plantdb {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Command {
    bool help = false;
    plantdb::demo::CreateRequest create;
};

// args without the program name. today is the default last production day.
// Throws UsageError naming the bad argument.
Command parseArguments(const QStringList &args, const QDate &today);

QString usageText();

}  // namespace r20plantdb
