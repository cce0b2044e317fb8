/*
 * The base edit dialog's mode switching and save dispatch. AddRecord, EditRecord and ViewRecord
 * set FOpt and the caption, and Save routes by FOpt to the derived SaveNewRecord or
 * SaveEditedRecord once CheckRecord passes. A stored add is counted and the boxes are cleared
 * through StartNextRecord, so the dialog stays open for the next record; a stored edit closes it
 * with accept(). The helpers for automatic codes, code renaming, category picking and check
 * results turn exceptions and Outcome values into message boxes and move the focus to the control
 * an Outcome names.
 */
#include "basedata/UnitBaseBaseInfoInputForm.h"

#include "data/ClassTree.h"
#include "shell/CommonWidgets.h"
#include "shell/Messages.h"
#include "shell/ReportOutcome.h"
#include "session/UnitDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

// Default picker: it gives nothing when dm is null or the tree of `table` has no categories.
// Otherwise it offers every category as "mainId)name" and returns the chosen item, or nothing on
// cancel. A DbError from LoadClassTree is passed to the caller.
std::function<std::optional<QString>(QWidget*, const QString&)> TfrmBaseBaseInfoInput::pickClass =
    [](QWidget* parent, const QString& table) -> std::optional<QString> {
    if (!dm) return std::nullopt;
    QStringList items;
    for (const ClassNode& n : LoadClassTree(dm->ADOCon, table))
        items << QStringLiteral("%1)%2").arg(n.mainId).arg(n.name);
    if (items.isEmpty()) return std::nullopt;
    bool ok = false;
    // With editable false and index 0 preselected, only a listed item can come back.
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

// The code box is locked because an edit keeps the code; RenameCodeWith changes it. btnAdd is
// disabled so an edit cannot turn into an add.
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
    // The code box may be locked by automatic coding. NewRecordStarted runs last so a derived
    // dialog can draw a fresh code and move the focus.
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
    // m_added grows only when SaveNewRecord returns true; AddNew reports success from it.
    if (FOpt == otAdd) {
        try {
            if (SaveNewRecord()) {
                ++m_added;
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

// A DbError becomes an error Outcome, so a database failure is shown and focused like a failed
// check; other exceptions pass through.
bool TfrmBaseBaseInfoInput::PassesCheck(const std::function<Outcome()>& check) {
    Outcome o;
    try {
        o = check();
    } catch (const DbError& e) {
        o = Outcome::error(e.message());
    }
    if (!o.failed()) return true;
    ShowOutcome(o);
    FocusControl(o.focus);
    return false;
}

void TfrmBaseBaseInfoInput::FocusControl(const QString& name) {
    if (name.isEmpty()) return;
    // findChild searches all descendants by objectName; selectAll lets the next keystroke replace
    // the bad text.
    if (auto* w = findChild<QWidget*>(name)) {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    }
}

// A DbError is swallowed and treated like no code; an empty string also counts as none.
bool TfrmBaseBaseInfoInput::FillAutoCode(QCheckBox* autoBox, QWidget* next, const NextCodeFn& nextCode) {
    std::optional<QString> code;
    try {
        code = nextCode();
    } catch (const DbError&) {
    }
    if (code && !code->isEmpty()) {
        autoBox->setChecked(true);
        edtCode->setEnabled(false);
        edtCode->setText(*code);
        next->setFocus();
        return true;
    }
    autoBox->setChecked(false);
    edtCode->setEnabled(true);
    return false;
}

void TfrmBaseBaseInfoInput::AutoCodeSwitched(bool on, const std::function<void()>& fill) {
    if (on) {
        fill();
    } else {
        edtCode->setEnabled(true);
        edtCode->clear();
        edtCode->setFocus();
    }
}

void TfrmBaseBaseInfoInput::AddCodeTools(QCheckBox*& autoBox, QPushButton*& renameButton) {
    auto* codeTools = new QWidget(this);
    auto* tl = new QHBoxLayout(codeTools);
    tl->setContentsMargins(0, 0, 0, 0);
    autoBox = new QCheckBox(QStringLiteral("自动编码"), codeTools);
    autoBox->setObjectName(QStringLiteral("btnAutoCode"));
    renameButton = MakeButton(codeTools, "btnEditCode", QStringLiteral("修改编码"));
    renameButton->setCursor(Qt::PointingHandCursor);
    renameButton->hide();
    tl->addWidget(autoBox);
    tl->addStretch(1);
    tl->addWidget(renameButton);
    // The tools sit in row 0 of Form, spanning columns 2 and 3.
    Form->addWidget(codeTools, 0, 2, 1, 2);
}

// Works only in edit mode; a cancelled or blank answer does nothing. The rename's message is shown
// whenever it has text, even when nothing was renamed.
void TfrmBaseBaseInfoInput::RenameCodeWith(const RenameFn& rename, QString& storedCode) {
    if (FOpt != otEdit) return;
    const std::optional<QString> answer = InputBox(QStringLiteral("编码修改"), QStringLiteral("请输入一个新的编码"));
    if (!answer || answer->trimmed().isEmpty()) return;
    const RenameResult r = rename(edtCode->text(), *answer);
    if (!r.outcome.text.isEmpty()) ShowOutcome(r.outcome);
    if (!r.renamed) return;
    edtCode->setText(r.newCode);
    storedCode = r.newCode;
    accept();
}

void TfrmBaseBaseInfoInput::ChooseClassInto(QLineEdit* box, const QString& table) {
    if (!pickClass) return;
    try {
        // A cancelled pick empties the box; a DbError leaves it as it was.
        box->setText(pickClass(this, table).value_or(QString()));
    } catch (const DbError& e) {
        ErrorBox(e.message());
    }
}

void TfrmBaseBaseInfoInput::ShowOutcomeAndFocus(const Outcome& o, QComboBox* stateList) {
    if (!o.text.isEmpty()) ShowOutcome(o);
    FocusControl(o.focus);
    // A question answered no has no text, yet its control still gets the focus. The popup opens
    // only for a visible combo whose objectName is the focus.
    if (stateList && o.focus == stateList->objectName() && stateList->isVisible()) stateList->showPopup();
}
