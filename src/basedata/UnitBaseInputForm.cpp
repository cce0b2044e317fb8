/*
 * Builds the edit-dialog base: a fixed-size dialog whose Form grid starts with the code box at row
 * 0, above a row of 新增, 保存 and 关闭. Derived dialogs add boxes with AddField and run the dialog with
 * ShowModal, which can be redirected through modalRunner.
 */
#include "basedata/UnitBaseInputForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

std::function<int(TfrmBaseInput*)> TfrmBaseInput::modalRunner;

TfrmBaseInput::TfrmBaseInput(QWidget* parent)
    : TfrmBase(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    // The layer object is created with the dialog and released when the dialog is destroyed.
    m_layer = std::make_unique<LayerGuard>();
    Form = new QGridLayout;
    Form->setHorizontalSpacing(8);
    Form->setVerticalSpacing(8);
    // Columns 1 and 3 are the box columns of the two pairs.
    Form->setColumnMinimumWidth(1, 180);
    Form->setColumnMinimumWidth(3, 180);
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    AddField(0, 0, QStringLiteral("编码"), edtCode);
    // AddField creates the label itself, so it is read back from cell (0,0).
    lblCode = qobject_cast<QLabel*>(Form->itemAtPosition(0, 0)->widget());

    btnAdd = MakeButton(this, "btnAdd", QStringLiteral("新增(&A)"));
    btnSave = MakeButton(this, "btnSave", QStringLiteral("保存(&S)"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("关闭(&C)"));
    // 新增 starts disabled; only 关闭 gets a handler here, rejecting the dialog.
    btnAdd->setEnabled(false);
    for (QPushButton* b : {btnAdd, btnSave, btnClose}) b->setCursor(Qt::PointingHandCursor);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 16, 16, 12);
    lay->setSpacing(14);
    lay->addLayout(Form);
    lay->addLayout(ButtonRow({btnAdd, btnSave, btnClose}));
    lay->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmBaseInput::~TfrmBaseInput() = default;

// Pair p uses columns 2p and 2p+1, and a box spanning n pairs covers 2n-1 columns; e.g. pair 0
// with span 2 puts the box across columns 1 to 3.
void TfrmBaseInput::AddField(int row, int pair, const QString& label, QWidget* box, int span) {
    auto* l = new QLabel(label, this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setBuddy(box);
    Form->addWidget(l, row, pair * 2);
    Form->addWidget(box, row, pair * 2 + 1, 1, span * 2 - 1);
}

int TfrmBaseInput::ShowModal() {
    // When modalRunner is empty, the dialog runs its own event loop with exec().
    if (modalRunner) return modalRunner(this);
    return exec();
}
