/*
 * Registers the shipped .otf fonts once per process and gives a print font a family list: the
 * requested family first, then the first family those files supplied.
 */
#include "reports/PrintFonts.h"

#include "session/Config.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

QString printCjkFamily() {
    // Runs once. Every file is registered in name order, but only the first one that yields a
    // family becomes the fallback.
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
    QStringList families;
    if (!family.isEmpty()) families << family;
    if (const QString cjk = printCjkFamily(); !cjk.isEmpty()) families << cjk;
    if (!families.isEmpty()) font.setFamilies(families);
}
