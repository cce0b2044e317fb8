/*
 * Edits the server settings: a choice between a LAN server address and a cloud UKEY, plus port,
 * login name and password on an extra strip that More reveals. The constructor places widgets at
 * fixed coordinates and fills them from the Servercfg section of the settings file. showKind swaps
 * the address and UKEY rows, which share one position. Save collects the fields into
 * ServerSettingsInput and lets saveServerSettings validate and write them.
 */
#include "app/Unit_NetConfig.h"

#include "session/Base64Text.h"
#include "session/Config.h"
#include "shell/ReportOutcome.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TfrmNetConfig::TfrmNetConfig(QWidget* parent) : TfrmBase(parent) {
    setObjectName(QStringLiteral("frmNetConfig"));
    setWindowTitle(QStringLiteral("服务器配置程序"));
    // The dialog opens collapsed at 285 pixels high, which hides the rows placed from y 288 down.
    setFixedSize(420, CollapsedHeight);

    auto label = [this](const QString& text, int x, int y) {
        auto* l = new QLabel(text, this);
        l->setGeometry(x, y, 380, 20);
        return l;
    };
    auto edit = [this](const char* name, int x, int y) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, 360, 24);
        return e;
    };
    auto button = [this](const char* name, const QString& text, int x, int y) {
        auto* b = MakeButton(this, name, text);
        b->setGeometry(x, y, 90, 28);
        b->setAutoDefault(false);
        return b;
    };

    btnLan = new QRadioButton(QStringLiteral("局域网服务器"), this);
    btnLan->setObjectName(QStringLiteral("btnLan"));
    btnLan->setGeometry(30, 20, 160, 24);
    btnYun = new QRadioButton(QStringLiteral("恒拓云端服务器(互联网租用版)"), this);
    btnYun->setObjectName(QStringLiteral("btnYun"));
    btnYun->setGeometry(30, 50, 300, 24);

    // The IP and UKEY rows occupy the same rectangle; showKind makes only one of them visible.
    lbIP = label(QStringLiteral("请输入服务器端电脑的IP地址"), 30, 95);
    edtIP = edit("edtIP", 30, 120);
    lbUkey = label(QStringLiteral("请输入云端UKEY"), 30, 95);
    edtUkey = edit("edtUkey", 30, 120);

    btnSave = button("btnSave", QStringLiteral("保存(&Y)"), 30, 190);
    btnCancel = button("btnCancel", QStringLiteral("取消(&C)"), 140, 190);
    btnMore = button("btnMore", QStringLiteral("更多(&M)..."), 250, 190);

    // These rows lie below CollapsedHeight and are seen only once More enlarges the window to
    // ExpandedHeight.
    label(QStringLiteral("服务器端口号："), 30, 290);
    edtPort = edit("edtPort", 150, 288);
    edtPort->setFixedWidth(240);
    label(QStringLiteral("数据库用户名："), 30, 330);
    edtName = edit("edtName", 150, 328);
    edtName->setFixedWidth(240);
    label(QStringLiteral("SA用户密码："), 30, 370);
    edtPwd = edit("edtPwd", 150, 368);
    edtPwd->setFixedWidth(240);
    edtPwd->setEchoMode(QLineEdit::Password);
    edtPwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"

    connect(btnLan, &QRadioButton::clicked, this, [this] { showKind(true); });
    connect(btnYun, &QRadioButton::clicked, this, [this] { showKind(false); });
    connect(btnSave, &QPushButton::clicked, this, &TfrmNetConfig::Save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnMore, &QPushButton::clicked, this, &TfrmNetConfig::More);

    const IniFile ini(sysSetPath());
    const QString& s = cfg::Servercfg;
    const int linkFlag = ini.readInteger(s, QStringLiteral("LinkFlag"), 1);
    edtPort->setText(ini.readString(s, QStringLiteral("ServerPort"), QStringLiteral("9296")));
    edtName->setText(ini.readString(s, QStringLiteral("LoginNetName"), QStringLiteral("sa")));
    // The control character marks a missing key: an absent password gets the built-in default,
    // while a stored one is decoded.
    const QString pwd = ini.readString(s, QStringLiteral("PWD"), QStringLiteral("\x01"));
    edtPwd->setText(pwd == QStringLiteral("\x01") ? QStringLiteral("792") : DecodeBase64Text(pwd));
    edtIP->setText(ini.readString(s, QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1")));
    edtUkey->setText(ini.readString(s, QStringLiteral("UKEY")));
    // Link flag 3 selects the cloud option; any other value, including the default 1, selects the
    // LAN server.
    if (linkFlag == 3) {
        btnYun->setChecked(true);
        showKind(false);
    } else {
        btnLan->setChecked(true);
        showKind(true);
    }
}

void TfrmNetConfig::showKind(bool lan) {
    lbIP->setVisible(lan);
    edtIP->setVisible(lan);
    lbUkey->setVisible(!lan);
    edtUkey->setVisible(!lan);
}

void TfrmNetConfig::More() {
    // A window at CollapsedHeight expands to ExpandedHeight; any other height collapses.
    setFixedHeight(height() == CollapsedHeight ? ExpandedHeight : CollapsedHeight);
}

void TfrmNetConfig::Save() {
    // With neither option checked, nothing is saved and no message appears.
    if (!btnLan->isChecked() && !btnYun->isChecked()) return;
    ServerSettingsInput in;
    in.lan = btnLan->isChecked();
    in.serverIp = edtIP->text();
    in.ukey = edtUkey->text();
    in.port = edtPort->text();
    in.loginName = edtName->text();
    in.password = edtPwd->text();
    const Outcome o = saveServerSettings(in);
    ShowOutcome(o);
    if (o.kind == Outcome::Warning) {
        if (auto* w = findChild<QWidget*>(o.focus)) {
            // If the field named by the warning is hidden or starts at or below the current
            // height, the window is expanded before focusing. For example, edtPort at 288 is out
            // of view at 285.
            if (w->isHidden() || w->y() >= height()) setFixedHeight(ExpandedHeight);
            w->setFocus();
        }
        return;
    }
    // The dialog closes only on an Info outcome; other kinds leave it open.
    if (o.kind == Outcome::Info) accept();
}
