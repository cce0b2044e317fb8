// Password hashes: Argon2id for new ones, the earlier PBKDF2 form still
// verifies and asks to be replaced.
#include "data/PasswordHash.h"
#include "support/TestDb.h"


TEST(PasswordHash, NewHashesAreArgon2idWithTheirOwnSalt) {
    const QString a = hashPassword(QStringLiteral("密码 pw"));
    const QString b = hashPassword(QStringLiteral("密码 pw"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"))) << a.toStdString();
    EXPECT_NE(a, b);  // a salt of its own
    for (const QString& h : {a, b}) {
        EXPECT_TRUE(isPasswordHash(h));
        EXPECT_FALSE(needsRehash(h));
        EXPECT_TRUE(verifyPassword(QStringLiteral("密码 pw"), h));
        EXPECT_FALSE(verifyPassword(QStringLiteral("密码 PW"), h));
        EXPECT_FALSE(verifyPassword(QStringLiteral("密码 pw "), h));
    }
    EXPECT_TRUE(verifyPassword(QString(), hashPassword(QString())));
}

TEST(PasswordHash, EarlierHashesVerifyAndAskForANewOne) {
    // The published PBKDF2-HMAC-SHA256 vector ("password", "salt", 4096 rounds)
    // in the stored form of the earlier hashes.
    const QString old = QStringLiteral("pbkdf2-sha256$4096$c2FsdA==$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o=");
    EXPECT_TRUE(isPasswordHash(old));
    EXPECT_TRUE(needsRehash(old));
    EXPECT_TRUE(verifyPassword(QStringLiteral("password"), old));
    EXPECT_FALSE(verifyPassword(QStringLiteral("Password"), old));

    // Damaged or foreign stored texts never verify, and never crash.
    QString tampered = hashPassword(QStringLiteral("x"));
    tampered[tampered.size() - 2] = tampered[tampered.size() - 2] == u'A' ? u'B' : u'A';
    const QString bad[] = {QString(), QStringLiteral("x"), QStringLiteral("$argon2id$"),
                           QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$$"), tampered,
                           QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA"), QStringLiteral("pbkdf2-sha256$99999999$AAAA$AAAA"),
                           QStringLiteral("pbkdf2-sha256$1$$"), QStringLiteral("$argon2id$") + QString(500, u'a')};
    for (const QString& stored : bad) {
        EXPECT_FALSE(verifyPassword(QStringLiteral("x"), stored)) << stored.toStdString();
        EXPECT_FALSE(verifyPassword(QString(), stored)) << stored.toStdString();
    }
    EXPECT_TRUE(needsRehash(QStringLiteral("x")));  // a clear text is no hash
}
