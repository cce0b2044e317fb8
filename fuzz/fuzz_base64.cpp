// The stored form of the server password: decoding any text is harmless, and
// every text the encoder accepts comes back unchanged, in lines of at most 76.
#include "FuzzCheck.h"
#include "session/Base64Text.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)DecodeBase64Text(QString::fromLatin1(bytes));
    const QString text = QString::fromUtf8(bytes);
    (void)DecodeBase64Text(text);
    if (!CanEncodeBase64Text(text)) return 0;
    const QString encoded = EncodeBase64Text(text);
    for (const QString& line : encoded.split(QStringLiteral("\r\n"))) FUZZ_CHECK(line.size() <= 76);
    FUZZ_CHECK(DecodeBase64Text(encoded) == text);
    return 0;
}
