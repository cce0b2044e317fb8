#pragma once
// Timed start for the start-up benchmark: with JXC_TIMING set the program
// walks through start-up by itself, prints how long each step took and ends.
//   JXC_TIMING=select   ends once the account-set window has painted
//   JXC_TIMING=main     opens the set named by JXC_TIMING_SET, logs in as admin
//                       with JXC_TIMING_PASSWORD through the normal checks, ends
//                       once the main window has painted
// Output lines: "timing <step> <milliseconds since start>".
#include <QElapsedTimer>
#include <QString>
#include <optional>

class TfrmLogin;
class TfrmMain;
class TfrmSelectDB;

class StartupTiming {
public:
    static std::optional<StartupTiming> fromEnvironment();

    void mark(const char* step) const;
    // Selects the account set (or, for "select", paints the window and ends).
    bool chooseAccountSet(TfrmSelectDB& window);
    bool login(TfrmLogin& window);
    void watchMainWindow(TfrmMain& main);

private:
    QString mode_;
    QElapsedTimer clock_;
};
