#pragma once
// Salted password hashes for account-set and operator passwords.
//
// New hashes are Argon2id (libsodium's crypto_pwhash_str, its "interactive"
// limits: 2 passes over 64 MiB), stored in the library's own text form
// "$argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>". Hashes written before,
// "pbkdf2-sha256$<iterations>$<salt b64>$<hash b64>", still verify;
// needsRehash() tells the caller to store a new hash once the password has
// been proven.
#include <QString>

// Throws std::bad_alloc when the memory the hash needs cannot be had.
QString hashPassword(const QString& password);
bool verifyPassword(const QString& password, const QString& stored);
// True when `stored` is a hash made by hashPassword (not a clear text).
bool isPasswordHash(const QString& stored);
// True when `stored` is of an older kind or weaker than hashPassword makes.
bool needsRehash(const QString& stored);

// The answer to an operator's password hint question is a secret too: it is
// stored hashed, trimmed and without regard to letter case.
QString hashSecurityAnswer(const QString& answer);
bool verifySecurityAnswer(const QString& answer, const QString& stored);
