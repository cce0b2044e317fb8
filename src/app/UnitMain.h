#pragma once
// The frame of the program: main menu, one tab page per window class,
// status bar, the reminder panel, and the exit, lock and restart flows.
#include <QMainWindow>

#include <functional>
#include <map>

class Database;
class QLabel;
class QStackedWidget;
class QTabBar;
class QTimer;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(const Database& db, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // What the close window answered.
    enum class CloseChoice { Exit, BackupExit, Cancel };

    // A main-menu item by its module name ("mmSysSet"), or nullptr.
    QAction* menuItem(const QString& name) const;
    // Runs a menu item as if chosen in the menu; false when it is disabled.
    bool RunMenuItem(const QString& name);
    // Every menu item in menu order (separators left out).
    QList<QAction*> menuItems() const;

    // Opens the page of a window class, or brings it forward when open.
    // `key` names the class; `create` makes the window the first time.
    QWidget* ShowMPIForm(const QString& key, const std::function<QWidget*()>& create);
    // Removes the tab of a page that has closed.
    void CloseMPISheet(QWidget* page);
    // Asks every page, last to first, to close (the home page refuses).
    void CloseAllPages();
    QWidget* page(const QString& key) const;
    int pageCount() const;

    // The reminder panel.
    void ShowSysTip();
    void RefreshSysTip();
    void NoMoreSysTip();

    void Lock();
    void Restart();

    // Asked when the program is about to end; tests replace it.
    std::function<CloseChoice()> askClose;
    // The backup of "备份退出", run before the program ends (none when unset).
    std::function<void()> backupBeforeExit;
    // Starts the program again; tests replace it.
    std::function<void()> startAgain;

    QTabBar* MainPage;
    QStackedWidget* pages;
    QWidget* Panel1;        // reminder panel
    QTimer* tmTip;
    QList<QLabel*> sbPanels;
    QList<QLabel*> tipCounts;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenu();
    void buildStatusBar();
    void buildReminderPanel();
    void firstPaint();
    void updateTabStrip();
    void placeReminderPanel();
    void onTabChanged(int index);

    const Database& db_;
    std::map<QString, QAction*> items_;
    std::map<QString, QWidget*> pages_;
    bool firstShown_ = false;
    bool closing_ = false;
};

// The one main window of the run (null until created).
inline TfrmMain* frmMain = nullptr;
