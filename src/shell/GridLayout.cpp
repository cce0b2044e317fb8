#include "shell/GridLayout.h"

#include "data/DataServices.h"
#include "session/Globals.h"
#include "session/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr int kDefaultWidth = 100;
constexpr int kMaxWidth = 10000;

// A window's component name; anything that could leave the folder is refused.
bool usableName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != u"." && name != u"..";
}

struct SavedColumn {
    int position;
    int width;
    bool visible;
};

// "position,width,visible"; nothing when the text is not exactly that.
std::optional<SavedColumn> parseEntry(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3) return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int position = parts[0].trimmed().toInt(&ok1);
    const int width = parts[1].trimmed().toInt(&ok2);
    const int visible = parts[2].trimmed().toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || position < 0 || width < 1 || width > kMaxWidth || (visible != 0 && visible != 1))
        return std::nullopt;
    return SavedColumn{position, width, visible == 1};
}

}  // namespace

QString GridLayoutFile(const QString& fileName) {
    return gAppPath + QStringLiteral("GridDB/") + fileName.trimmed() + QStringLiteral(".db");
}

void DBGridEhSum(DataGrid* grid, const QString& captionList, FooterKind kind) {
    if (!grid) return;
    try {
        const QStringList titles = SplitUpper(captionList, QStringLiteral(","));
        grid->setFooterVisible(true);
        if (grid->columnCount() > 0) grid->setColumnFooterText(0, QStringLiteral("合计"));
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString caption = grid->column(c).caption.trimmed();
            if (caption.isEmpty()) continue;
            const bool listed = std::any_of(titles.cbegin(), titles.cend(), [&](const QString& t) {
                return caption.compare(t.trimmed(), Qt::CaseInsensitive) == 0;
            });
            if (listed) grid->setColumnFooter(c, kind);
        }
    } catch (...) {
        // a footer is decoration: a failure leaves the grid as it is
    }
}

void SaveDBGridCol(const QString& fileName, DataGrid* grid) {
    if (!grid || !grid->isOpen() || !usableName(fileName.trimmed())) return;
    try {
        const QFileInfo target(GridLayoutFile(fileName));
        if (!target.absoluteDir().exists()) return;
        // The file holds only this layout: write it afresh beside the old one
        // and put it in place, so columns the grid no longer has drop out.
        const QString temp = target.absoluteDir().filePath(
            QStringLiteral(".%1.%2.part")
                .arg(target.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        IniFile ini(temp);
        const QList<int> order = grid->visualOrder();
        for (int position = 0; position < order.size(); ++position) {
            const GridColumn col = grid->column(order[position]);
            if (col.field.trimmed().isEmpty()) continue;
            ini.writeString(kGridLayoutSection, col.field.trimmed(),
                            QStringLiteral("%1,%2,%3").arg(position).arg(col.width).arg(col.visible ? 1 : 0));
        }
        if (!ini.save()) {
            QFile::remove(temp);
            return;
        }
        if (std::rename(QFile::encodeName(temp).constData(),
                        QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
            QFile::remove(temp);
    } catch (...) {
        // saving a layout never stops a window from closing
    }
}

void GetDBGridCol(const QString& fileName, DataGrid* grid) {
    if (!grid || !grid->isOpen() || !usableName(fileName.trimmed())) return;
    const QString path = GridLayoutFile(fileName);
    if (!QFileInfo(path).isFile()) {
        for (int c = 0; c < grid->columnCount(); ++c) grid->setColumnWidth(c, kDefaultWidth);
        return;
    }
    const IniFile ini(path);
    const int count = grid->columnCount();
    std::map<int, SavedColumn> saved;  // logical column → its line
    for (int c = 0; c < count; ++c) {
        const QString field = grid->column(c).field.trimmed();
        if (field.isEmpty()) continue;
        if (const auto entry = parseEntry(ini.readString(kGridLayoutSection, field))) saved.emplace(c, *entry);
    }
    if (saved.empty()) return;

    // Order: a saved column goes to its saved position; a column the file
    // does not name keeps its present position, just after the saved column
    // that claims the same one.
    const QList<int> current = grid->visualOrder();
    QList<QPair<qint64, int>> keyed;  // (sort key, logical column)
    for (int visual = 0; visual < current.size(); ++visual) {
        const int logical = current[visual];
        const auto it = saved.find(logical);
        keyed.append({it != saved.end() ? 2LL * it->second.position : 2LL * visual + 1, logical});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<int> order;
    for (const auto& k : keyed) order.append(k.second);
    for (int position = 0; position < order.size(); ++position) grid->moveColumn(order[position], position);

    for (const auto& [logical, s] : saved) grid->setColumnWidth(logical, s.width);

    int visibleAfter = 0;
    for (int c = 0; c < count; ++c) {
        const auto it = saved.find(c);
        visibleAfter += (it != saved.end() ? it->second.visible : grid->isColumnVisible(c)) ? 1 : 0;
    }
    if (visibleAfter == 0) return;  // a grid with no column left is of no use to anyone
    for (const auto& [logical, s] : saved) grid->setColumnVisible(logical, s.visible);
}
