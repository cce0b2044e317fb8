#pragma once
// Edit dialog of one master-data record: add, edit and view modes and the
// save dispatch. A derived dialog supplies CheckRecord, SaveNewRecord,
// SaveEditedRecord and its own AddRecord/EditRecord/ViewRecord, which call
// the base version first, fill the boxes and call ShowModal(). The list
// hands the record to edit or show in FRecord (field → value).
#include "basedata/MasterCodes.h"
#include "basedata/UnitBaseInputForm.h"

#include <QVariantMap>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;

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

    // Records stored since the dialog opened.
    int addedCount() const { return m_added; }
    // Opens a Dialog to add records; true when at least one was stored.
    template <class Dialog>
    static bool AddNew(QWidget* parent) {
        Dialog dlg(parent);
        dlg.AddRecord();
        return dlg.addedCount() > 0;
    }

protected:
    // After the boxes were emptied for the next record (automatic codes).
    virtual void NewRecordStarted() {}
    // Focuses the control named `name`, if any.
    void FocusControl(const QString& name);
    // Runs an input check of the core: true when it passes; otherwise its
    // message (or the database's) is shown and its control focused.
    bool PassesCheck(const std::function<Outcome()>& check);

    // The next automatic code; nothing (or a DbError) when none can be made.
    using NextCodeFn = std::function<std::optional<QString>()>;
    // Puts the next automatic code in the locked code box, ticks `autoBox`
    // and focuses `next`. Without a code it unticks `autoBox`, unlocks the
    // code box and returns false; the caller decides where the cursor goes.
    bool FillAutoCode(QCheckBox* autoBox, QWidget* next, const NextCodeFn& nextCode);
    // The automatic-code box was switched: `fill` draws a code when on;
    // off hands an empty code box to the operator.
    void AutoCodeSwitched(bool on, const std::function<void()>& fill);
    // Adds "自动编码" and the hidden "修改编码" beside the code box.
    void AddCodeTools(QCheckBox*& autoBox, QPushButton*& renameButton);
    // "修改编码": asks for the new code and hands it to `rename`; on success
    // shows it, keeps it in `storedCode` and closes the dialog.
    using RenameFn = std::function<RenameResult(const QString& oldCode, const QString& newCode)>;
    void RenameCodeWith(const RenameFn& rename, QString& storedCode);
    // Picks a category of `table` into `box` (empty when none was picked).
    void ChooseClassInto(QLineEdit* box, const QString& table);
    // Shows a failed check or save (a question answered no has no text),
    // focuses its control and opens `stateList` when that is the one.
    void ShowOutcomeAndFocus(const Outcome& o, QComboBox* stateList);

private:
    int m_added = 0;
};
