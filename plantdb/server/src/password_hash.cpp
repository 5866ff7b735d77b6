#include "plantdb/password_hash.h"

#include <sodium.h>

#include <array>
#include <atomic>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace plantdb {

namespace {
void ensureSodium()
{
    static const int ready = sodium_init();
    if (ready < 0)
        throw std::runtime_error("libsodium could not start");
}

// The sessions a process opens after its first (the read sessions of a long
// report) log in as the same user with the same role: a hash and password
// already verified in this process are known again by a digest keyed with a
// random key of the process, kept only in its memory, instead of paying
// Argon2 (a fraction of a second and 64 MiB each) once more. A pair never
// verified here still costs the full hash.
class VerifiedPairs {
public:
    VerifiedPairs() { crypto_generichash_keygen(key_.data()); }

    bool contains(const QByteArray &hash, const QByteArray &password) const
    {
        const Digest d = digest(hash, password);
        const std::lock_guard lock(mutex_);
        bool found = false;
        for (const Digest &known : known_)
            found |= sodium_memcmp(known.data(), d.data(), d.size()) == 0;
        return found;
    }

    void add(const QByteArray &hash, const QByteArray &password)
    {
        const Digest d = digest(hash, password);
        const std::lock_guard lock(mutex_);
        known_.push_back(d);
        if (known_.size() > kKept)
            known_.pop_front();
    }

private:
    using Digest = std::array<unsigned char, crypto_generichash_BYTES>;
    static constexpr std::size_t kKept = 8;

    Digest digest(const QByteArray &hash, const QByteArray &password) const
    {
        // The hash's text never holds a zero byte: the one after it ends it.
        crypto_generichash_state state;
        crypto_generichash_init(&state, key_.data(), key_.size(), crypto_generichash_BYTES);
        crypto_generichash_update(
            &state, reinterpret_cast<const unsigned char *>(hash.constData()), std::size_t(hash.size()) + 1);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(password.constData()),
            std::size_t(password.size()));
        Digest d{};
        crypto_generichash_final(&state, d.data(), d.size());
        return d;
    }

    std::array<unsigned char, crypto_generichash_KEYBYTES> key_{};
    mutable std::mutex mutex_;
    std::deque<Digest> known_;
};

std::atomic<std::uint64_t> fullVerifications{0};

VerifiedPairs &verifiedPairs()
{
    static VerifiedPairs pairs;
    return pairs;
}
}  // namespace

QString hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login costs a fraction of a second, which many
    // workstations opening one file can afford.
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
            crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &hash, const QString &password)
{
    ensureSodium();
    const QByteArray h = hash.toLatin1();
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES)
        return false;
    if (h.contains('\0'))
        return false;
    const QByteArray pw = password.toUtf8();
    VerifiedPairs &verified = verifiedPairs();
    if (verified.contains(h, pw))
        return true;
    fullVerifications.fetch_add(1, std::memory_order_relaxed);
    const bool ok
        = crypto_pwhash_str_verify(h.constData(), pw.constData(), static_cast<unsigned long long>(pw.size()))
        == 0;
    if (ok)
        verified.add(h, pw);
    return ok;
}

std::uint64_t fullVerificationCount()
{
    return fullVerifications.load(std::memory_order_relaxed);
}

}  // namespace plantdb
