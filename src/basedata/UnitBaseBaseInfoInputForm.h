#pragma once
// Edit dialog of one master-data record: add, edit and view modes and the
// save dispatch. A derived dialog supplies CheckRecord, SaveNewRecord,
// SaveEditedRecord and its own AddRecord/EditRecord/ViewRecord, which call
// the base version first, fill the boxes and call ShowModal(). The list
// hands the record to edit or show in FRecord (field → value).
#include "basedata/UnitBaseInputForm.h"

#include <QVariantMap>
#include <optional>

enum TOpType { otAdd = 0, otEdit = 1, otView = 2 };

class TfrmBaseBaseInfoInput : public TfrmBaseInput {
    Q_OBJECT
public:
    explicit TfrmBaseBaseInfoInput(QWidget* parent = nullptr);

    TOpType FOpt = otAdd;
    QVariantMap FRecord;

    virtual bool SaveNewRecord() { return true; }
    virtual bool SaveEditedRecord() { return true; }
    // Shows its own message and returns false on bad input.
    virtual bool CheckRecord() { return true; }
    virtual void AddRecord();
    virtual void EditRecord(const QString& ACode);
    virtual void ViewRecord(const QString& ACode);

    // "保存(&S)" and "新增(&A)".
    void Save();
    void StartNextRecord();

    // Picks a category of `table`; returns "id)name", or nothing. Replaceable
    // (the category dialog, tests).
    static std::function<std::optional<QString>(QWidget* parent, const QString& table)> pickClass;

protected:
    // After the boxes were emptied for the next record (automatic codes).
    virtual void NewRecordStarted() {}
    // Focuses the control named `name`, if any.
    void FocusControl(const QString& name);
};
