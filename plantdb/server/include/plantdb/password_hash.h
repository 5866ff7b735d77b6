// Password hashes of the plant database's logins and role: Argon2id in
// libsodium's self-describing text form ("$argon2id$v=19$m=...,t=...,p=...$salt$hash").
#pragma once

#include <QString>

#include <cstdint>

namespace plantdb {

// A new salted hash of password. Throws std::runtime_error when libsodium
// cannot start or runs out of memory.
QString hashPassword(const QString &password);

// Whether password matches hash. A malformed hash gives false. Runs in the
// time the hash's own cost parameters ask for, whatever the outcome, except
// for a pair this process verified already (its later sessions of the same
// login), which it knows again at once.
bool verifyPassword(const QString &hash, const QString &password);

// How many checks this process paid the full Argon2 cost for: a pair known
// again is not counted. Lets a caller see the cache at work.
std::uint64_t fullVerificationCount();

}  // namespace plantdb
