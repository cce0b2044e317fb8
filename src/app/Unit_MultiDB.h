#pragma once
// "账套文件管理": choose the account set to work in; locally also create,
// delete and re-secure account sets.
#include "session/AccountSets.h"
#include "shell/UnitBaseForm.h"

#include <optional>

class QPushButton;
class QTableWidget;

class TfrmSelectDB : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSelectDB(QWidget* parent = nullptr);
    ~TfrmSelectDB() override;

    // Connects the list and fills it. False when start-up must end (the
    // message, and on a server the server settings window, were shown).
    bool prepare();

    bool CanLogin = false;

    QTableWidget* DBGrid1;
    QPushButton* btnLogin;
    QPushButton* btnAddDB;
    QPushButton* btnDelDB;
    QPushButton* btnModPwd;

    QString sDBPath;
    int iLinkFlag = 1;
    QString strUKEY;

    bool ConnTOAccess();
    bool ConnToMSSQL2000();
    void LoadMultiDB();

    void Login();
    void AddDB();
    void DelDB();
    void ModPwd();

    // The connected list (null before prepare() or after closing).
    const AccountSetList* list() const { return list_ ? &*list_ : nullptr; }

protected:
    void done(int result) override;

private:
    QString currentName() const;
    std::optional<AccountSetList> list_;
};
