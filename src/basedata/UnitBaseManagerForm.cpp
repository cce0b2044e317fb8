/*
 * Provides the page base: a maximized, styled widget, access to the open account set, and export
 * of a grid to .xlsx. Export runs in this order: warn if there is nothing to export, ask for a
 * name, add the extension, refuse an existing file, write, then offer to open the result. The two
 * replaceable static functions handle the dialog and the opening steps.
 */
#include "basedata/UnitBaseManagerForm.h"

#include "shell/DataGrid.h"
#include "shell/Messages.h"
#include "session/UnitDm.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <stdexcept>

// DontConfirmOverwrite leaves existing files to ToExcel, which refuses them instead of
// overwriting.
std::function<QString(QWidget*)> TfrmBaseManager::askExportFile = [](QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("导出"), QString(),
                                        QStringLiteral("Excel文件类型 (*.xlsx)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
};

std::function<void(const QString&)> TfrmBaseManager::openExportedFile = [](const QString& file) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
};

TfrmBaseManager::TfrmBaseManager(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
    setWindowState(windowState() | Qt::WindowMaximized);
}

const Database& TfrmBaseManager::db() const {
    // Throws rather than hand out a reference while dm is null.
    if (!dm) throw std::logic_error("no account set is open");
    return dm->ADOCon;
}

void TfrmBaseManager::ToExcel(DataGrid* grid, const QString& sheetName) {
    if (!grid || !grid->isOpen() || grid->isEmpty()) {
        WarningBox(QStringLiteral("没有数据可导出。"), QStringLiteral("系统警告"));
        return;
    }
    QString file = askExportFile ? askExportFile(this) : QString();
    // A cancelled dialog or a blank name ends the export with no message.
    if (file.trimmed().isEmpty()) return;
    // The file is a workbook of today's format; name it so, before anything
    // is checked or written, so the name offered for opening is the one written.
    if (QFileInfo(file).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".xlsx");
    // The check runs on the completed name, e.g. "report" is tested as "report.xlsx".
    if (QFileInfo::exists(file)) {
        WarningBox(QStringLiteral("文件已经存在，请输入其它的文件名。"), QStringLiteral("系统警告"));
        return;
    }
    if (!grid->exportToExcel(sheetName.trimmed(), file)) {
        ErrorBox(QStringLiteral("导出文件失败，请您重新试一下次。"));
        return;
    }
    // The question is asked even when openExportedFile is empty; in that case nothing is opened.
    if (QuestionBox(QStringLiteral("文件已经成功导出，是否现在打开该文件？")) && openExportedFile)
        openExportedFile(file);
}
