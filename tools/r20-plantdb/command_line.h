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
    bool version = false;
    plantdb::demo::CreateRequest create;
};

// The arguments after the program name, decoded as UTF-8. Throws UsageError
// when one is not valid UTF-8: a folder name decoded with replacement
// characters would name another folder.
QStringList decodeArguments(int argc, const char *const *argv);

// args without the program name. today is the default last production day.
// Throws UsageError (Portuguese) naming the bad argument.
Command parseArguments(const QStringList &args, const QDate &today);

QString usageText();

}  // namespace r20plantdb
