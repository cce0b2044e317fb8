// The first-run hint and the about window.
#include "data/Common.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "session/IniFile.h"
#include "app/Unit_About.h"
#include "app/Unit_StartTip.h"
#include "support/TestDb.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// Replaces the URL opener for one test.
class UrlRecorder {
public:
    // Swaps the static TfrmStartTip::openUrl for a lambda that records each URL and reports
    // success, and the destructor puts the saved opener back; the lambda holds this, so it records
    // only while the recorder lives.
    UrlRecorder() : saved_(TfrmStartTip::openUrl) {
        TfrmStartTip::openUrl = [this](const QUrl& url) {
            urls << url;
            return true;
        };
    }
    ~UrlRecorder() { TfrmStartTip::openUrl = saved_; }
    QList<QUrl> urls;

private:
    std::function<bool(const QUrl&)> saved_;
};

}  // namespace

TEST(StartTip, FirstRunIsWrittenOnlyWhenTicked) {
    // Four cases, tick on or off by each way of leaving the dialog; FirstRun is written as "1"
    // only when the box is ticked, whichever way it is closed.
    enum How { CloseButton, Link };
    struct Case {
        bool ticked;
        How how;
        bool written;
    } cases[] = {
        {false, CloseButton, false},
        {true, CloseButton, true},
        {false, Link, false},
        {true, Link, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ticked " << c.ticked << ", link " << (c.how == Link));
        // A fresh temporary home per case, so one case's written ini cannot leak into the next.
        TempHome home(false);
        gHelpFile = gAppPath + QStringLiteral("Help.html");
        UrlRecorder opened;
        TfrmStartTip dlg;
        dlg.show();
        dlg.chkNoTip->setChecked(c.ticked);
        // The signal is emitted directly, as a click on the label's link would emit it.
        if (c.how == Link)
            emit dlg.lbHelp->linkActivated(QStringLiteral("help"));
        else
            dlg.close();  // the title bar's close button
        EXPECT_FALSE(dlg.isVisible());
        const IniFile ini(sysSetPath());
        EXPECT_EQ(ini.readString(cfg::SysSet, QStringLiteral("FirstRun")), c.written ? QStringLiteral("1") : QString());
        // The link opens the local help file's URL exactly once; closing by the title bar opens
        // nothing.
        const QList<QUrl> expected = c.how == Link ? QList<QUrl>{QUrl::fromLocalFile(gHelpFile)} : QList<QUrl>{};
        EXPECT_EQ(opened.urls, expected);
    }
}

TEST(StartTip, TextsAndBlinkingLink) {
    TfrmStartTip dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("提示"));
    EXPECT_TRUE(dlg.isModal());
    EXPECT_EQ(dlg.chkNoTip->text(), QStringLiteral("以后不再提示这个窗口"));
    QStringList texts;
    for (const QLabel* l : dlg.findChildren<QLabel*>()) texts << l->text();
    const QString all = texts.join(QLatin1Char('\n'));
    for (const char* fixed : {"操作流程：", "第一步：设置好 基础资料", "第二步：录出入库单据", "第三步：自动生成统计表",
                              "第四步：其它项设置", "点击这里查看更详细的操作说明&gt;&gt;"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(fixed))) << fixed;

    // The link swaps red and #E300E3 every 400 ms.
    EXPECT_EQ(dlg.linkColor(), QColor(Qt::red));
    // The timer is found by its object name, and its interval must equal TfrmStartTip::BlinkMs.
    auto* blink = dlg.findChild<QTimer*>(QStringLiteral("tmBlink"));
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->interval(), TfrmStartTip::BlinkMs);
    EXPECT_TRUE(blink->isActive());
    // qWaitFor keeps the event loop running for up to 5000 ms, far longer than one swap, so the
    // timer must flip the color to #E300E3 and then back to red.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.linkColor() == QColor(0xE3, 0x00, 0xE3); }, 5000));
    // The label's rich text carries the colour as lowercase hex.
    EXPECT_TRUE(dlg.lbHelp->text().contains(QStringLiteral("#e300e3")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.linkColor() == QColor(Qt::red); }, 5000));
}

TEST(About, ShowsTheProgramsVersionAndClosesByEitherButton) {
    // Each pass builds a new dialog, so both the X and the OK button are tried on a dialog that
    // starts shown.
    for (bool byX : {true, false}) {
        TfrmAbout dlg;
        EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(dlg.isModal());
        EXPECT_EQ(dlg.lbTitle->text(), QStringLiteral("恒拓进销存普及版"));
        // The test binary links the core, so it carries the version marker.
        const QString version = GetFileVersionText(QCoreApplication::applicationFilePath());
        EXPECT_FALSE(version.isEmpty());
        // The version read from the binary must match AppVersionText, and the label shows it with
        // a "v" prefix.
        EXPECT_EQ(version, AppVersionText());
        EXPECT_EQ(dlg.lbVersion->text(), QStringLiteral("v") + version);
        EXPECT_EQ(dlg.btnX->text(), QStringLiteral("X"));
        EXPECT_EQ(dlg.btnOK->text(), QStringLiteral("确定"));
        dlg.show();
        (byX ? dlg.btnX : dlg.btnOK)->click();
        EXPECT_FALSE(dlg.isVisible());
    }
}
