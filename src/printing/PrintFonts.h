#pragma once
// The fonts printed text is set in. Chinese text uses a face derived at build
// time from the packaged CJK font whose character map sends no radical to an
// ideograph's glyph, so the text layer of a PDF gives back 金 rather than ⾦.
#include <QStringList>

class QFont;

// The family of a template item that names none (the shipped templates name it).
inline const QString kDefaultPrintFamily = QStringLiteral("DejaVu Sans");

// The family to print Chinese text with; empty when the derived face was not
// found (the system's fonts are used then). Registers the faces on first use.
QString printCjkFamily();
// Sets `font` to `family` (empty: kDefaultPrintFamily) with the Chinese face
// behind it for every character the family lacks.
void setPrintFamily(QFont& font, const QString& family);
