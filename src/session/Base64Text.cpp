/*
 * Converts text to and from Base64 of its GBK bytes. Encoding wraps the Base64 with CR LF after
 * every 76 characters. Decoding keeps only Base64 alphabet characters before it decodes. The check
 * encodes and then decodes to see whether the text comes back unchanged.
 */
#include "session/Base64Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString EncodeBase64Text(const QString& text) {
    QStringEncoder toGbk("GBK");
    const QString b64 = QString::fromLatin1(QByteArray(toGbk(text)).toBase64());
    QString out;
    // For 100 Base64 characters the output is characters 0–75, then CR LF, then 76–99, with no
    // break at the end.
    for (int i = 0; i < b64.size(); i += 76) {
        if (i) out += QLatin1String("\r\n");
        out += b64.mid(i, 76);
    }
    return out;
}

bool CanEncodeBase64Text(const QString& text) {
    QStringEncoder toGbk("GBK", QStringConverter::Flag::Stateless);
    const QByteArray bytes = toGbk(text);
    if (toGbk.hasError()) return false;
    QStringDecoder fromGbk("GBK");
    return QString(fromGbk(bytes)) == text;
}

QString DecodeBase64Text(const QString& encoded) {
    QByteArray clean;
    for (QChar c : encoded) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' || u == '=')
            clean += char(u);
    }
    QStringDecoder fromGbk("GBK");
    return fromGbk(QByteArray::fromBase64(clean));
}
