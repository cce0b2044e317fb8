#include "printing/PrintFonts.h"

#include "session/Config.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

QString printCjkFamily() {
    static const QString family = [] {
        QString found;
        const QDir dir(shippedPath(QStringLiteral("fonts")));
        for (const QString& file : dir.entryList({QStringLiteral("*.otf")}, QDir::Files, QDir::Name)) {
            const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
            const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (found.isEmpty() && !families.isEmpty()) found = families.first();
        }
        return found;
    }();
    return family;
}

void setPrintFamily(QFont& font, const QString& family) {
    // Latin text always goes to a Latin face first: set in the CJK face, Latin
    // letters and digits are shaped to glyphs outside its character map, and
    // a PDF's text layer then loses them ("PAGE /" for "PAGE 1/1").
    QStringList families{family.isEmpty() ? kDefaultPrintFamily : family};
    if (const QString cjk = printCjkFamily(); !cjk.isEmpty()) families << cjk;
    font.setFamilies(families);
}
