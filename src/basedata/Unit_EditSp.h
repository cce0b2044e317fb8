#pragma once
// One product: add (several in a row), edit, show; "修改编码" renames the
// code everywhere it is copied.
#include "basedata/Products.h"
#include "basedata/UnitBaseBaseInfoInputForm.h"

class QCheckBox;
class QComboBox;

class TfrmEditSp : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    explicit TfrmEditSp(QWidget* parent = nullptr);

    QCheckBox* btnAutoCode;    // 自动编码
    QPushButton* btnEditCode;  // 修改编码 (editing only)
    QLineEdit* edtName;
    QLineEdit* edtIMCode;
    QLineEdit* edtSN;
    QLineEdit* edtkg;          // the four lookup boxes pick with their button
    QLineEdit* edtDW;
    QLineEdit* cbbColor;
    QLineEdit* cbbPinPai;
    QLineEdit* edtClass;       // "id)name", chosen with its button
    QLineEdit* edtPrices;
    QLineEdit* edtOutPrice;
    QLineEdit* edtHi;
    QLineEdit* edtLow;
    QComboBox* cbbState;
    QLineEdit* edtRemark;

    void AddRecord() override;
    void EditRecord(const QString& ACode) override;
    void ViewRecord(const QString& ACode) override;
    bool CheckRecord() override;
    bool SaveNewRecord() override;
    bool SaveEditedRecord() override;

    void AutoCodeClicked();
    void RenameCode();
    void ChooseClass();
    // Picks from lookup list `type` (LookupType) into `box`.
    void ChooseLookup(QLineEdit* box, int type);



    // The lookup-list dialog: returns the picked value, empty when none.
    // Replaceable (tests).
    static std::function<QString(QWidget* parent, int type)> pickLookup;

protected:
    void NewRecordStarted() override;

private:
    products::ProductRecord input() const;
    void showRecord(const products::ProductRecord& r);
    bool load(const QString& code);
    void fillAutoCode();

    QString m_code;  // the product being edited or shown
};
