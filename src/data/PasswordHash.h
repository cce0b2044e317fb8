#pragma once
// Salted password hashes (PBKDF2-HMAC-SHA256) for account-set and operator
// passwords. Stored form: "pbkdf2-sha256$<iterations>$<salt b64>$<hash b64>".
#include <QString>

QString hashPassword(const QString& password);
bool verifyPassword(const QString& password, const QString& stored);
// True when `stored` is a hash made by hashPassword (not a clear text).
bool isPasswordHash(const QString& stored);

// The answer to an operator's password hint question is a secret too: it is
// stored hashed, trimmed and without regard to letter case.
QString hashSecurityAnswer(const QString& answer);
bool verifySecurityAnswer(const QString& answer, const QString& stored);
