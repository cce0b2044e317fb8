/*
 * Makes new password hashes with libsodium's Argon2id and checks both Argon2id strings and older
 * "pbkdf2-sha256$iterations$salt$key" strings. verifyPassword picks the path by the "$argon2id$"
 * prefix; anything else goes to verifyPbkdf2, which returns false for any text not in that
 * four-part form. libsodium is set up once per process before each of its hashing calls. Security
 * answers are trimmed and lower-cased, then go through the same hashing and checking.
 */
#include "data/PasswordHash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QStringList>

#include <sodium.h>

#include <mutex>
#include <new>

namespace {

// The same limits are passed to needsRehash, so raising them marks every stored Argon2id hash as
// needing a new hash.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
const QLatin1String kArgon2idPrefix("$argon2id$");

// A failed sodium_init is reported as bad_alloc, the same error hashPassword raises. If the lambda
// throws, call_once leaves the flag unset, so the next call tries again.
void initSodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) throw std::bad_alloc();
    });
}

// ---- Hashes of the earlier kind: PBKDF2-HMAC-SHA256, verified only -----------

constexpr int kPbkdf2KeyLength = 32;
const QLatin1String kPbkdf2Scheme("pbkdf2-sha256");

// Computes only the first PBKDF2 block, T1 = U1 xor U2 xor … Ui. SHA-256 gives 32 bytes, which
// covers the whole key length. With iterations = 1 the result is U1 itself.
QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData(QByteArray::fromHex("00000001"));  // one block: 32 bytes are all we need
    QByteArray u = mac.result();
    QByteArray out = u;
    for (int i = 1; i < iterations; ++i) {
        // reset clears the message data but keeps the password as the key, so each round is
        // HMAC(password, previous U).
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int j = 0; j < out.size(); ++j) out[j] = char(out[j] ^ u[j]);
    }
    return out.left(kPbkdf2KeyLength);
}

bool verifyPbkdf2(const QByteArray& password, const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kPbkdf2Scheme) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Iteration counts outside 1 to 10,000,000 are refused before the loop, which bounds the time
    // one check can take.
    if (!ok || iterations < 1 || iterations > 10'000'000) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray mine = pbkdf2(password, salt, iterations);
    // The size check comes first because sodium_memcmp compares a fixed length. sodium_memcmp
    // takes the same time whatever bytes differ.
    return key.size() == mine.size() && sodium_memcmp(key.constData(), mine.constData(), size_t(key.size())) == 0;
}

bool isPbkdf2(const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    return parts.size() == 4 && parts[0] == kPbkdf2Scheme;
}

}  // namespace

QString hashPassword(const QString& password) {
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    // crypto_pwhash_str writes a NUL-terminated ASCII string into this buffer, so fromLatin1 reads
    // it up to the NUL.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), kOpsLimit, kMemLimit) != 0)
        throw std::bad_alloc();  // the only way it fails: no memory for the hash
    return QString::fromLatin1(out);
}

// Only the form is checked, so a malformed string that carries the prefix still counts as a hash.
bool isPasswordHash(const QString& stored) { return stored.startsWith(kArgon2idPrefix) || isPbkdf2(stored); }

bool verifyPassword(const QString& password, const QString& stored) {
    const QByteArray utf8 = password.toUtf8();
    if (stored.startsWith(kArgon2idPrefix)) {
        initSodium();
        const QByteArray s = stored.toLatin1();
        // The library reads the stored string from a buffer of crypto_pwhash_STRBYTES, so a longer
        // text cannot be a valid hash and fails here.
        if (s.size() >= crypto_pwhash_STRBYTES) return false;
        return crypto_pwhash_str_verify(s.constData(), utf8.constData(), quint64(utf8.size())) == 0;
    }
    return verifyPbkdf2(utf8, stored);
}

bool needsRehash(const QString& stored) {
    // Every PBKDF2 hash, and any other non-Argon2id text, needs a new hash. For Argon2id, the
    // library returns nonzero when the limits differ from ours or the string is invalid.
    if (!stored.startsWith(kArgon2idPrefix)) return true;
    initSodium();
    const QByteArray s = stored.toLatin1();
    return crypto_pwhash_str_needs_rehash(s.constData(), kOpsLimit, kMemLimit) != 0;
}

// Because of this normalisation, "  Blue " and "blue" produce and match the same stored answer.
QString hashSecurityAnswer(const QString& answer) { return hashPassword(answer.trimmed().toLower()); }

bool verifySecurityAnswer(const QString& answer, const QString& stored) {
    return verifyPassword(answer.trimmed().toLower(), stored);
}
