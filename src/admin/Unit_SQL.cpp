/*
 * Builds the SQL maintenance dialog. It either runs a read-only query and shows the rows in a
 * grid, or runs update commands through RunUpdateLines. Execute checks the operator's right with
 * MayUseSqlTool before building the window. Run picks its path from the 查询命令 / 更新命令 buttons, and
 * LoadFile fills the editor from a file chosen through chooseSqlFile.
 */
#include "admin/Unit_SQL.h"

#include "admin/SqlTool.h"
#include "data/ReadOnlyQuery.h"
#include "session/Globals.h"
#include "shell/Messages.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TfrmSQL::TfrmSQL(const Database& db, QWidget* parent) : TfrmBase(parent), db_(db) {
    setObjectName(QStringLiteral("frmSQL"));
    setWindowTitle(QStringLiteral("SQL脚本维护工具"));
    setModal(true);
    resize(760, 520);

    rbQuery = new QRadioButton(QStringLiteral("查询命令"), this);
    rbQuery->setObjectName(QStringLiteral("rbQuery"));
    rbUpdate = new QRadioButton(QStringLiteral("更新命令"), this);
    rbUpdate->setObjectName(QStringLiteral("rbUpdate"));
    // Update is the kind selected when the window opens.
    rbUpdate->setChecked(true);
    mmSQL = new QPlainTextEdit(this);
    mmSQL->setObjectName(QStringLiteral("mmSQL"));
    btnRun = MakeButton(this, "btnRun", QStringLiteral("执行"));
    btnLoad = MakeButton(this, "btnLoad", QStringLiteral("载入SQL文件"));
    btnClear = MakeButton(this, "btnClear", QStringLiteral("清空命令"));
    btnExit = MakeButton(this, "btnExit", QStringLiteral("退出"));
    result = new QStandardItemModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(result);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Held as a member so the file chooser can be replaced. LoadFile treats an unset function like
    // a cancelled dialog.
    chooseSqlFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("载入SQL文件"), gAppPath,
                                            QStringLiteral("*.txt (*.txt);;*.sql (*.sql)"));
    };
    connect(btnRun, &QPushButton::clicked, this, &TfrmSQL::Run);
    connect(btnLoad, &QPushButton::clicked, this, &TfrmSQL::LoadFile);
    connect(btnClear, &QPushButton::clicked, this, [this] {
        mmSQL->clear();
        mmSQL->setFocus();
    });
    connect(btnExit, &QPushButton::clicked, this, [this] {
        // The grid's rows are dropped before the window closes.
        result->clear();
        accept();
    });

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(rbQuery);
    kinds->addWidget(rbUpdate);
    kinds->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addWidget(mmSQL, 1);
    layout->addLayout(ButtonRow({btnRun, btnLoad, btnClear, btnExit}));
    layout->addWidget(DBGrid1, 2);
}

void TfrmSQL::Execute(const Database& db, QWidget* parent) {
    try {
        // The right check can throw. A database error is reported and the window is not opened,
        // just as when the right is missing.
        if (!MayUseSqlTool(db, gUserCode)) {
            WarningBox(QStringLiteral("您没有使用SQL脚本维护工具的权限。"));
            return;
        }
    } catch (const DbError& e) {
        ErrorBox(e.message());
        return;
    }
    TfrmSQL dlg(db, parent);
    dlg.exec();
}

void TfrmSQL::Run() {
    // The trimmed text serves the empty check and the query path. The update path gets the
    // editor's untrimmed text.
    const QString sql = mmSQL->toPlainText().trimmed();
    if (sql.isEmpty()) {
        WarningBox(QStringLiteral("SQL命令不能为空。"));
        mmSQL->setFocus();
        return;
    }
    if (rbQuery->isChecked()) {
        // The grid is emptied before running, so a failed query leaves it blank rather than
        // showing the previous result.
        result->clear();
        try {
            const QueryRows rows = RunReadOnlyQuery(db_, sql);
            result->setHorizontalHeaderLabels(rows.columns);
            for (const QVariantList& row : rows.rows) {
                QList<QStandardItem*> items;
                // NULL values become empty cells, and every other value is shown through
                // QVariant::toString.
                for (const QVariant& v : row) items << new QStandardItem(v.isNull() ? QString() : v.toString());
                result->appendRow(items);
            }
        } catch (const DbError& e) {
            WarningBox(QStringLiteral("查询失败：") + e.message());
        }
        return;
    }
    // The whole untrimmed editor text goes to RunUpdateLines. Success or failure comes from
    // run.ok(), and run.error is appended to the warning.
    const UpdateLinesRun run = RunUpdateLines(db_, mmSQL->toPlainText());
    if (run.ok()) InfoBox(QStringLiteral("更新成功。"));
    else WarningBox(QStringLiteral("更新失败：") + run.error);
}

void TfrmSQL::LoadFile() {
    const QString file = chooseSqlFile ? chooseSqlFile() : QString();
    // A cancelled or unset chooser returns an empty name, and nothing changes.
    if (file.isEmpty()) return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        WarningBox(QStringLiteral("无法读取文件：") + file);
        return;
    }
    // The file is read as UTF-8 and replaces the editor's whole contents.
    mmSQL->setPlainText(QString::fromUtf8(f.readAll()));
}
