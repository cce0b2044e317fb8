#pragma once
// "软件首页": shortcuts to the main menu, grouped by business area. The
// page stays open for the whole run.
#include <QWidget>

class QTabWidget;
class TfrmMain;

class TfrmUI : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUI(TfrmMain& main, QWidget* parent = nullptr);

    QTabWidget* UIPage;

    // Runs the menu item behind a shortcut, or says the operator may not.
    void RunShortcut(const QString& menuItem, const QString& caption);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMain& main_;
};
