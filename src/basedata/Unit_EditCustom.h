#pragma once
// One trading partner: add (several in a row), edit, show; "修改编码"
// renames the code everywhere it is copied.
#include "basedata/Partners.h"
#include "basedata/UnitBaseBaseInfoInputForm.h"

class QCheckBox;
class QComboBox;

class TfrmEditCustom : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    explicit TfrmEditCustom(QWidget* parent = nullptr);

    QCheckBox* btnAutoCode;    // 自动编码
    QPushButton* btnEditCode;  // 修改编码 (editing only)
    QLineEdit* edtName;
    QLineEdit* edtIMCode;
    QLineEdit* edtMan;
    QLineEdit* edtPhone;
    QLineEdit* edtAddr;
    QLineEdit* edtFax;
    QLineEdit* edtEmail;
    QLineEdit* edtUrl;
    QLineEdit* edtBank;
    QLineEdit* edtAcc;
    QLineEdit* edtTax;
    QLineEdit* edtRemark;
    QLineEdit* edtJK;          // 商品折扣
    QComboBox* cbbState;
    QLineEdit* edtClass;       // "id)name", chosen with its button

    void AddRecord() override;
    void EditRecord(const QString& ACode) override;
    void ViewRecord(const QString& ACode) override;
    bool CheckRecord() override;
    bool SaveNewRecord() override;
    bool SaveEditedRecord() override;

    void AutoCodeClicked();
    void RenameCode();
    void ChooseClass();


protected:
    void NewRecordStarted() override;

private:
    partners::PartnerRecord input() const;
    void showRecord(const partners::PartnerRecord& r);
    bool load(const QString& code);
    void fillAutoCode();

    QString m_code;  // the partner being edited or shown
};
