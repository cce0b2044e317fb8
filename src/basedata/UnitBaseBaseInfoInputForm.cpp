#include "basedata/UnitBaseBaseInfoInputForm.h"

#include "data/ClassTree.h"
#include "shell/CommonWidgets.h"
#include "shell/Messages.h"
#include "shell/UnitDm.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

std::function<std::optional<QString>(QWidget*, const QString&)> TfrmBaseBaseInfoInput::pickClass =
    [](QWidget* parent, const QString& table) -> std::optional<QString> {
    if (!dm) return std::nullopt;
    QStringList items;
    for (const ClassNode& n : LoadClassTree(dm->ADOCon, table))
        items << QStringLiteral("%1)%2").arg(n.mainId).arg(n.name);
    if (items.isEmpty()) return std::nullopt;
    bool ok = false;
    const QString s = QInputDialog::getItem(parent, QStringLiteral("选择类别"), QStringLiteral("所属类别"), items, 0,
                                            false, &ok);
    if (!ok) return std::nullopt;
    return s;
};

TfrmBaseBaseInfoInput::TfrmBaseBaseInfoInput(QWidget* parent) : TfrmBaseInput(parent) {
    connect(btnSave, &QPushButton::clicked, this, &TfrmBaseBaseInfoInput::Save);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmBaseBaseInfoInput::StartNextRecord);
}

void TfrmBaseBaseInfoInput::AddRecord() {
    FOpt = otAdd;
    setWindowTitle(QStringLiteral("新增记录"));
    ClearEdits(this);
}

void TfrmBaseBaseInfoInput::EditRecord(const QString&) {
    FOpt = otEdit;
    edtCode->setEnabled(false);
    btnAdd->setEnabled(false);
    setWindowTitle(QStringLiteral("修改记录"));
}

void TfrmBaseBaseInfoInput::ViewRecord(const QString&) {
    SetViewOnly(this);
    FOpt = otView;
    setWindowTitle(QStringLiteral("查看记录"));
}

void TfrmBaseBaseInfoInput::StartNextRecord() {
    FOpt = otAdd;
    setWindowTitle(QStringLiteral("新增记录"));
    ClearEdits(this);
    if (edtCode->isVisible() && edtCode->isEnabled()) edtCode->setFocus();
    btnSave->setEnabled(true);
    btnAdd->setEnabled(false);
    NewRecordStarted();
}

void TfrmBaseBaseInfoInput::Save() {
    if (FOpt == otView) {
        ErrorBox(QStringLiteral("保存失败，不是新增或修改状态。"));
        return;
    }
    if (!CheckRecord()) return;
    if (FOpt == otAdd) {
        try {
            if (SaveNewRecord()) {
                InfoBox(QStringLiteral("保存成功，可继续录入下笔记录。"));
                StartNextRecord();
            }
        } catch (const std::exception& e) {
            ErrorBox(QStringLiteral("保存失败，错误信息：") + QString::fromStdString(e.what()));
        }
    } else {
        try {
            if (SaveEditedRecord()) {
                InfoBox(QStringLiteral("保存成功，即将关闭该窗口。"));
                accept();
            }
        } catch (const std::exception& e) {
            ErrorBox(QStringLiteral("修改失败，错误信息：") + QString::fromStdString(e.what()));
        }
    }
}

void TfrmBaseBaseInfoInput::FocusControl(const QString& name) {
    if (name.isEmpty()) return;
    if (auto* w = findChild<QWidget*>(name)) {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    }
}
