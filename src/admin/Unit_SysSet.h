#pragma once
// "系统设置": the own company, the decimals shown for prices, quantities and
// money, and this workstation's options. Each tab is loaded when it becomes
// active; "保存(&S)" saves the active tab only and closes the window.
#include "shell/UnitBaseForm.h"

#include <functional>

class Database;
struct DecimalSettings;
struct SystemOptions;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TfrmSysSet : public TfrmBase {
    Q_OBJECT
public:
    // Loads the first tab; throws DbError when the company cannot be read.
    explicit TfrmSysSet(const Database& db, QWidget* parent = nullptr);

    // Creates, shows modally and frees the window; a failure while it opens
    // shows "打开窗体失败。".
    static void Execute(const Database& db, QWidget* parent = nullptr);

    // The folder chooser behind "..." (parent, title, start folder → chosen
    // folder or empty). Tests replace it.
    using FolderChooser = std::function<QString(QWidget*, const QString&, const QString&)>;
    static FolderChooser chooseFolder;

    // Names of the installed input methods, after an empty entry that stands
    // for "the first one". Qt offers no such list on Linux: IBus, Fcitx … are
    // chosen by the desktop session, and QInputMethod tells only the input
    // locale, not a name. So this is the empty entry alone; the box adds the
    // stored name, so that a name saved earlier survives the next save.
    static QStringList InstalledInputMethods();

    // After a successful save: the saved values into the login state, that
    // is the session of `db` and the globals. The company texts come from
    // the session saveCompany updated. SysTip and StartWarning only act at
    // the next start, so their globals are left alone.
    static void ApplyCompany(const Database& db);
    static void ApplyDecimals(const Database& db, const DecimalSettings& d);
    static void ApplyOptions(const Database& db, const SystemOptions& o);

    enum Tab { TabCompany = 0, TabDecimals = 1, TabOptions = 2 };

    QTabWidget* MainPage;
    QPushButton* btnSave;
    QPushButton* btnClose;

    // 企业信息设置
    QLineEdit* edtCompanyName;
    QLineEdit* edtCompanyAddr;
    QLineEdit* edtCompanyMan;
    QLineEdit* edtCompanyPhone;
    QLineEdit* edtCompanyFax;
    QLineEdit* edtCompanyEMail;
    QLineEdit* edtCompanyYB;
    QLineEdit* edtCompanyUrl;
    QLineEdit* edtCompanyNote;

    // 小数点设置
    QComboBox* cbbPrice;
    QComboBox* cbbCount;
    QComboBox* cbbMoney;

    // 系统参数
    QCheckBox* chkOutIfTip;
    QCheckBox* chkIfZeroStock;
    QCheckBox* chkNoOutStock;
    QCheckBox* chkStartWarning;
    QCheckBox* chkIfLogin;
    QCheckBox* chkAutoBackup;
    QLineEdit* edtAutoDir;
    QPushButton* btnDir;
    QCheckBox* chkShowZero;
    QComboBox* cbbFontSize;
    QCheckBox* chkShowBlue;
    QCheckBox* chkShowGreen;
    QCheckBox* chkIfCosPrice;
    QCheckBox* chkAutoSpCode;
    QCheckBox* chkAutoEmpCode;
    QCheckBox* chkAutoCusCode;
    QCheckBox* chkSavedPopPrint;
    QCheckBox* chkSaveAndSh;
    QComboBox* cbbIME;
    QCheckBox* chkSameRec;
    QCheckBox* chkSysTip;  // "显示系统提醒信息"

    void Save();
    void ChooseDir();

private:
    QWidget* makeCompanyTab();
    QWidget* makeDecimalsTab();
    QWidget* makeOptionsTab();
    void loadTab(int index);
    void loadCompany();
    void loadDecimals();
    void loadOptions();
    void autoBackupToggled(bool on);
    void fillInputMethods();

    const Database& m_db;
    QString m_storedIme;  // the IME name read from SysSet.ini
};
