// Text from outside (command-line arguments, script files) is taken only when
// it is valid UTF-8: a byte that is not would be replaced without a word, so
// a query would find nothing and an output be written under another name
// than the one given.
#pragma once

#include "session/InputError.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace session {

// The text, or nothing when bytes are not valid UTF-8.
std::optional<QString> utf8Text(QByteArrayView bytes);

// argv[1..] as texts; throws InputError naming the first argument that is not UTF-8.
QStringList utf8Arguments(int argc, const char *const *argv);

}  // namespace session
