/*
 * Builds the modal first-run hint: a bold title, a two-column grid of four step headings with
 * their wrapped explanations, a blinking help link and a "don't show again" box. A timer started
 * in the constructor swaps the link between its two colours and repaints the link's rich text on
 * each tick. Every close passes through done(), which stops the timer and, with the box ticked,
 * writes FirstRun = 1 to the system settings file before the base class closes. The link runs
 * OpenHelp, which closes the dialog that way first and then opens the help file.
 */
#include "app/Unit_StartTip.h"

#include "session/Config.h"
#include "session/Globals.h"
#include "session/IniFile.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

// The default opens the URL through QDesktopServices; it is static, so a test can replace it
// before any dialog is built.
std::function<bool(const QUrl&)> TfrmStartTip::openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

const QColor TfrmStartTip::LinkColor1(Qt::red);
const QColor TfrmStartTip::LinkColor2(0xE3, 0x00, 0xE3);

// The link starts in LinkColor1, so the first paint, before any timer tick, shows it red.
TfrmStartTip::TfrmStartTip(QWidget* parent) : TfrmBase(parent), m_linkColor(LinkColor1) {
    setObjectName(QStringLiteral("frmStartTip"));
    setWindowTitle(QStringLiteral("提示"));
    setModal(true);

    auto* title = new QLabel(QStringLiteral("操作流程："), this);
    QFont big = title->font();
    big.setBold(true);
    // The title is 1.25 times the inherited size, e.g. 9 pt becomes 11.25 pt.
    big.setPointSizeF(big.pointSizeF() * 1.25);
    title->setFont(big);

    struct Step {
        QString head;
        QString text;
    };
    const Step steps[] = {
        {QStringLiteral("第一步：设置好 基础资料"),
         QStringLiteral("在【基础资料】中录入商品、客户供应商、职员、仓库和结算帐户，开单时直接选用。")},
        {QStringLiteral("第二步：录出入库单据"),
         QStringLiteral("采购、销售、退货、其它出入库、盘点和调拨都开成单据；单据审核后库存数量和成本随之变化。")},
        {QStringLiteral("第三步：自动生成统计表"),
         QStringLiteral("库存、明细、统计、利润和应收应付报表由已审核的单据自动生成，可随时查询、打印或导出。")},
        {QStringLiteral("第四步：其它项设置"),
         QStringLiteral("在【系统管理】中设置企业信息、小数位数、系统参数和操作员权限，并定期备份数据。")},
    };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    int row = 0;
    for (const Step& s : steps) {
        auto* head = new QLabel(s.head, this);
        QFont f = head->font();
        f.setBold(true);
        head->setFont(f);
        head->setStyleSheet(QStringLiteral("color: #1F4E9A"));
        auto* text = new QLabel(s.text, this);
        text->setWordWrap(true);
        // The minimum width keeps a wrapped explanation from being squeezed into a tall, narrow
        // column.
        text->setMinimumWidth(320);
        grid->addWidget(head, row, 0, Qt::AlignTop);
        grid->addWidget(text, row, 1, Qt::AlignTop);
        ++row;
    }
    // Spare width goes to the text column, so the headings keep their natural width.
    grid->setColumnStretch(1, 1);

    lbHelp = new QLabel(this);
    lbHelp->setObjectName(QStringLiteral("lbHelp"));
    lbHelp->setTextFormat(Qt::RichText);
    lbHelp->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lbHelp->setCursor(Qt::PointingHandCursor);
    // The link's href is not looked at; activating it always runs OpenHelp.
    connect(lbHelp, &QLabel::linkActivated, this, [this] { OpenHelp(); });

    chkNoTip = new QCheckBox(QStringLiteral("以后不再提示这个窗口"), this);
    chkNoTip->setObjectName(QStringLiteral("chkNoTip"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 18, 24, 18);
    root->setSpacing(14);
    root->addWidget(title);
    root->addLayout(grid);
    root->addSpacing(4);
    root->addWidget(lbHelp, 0, Qt::AlignRight);
    root->addWidget(chkNoTip);

    // The link is painted once before the timer starts, so it shows at once rather than after the
    // first BlinkMs.
    paintLink();
    tmBlink = new QTimer(this);
    tmBlink->setObjectName(QStringLiteral("tmBlink"));
    tmBlink->setInterval(BlinkMs);
    connect(tmBlink, &QTimer::timeout, this, [this] {
        // Each tick flips the colour: red, then #E300E3, then red again, every 400 ms.
        m_linkColor = m_linkColor == LinkColor1 ? LinkColor2 : LinkColor1;
        paintLink();
    });
    tmBlink->start();
}

void TfrmStartTip::paintLink() {
    // The colour goes in as name(), a "#rrggbb" string; "&gt;&gt;" shows as ">>" in rich text.
    lbHelp->setText(QStringLiteral("<a href=\"help\" style=\"color:%1; text-decoration:underline\">%2</a>")
                        .arg(m_linkColor.name(), QStringLiteral("点击这里查看更详细的操作说明&gt;&gt;")));
}

void TfrmStartTip::done(int result) {
    // The timer is stopped first, so the colour no longer swaps once the dialog is closing.
    tmBlink->stop();
    // A failed write only means the hint shows once more at the next start.
    if (chkNoTip->isChecked())
        IniFile::write(sysSetPath(), cfg::SysSet, QStringLiteral("FirstRun"), QStringLiteral("1"));
    TfrmBase::done(result);
}

void TfrmStartTip::OpenHelp() {
    // accept() runs first, so the tick box is honoured and the timer stopped even when opening the
    // file fails; openUrl's result is not checked.
    accept();
    openUrl(QUrl::fromLocalFile(gHelpFile));
}
