#pragma once
// The stored form of the server password in SysSet.ini: Base64 of the text's
// bytes in the Chinese Windows code page (GBK), CR LF after every 76 characters.
#include <QString>

QString EncodeBase64Text(const QString& text);
// False when GBK lacks a character of `text` (the encoder would store "?"
// in its place, so the text would not come back).
bool CanEncodeBase64Text(const QString& text);
// Skips every character outside the Base64 alphabet.
QString DecodeBase64Text(const QString& encoded);
