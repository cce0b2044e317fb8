#pragma once
// "仓库信息编辑": one warehouse. The name is the code box.
#include "basedata/UnitBaseBaseInfoInputForm.h"

struct WarehouseInput;
class QCheckBox;
class QComboBox;

class TfrmEditCKInfo : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    explicit TfrmEditCKInfo(QWidget* parent = nullptr);

    QLineEdit* edtCKMan;    // picks an employee
    QLineEdit* edtLinkman;  // picks an employee
    QLineEdit* edtPhone;
    QLineEdit* edtAddr;
    QLineEdit* edtNote;
    QComboBox* cbbState;    // 启用 / 停用
    QCheckBox* btnDefault;  // 设为默认仓库

    void AddRecord() override;
    void EditRecord(const QString& ACode) override;
    void ViewRecord(const QString& ACode) override;
    bool CheckRecord() override;
    bool SaveNewRecord() override;
    bool SaveEditedRecord() override;

    // The employee picker: a name, or nothing. Replaceable (tests, the picker window).
    static std::function<std::optional<QString>(QWidget* parent)> pickEmployee;

protected:
    void NewRecordStarted() override;

private:
    WarehouseInput input() const;
    void loadRecord();
};
