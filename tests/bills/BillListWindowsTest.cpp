// The bill list pages on both engines: a new page on the current month with
// unaudited bills in red, the period lists, the state options and the text
// search; audit, un-audit, delete and the invoice number with their messages;
// new/edit/view disabled until the kind's bill window registers and handed
// to it afterwards; printing hands the kind and the number to the report
// window; export writes a file; the main menu, home page and reminder panel
// open the lists.
#include "bills/BillFixture.h"
#include "bills/Unit_CKDB.h"
#include "bills/Unit_CKJH.h"
#include "bills/Unit_SPRK.h"
#include "bills/Unit_SXCH.h"
#include "session/Config.h"
#include "session/Globals.h"
#include "session/UnitDm.h"
#include "shell/DataGrid.h"
#include "shell/Messages.h"
#include "app/UnitMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Adds the global session state the list pages read (user code and name, and the data module `dm`
// pointed at the test database) on top of BillTest. It also pins the pages' today, so every new
// page opens on one fixed month.
class BillListWindowsTest : public BillTest {
protected:
    void SetUp() override {
        BillTest::SetUp();
        // Stops before touching the globals when the engine is skipped or the base setup failed,
        // because db() is not usable then.
        if (IsSkipped() || HasFatalFailure()) return;
        gUserCode = QStringLiteral("admin");
        gUserName = QStringLiteral("超级管理员");
        data.ADOCon = db();
        dm = &data;
        // Every test in this file builds on this fixed today. A new page derives its default
        // period, year and month choices from it; TearDown puts the real clock back.
        TfrmBaseDataLeftManager::today = [] { return QDate(2026, 3, 15); };
    }
    void TearDown() override {
        TfrmBaseDataLeftManager::today = [] { return QDate::currentDate(); };
        // Clears the bill window callback of every kind. One test registers a lambda that captures
        // its own locals, and a later page must not call it after those locals are gone.
        for (const BillKind* k : billKinds()) TfrmBaseDataManager::RegisterBillWindow(k->id, nullptr);
        // `dm` is cleared before its connection is reset, so no global pointer refers to a data
        // module without a database.
        dm = nullptr;
        data.ADOCon = Database();
        BillTest::TearDown();
    }
    // A stored bill of `id` on `date`, audited when asked.
    QString bill(BillKindId id, const char* date, bool audited = false, const QList<TestLine>& lines = {{"P1", "2", "5", ""}}) {
        // `ck1` is the warehouse and `ck2` the source warehouse. The source is only used by kinds
        // that have a from column, such as transfers.
        Bill b = makeBill(id, ck1, lines, ck2);
        // Replaces the date makeBill sets, so a bill can be placed inside or outside the period a
        // page shows.
        b.header[QStringLiteral("dDate")] = QLatin1String(date);
        // Audited bills also post to StockInfo through saveAndAudit. Either way the stored bill
        // number is returned for comparing against the list.
        return audited ? saveAndAudit(b) : save(b);
    }
    QStringList listed(TfrmBaseDataManager& page) {
        QStringList out;
        // All rows are fetched first, so that loadedRowCount covers the whole list and not only
        // the rows loaded so far.
        page.DBGrid->fetchAll();
        for (int r = 0; r < page.DBGrid->loadedRowCount(); ++r)
            out << page.DBGrid->value(r, QStringLiteral("BillCode")).toString();
        return out;
    }
    // Reddish pixels painted in a row of the header grid.
    static int redPixels(TfrmBaseDataManager& page, int row) {
        QTableView* v = page.DBGrid->view();
        const QImage img = v->viewport()->grab().toImage();
        QRect r = v->visualRect(page.DBGrid->model()->index(row, 0));
        // visualRect of column 0 covers only the first cell. Widening it to the viewport width
        // counts the whole visible row from that cell's left edge.
        r.setWidth(v->viewport()->width());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // Each comparison result adds 1 when the pixel is reddish and 0 otherwise.
                n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return n;
    }
    TempHome home;
    Tdm data;
    // The tests read what the pages showed through texts(), messages, prompts and clear(). They
    // queue replies in `answers` (yes/no) and `inputs` (typed text), which are used in order.
    MessageRecorder rec;
};

// Returns nullptr when no entry has exactly this text.
QListWidgetItem* item(QListWidget* list, const char* text) {
    const auto found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

TEST_P(BillListWindowsTest, NewPageShowsTheMonthAndUnauditedInRed) {
    // Three bills fall inside the pinned month (two audited) and one falls in the next month. The
    // list orders them by date, so a, b and c land on rows 0, 1 and 2.
    const QString a = bill(BillKindId::CKJH, "2026-03-01", true);
    const QString b = bill(BillKindId::CKJH, "2026-03-05", false, {{"P1", "2", "5", ""}, {"P2", "1", "7", ""}});
    const QString c = bill(BillKindId::CKJH, "2026-03-31", true);
    // Falls outside because the period ends on the month's last day.
    bill(BillKindId::CKJH, "2026-04-01");
    TfrmCKJH page;
    // A size and show are needed for the grid to lay out rows and for redPixels to grab real
    // paint.
    page.resize(1200, 700);
    page.show();
    EXPECT_EQ(page.windowTitle(), QStringLiteral("采购入库单管理"));
    EXPECT_EQ(page.objectName(), QStringLiteral("frmCKJH"));
    EXPECT_EQ(page.searchObj().FBeginDate, QDate(2026, 3, 1));
    EXPECT_EQ(page.searchObj().FEndDate, QDate(2026, 3, 31));
    EXPECT_EQ(page.searchObj().FBs, TBillState::bsAll);
    EXPECT_TRUE(page.rbAll->isChecked());
    EXPECT_EQ(page.dt1->date(), QDate(2026, 3, 1));
    EXPECT_EQ(page.dt2->date(), QDate(2026, 3, 31));
    EXPECT_EQ(page.lstYear->currentItem()->text(), QStringLiteral("今年"));
    EXPECT_EQ(page.lstMonth->currentItem()->text(), QStringLiteral("3月份"));
    EXPECT_EQ(page.pcLeft->tabText(0), QStringLiteral("查询信息"));
    // The footer total follows from these bills: a and c are each 2 × 5 = 10, and b is 2 × 5 + 1 ×
    // 7 = 17, giving 10 + 17 + 10 = 37.
    EXPECT_EQ(listed(page), (QStringList{a, b, c}));
    EXPECT_EQ(page.btnAdd->text(), QStringLiteral("     新开单     "));
    EXPECT_EQ(page.btnSh->toolTip(), QStringLiteral("过帐(审核)当前记录"));
    // The footer sums the listed bills; the lines follow the current bill.
    EXPECT_EQ(page.DBGrid->footerText(page.DBGrid->columnIndex(QStringLiteral("BillMoney"))), QStringLiteral("37.00"));
    // Row 0 (bill a) is current after loading, and it has a single line.
    EXPECT_EQ(page.DBGridDetail->rowCount(), 1);
    page.DBGrid->setCurrentRow(1);
    EXPECT_EQ(page.DBGridDetail->rowCount(), 2);
    EXPECT_EQ(page.DBGridDetail->value(1, QStringLiteral("SpCode")).toString(), QStringLiteral("P2"));
    page.DBGrid->setCurrentRow(0);
    // Row 1 is bill b, the only unaudited bill shown, so only its row paints red. Row 2 is the
    // audited bill c.
    EXPECT_GT(redPixels(page, 1), 0);   // not audited
    EXPECT_EQ(redPixels(page, 2), 0);   // audited
    // Loading a page and moving between rows show no message.
    EXPECT_TRUE(rec.texts().isEmpty());
}

TEST_P(BillListWindowsTest, PeriodListsStateOptionsAndSearch) {
    const QString a = bill(BillKindId::SXCH, "2026-03-02", true);
    const QString b = bill(BillKindId::SXCH, "2026-03-03");
    // This bill lies in a later leap year. It stays out of every list until the year choices reach
    // that year.
    const QString leap = bill(BillKindId::SXCH, "2028-02-29");
    // The apostrophe is doubled only inside this SQL literal. The search below types it as a
    // single quote.
    db().exec(QStringLiteral("UPDATE SXCH SET FpCode = 'FP001', TheUnit = 'O''Brien 商行' WHERE BillCode = :c"), {{":c", a}});
    db().exec(QStringLiteral("UPDATE SXCH SET FpCode = 'FP0012' WHERE BillCode = :c"), {{":c", b}});
    TfrmSXCH page;
    page.show();
    EXPECT_EQ(listed(page), (QStringList{a, b}));
    // Each state option reloads the list at once, with no search click needed.
    page.rbUnaudited->click();
    EXPECT_EQ(listed(page), QStringList{b});
    page.rbAudited->click();
    EXPECT_EQ(listed(page), QStringList{a});
    page.rbAll->click();
    EXPECT_EQ(listed(page), (QStringList{a, b}));

    // 发票号码: contains, then exactly with "确精查询".
    page.cbbField->setCurrentIndex(page.cbbField->findText(QStringLiteral("发票号码")));
    page.edtKey->setText(QStringLiteral("FP001"));
    page.btnSearch->click();
    // With the box unchecked the match is by containment, so "FP001" also finds b's "FP0012".
    EXPECT_EQ(listed(page), (QStringList{a, b}));
    page.cbxLike->setChecked(true);
    page.btnSearch->click();
    EXPECT_EQ(listed(page), QStringList{a});
    page.cbbField->setCurrentIndex(page.cbbField->findText(QStringLiteral("客户名称")));
    // The box is still checked, so this exact search must keep the typed single quote as plain
    // text.
    page.edtKey->setText(QStringLiteral("O'Brien 商行"));
    page.btnSearch->click();
    EXPECT_EQ(listed(page), QStringList{a});

    // "下一年" twice: two years after the year shown; then February of that leap year.
    page.RefreshRecord();
    EXPECT_EQ(page.searchObj().FFieldName, QString());
    EXPECT_TRUE(page.edtKey->text().isEmpty());
    EXPECT_EQ(listed(page), (QStringList{a, b}));
    emit page.lstYear->itemClicked(item(page.lstYear, "下一年"));
    emit page.lstYear->itemClicked(item(page.lstYear, "下一年"));
    EXPECT_EQ(page.searchObj().FBeginDate, QDate(2028, 1, 1));
    EXPECT_EQ(page.dt2->date(), QDate(2028, 12, 31));
    // The leap bill is the only bill in the year two years on.
    EXPECT_EQ(listed(page), QStringList{leap});
    // A month choice uses the year being shown and not today's year. February of that leap year
    // therefore ends on the 29th.
    emit page.lstMonth->itemClicked(item(page.lstMonth, "2月份"));
    EXPECT_EQ(page.searchObj().FEndDate, QDate(2028, 2, 29));
    EXPECT_EQ(listed(page), QStringList{leap});
    // The second half of the year starts in July, after the leap bill's date, so nothing is
    // listed.
    emit page.lstMonth->itemClicked(item(page.lstMonth, "下半年"));
    EXPECT_EQ(page.dt1->date(), QDate(2028, 7, 1));
    EXPECT_TRUE(listed(page).isEmpty());
    // This choice returns to the pinned today's whole year, which holds a and b but not the leap
    // bill.
    emit page.lstYear->itemClicked(item(page.lstYear, "今年"));
    EXPECT_EQ(listed(page), (QStringList{a, b}));
    EXPECT_TRUE(rec.texts().isEmpty());
}

TEST_P(BillListWindowsTest, AuditUnauditDeleteAndInvoiceWithTheirMessages) {
    TfrmCKJH page;
    page.show();
    // Nothing listed: each operation says there is no bill.
    page.ConfirRecord();
    page.CancelRecord();
    page.DelRecord();
    page.PrintRecord();
    page.UpdateInvoiceNumber();
    EXPECT_EQ(rec.texts(), (QStringList{"当前没有采购入库单据。", "没有采购入库单据。", "当前没有采购进货单记录。",
                                        "没有数据可打印。", "没有采购入库单据。"}));
    EXPECT_EQ(rec.messages[0].kind, MessageKind::Info);
    EXPECT_EQ(rec.messages[0].caption, QStringLiteral("友情提示"));
    // The delete message (index 2) is a warning with its own caption, while the others are
    // informational.
    EXPECT_EQ(rec.messages[2].kind, MessageKind::Warning);
    EXPECT_EQ(rec.messages[2].caption, QStringLiteral("系统警告"));
    rec.clear();

    const QString first = bill(BillKindId::CKJH, "2026-03-02");
    // Ten units at 8 each, so the stock check after posting reads count 10 at cost 8.
    const QString code = bill(BillKindId::CKJH, "2026-03-03", false, {{"P1", "10", "8", ""}});
    page.RefreshRecord();
    // Rows are ordered by date, so row 1 is `code` and row 0 is `first`.
    page.DBGrid->setCurrentRow(1);
    page.btnSh->click();
    EXPECT_EQ(rec.texts(), QStringList{"单据审核成功。"});
    EXPECT_EQ(page.CurrentBillCode(), code);  // the list reloads on the same bill
    EXPECT_TRUE(page.DBGrid->value(QStringLiteral("IsSH")).toBool());
    EXPECT_EQ(stock(ck1, QStringLiteral("P1")), QStringLiteral("10@8"));
    rec.clear();
    // A second audit is refused and stock is not posted again, and deleting an audited bill is
    // refused too.
    page.triggerPopup(QStringLiteral("审核当前单据"));
    page.DelRecord();
    EXPECT_EQ(rec.texts(), (QStringList{"单据已经处于审核状态，不需再执行此操作。", "已审核的单据不能删除，请去审后再删除。"}));
    EXPECT_EQ(stock(ck1, QStringLiteral("P1")), QStringLiteral("10@8"));  // posted once
    rec.clear();

    // The invoice number on an audited bill: the bill stays audited.
    rec.inputs = {QStringLiteral("  FP-9 ")};
    page.triggerPopup(QStringLiteral("更新发票号码"));
    EXPECT_EQ(rec.prompts, QStringList{QStringLiteral("请输入单据编号：") + code + QStringLiteral("的发票号码")});
    EXPECT_EQ(rec.texts(), QStringList{"更新发票号码成功。"});
    EXPECT_EQ(page.DBGrid->value(QStringLiteral("FpCode")).toString(), QStringLiteral("FP-9"));
    // Setting the number also marks the bill's invoice flag, without changing its audit state.
    EXPECT_TRUE(page.DBGrid->value(QStringLiteral("IsFp")).toBool());
    EXPECT_TRUE(page.DBGrid->value(QStringLiteral("IsSH")).toBool());
    rec.clear();
    page.UpdateInvoiceNumber();  // cancelled: nothing changes
    EXPECT_TRUE(rec.texts().isEmpty());

    // Un-audit, refused while a payment line names the bill.
    db().exec(QStringLiteral("INSERT INTO JHFK_2 (BillCode, BusBillCode, Sh) VALUES ('FK.1', :c, 1)"), {{":c", code}});
    page.btnUnSh->click();
    EXPECT_EQ(rec.texts(), QStringList{"单据去审失败，已发生付款记录，此单据不能去审。"});
    db().exec(QStringLiteral("DELETE FROM JHFK_2"));
    rec.clear();
    page.btnUnSh->click();
    // A second un-audit on the now unaudited bill only warns.
    page.CancelRecord();
    EXPECT_EQ(rec.texts(), (QStringList{"单据去审成功。", "单据已经处于未审核状态，不需再执行此操作。"}));
    EXPECT_EQ(rec.messages[1].kind, MessageKind::Warning);
    // Un-auditing takes the 10 posted units back out. The stock row stays, with count 0 and the
    // cost still 8.
    EXPECT_EQ(stock(ck1, QStringLiteral("P1")), QStringLiteral("0@8"));
    rec.clear();

    // Delete: a "no" keeps it, a "yes" removes header and lines; the next bill becomes current.
    rec.answers = {false, true};
    page.btnDel->click();
    EXPECT_EQ(listed(page).size(), 2);
    // After the refused delete the list still holds both bills, so row 1 is `code` again.
    page.DBGrid->setCurrentRow(1);
    page.triggerPopup(QStringLiteral("删除单据"));
    EXPECT_EQ(rec.texts(), (QStringList{"是否真的要删除当前选中的采购进货单？", "是否真的要删除当前选中的采购进货单？"}));
    EXPECT_EQ(listed(page), QStringList{first});
    // The line table has no rows left for the deleted number, not only its header.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM CKJH_2 WHERE BillCode = :c"), {{":c", code}}).toInt(), 0);
    EXPECT_EQ(page.CurrentBillCode(), first);
}

TEST_P(BillListWindowsTest, BillWindowsOpenOnlyOnceRegistered) {
    const QString code = bill(BillKindId::SPRK, "2026-03-04");
    {
        TfrmSPRK page;
        page.show();
        // With no window registered for the kind, new, edit and view are disabled. Delete and
        // audit do not depend on a window.
        for (QToolButton* b : {page.btnAdd, page.btnMod, page.btnView}) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(page.btnDel->isEnabled());
        EXPECT_TRUE(page.btnSh->isEnabled());
        page.triggerPopup(QStringLiteral("新增单据"));
        EXPECT_FALSE(page.popupAction(QStringLiteral("修改单据"))->isEnabled());
        // A double-click without a registered window does nothing and shows no message.
        emit page.DBGrid->rowDoubleClicked(0);
        EXPECT_TRUE(rec.texts().isEmpty());
        EXPECT_EQ(page.popupAction(QStringLiteral("更新发票号码")), nullptr);  // trade kinds only
    }

    struct Call {
        int mode;
        QString code;
    };
    QList<Call> calls;
    // Stands in for the kind's bill window and records each call. In new mode it saves a bill as
    // the real window would. A bill number "boom" makes it throw, to exercise the page's error
    // path.
    TfrmBaseDataManager::RegisterBillWindow(BillKindId::SPRK, [&](const BillKind& k, int mode, const QString& c, QWidget*) {
        EXPECT_EQ(k.id, BillKindId::SPRK);
        calls.append({mode, c});
        if (mode == TfrmBaseDataManager::bmNew) bill(BillKindId::SPRK, "2026-03-20");  // the window saves one
        if (c == QStringLiteral("boom")) throw DbError(QStringLiteral("boom"));
        return true;
    });
    TfrmSPRK page;
    page.show();
    for (QToolButton* b : {page.btnAdd, page.btnMod, page.btnView}) EXPECT_TRUE(b->isEnabled());
    page.btnAdd->click();
    // After the callback returns the page reloads, so the bill saved inside the callback is listed
    // along with `code`.
    EXPECT_EQ(listed(page).size(), 2);  // the new bill shows at once
    // `code` is dated before the bill saved in new mode, so it sits on row 0.
    page.DBGrid->setCurrentRow(0);
    page.btnMod->click();
    page.btnView->click();
    emit page.DBGrid->rowDoubleClicked(0);
    // Add, edit, view and the double-click each reach the callback once, and a double-click opens
    // in view mode.
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0].mode, TfrmBaseDataManager::bmNew);
    EXPECT_EQ(calls[0].code, QString());
    EXPECT_EQ(calls[1].mode, TfrmBaseDataManager::bmEdit);
    EXPECT_EQ(calls[1].code, code);
    EXPECT_EQ(calls[2].mode, TfrmBaseDataManager::bmView);
    EXPECT_EQ(calls[3].mode, TfrmBaseDataManager::bmView);

    // An audited bill is not opened for editing; an opening error is reported.
    page.ConfirRecord();
    rec.clear();
    page.EditRecord();
    EXPECT_EQ(rec.texts(), QStringList{"已审核的单据不能修改，请去审后再修改。"});
    EXPECT_EQ(calls.size(), 4);
    rec.clear();
    // Renaming the stored bill makes the next view hand "boom" to the callback. The DbError it
    // throws is reported with its text appended.
    db().exec(QStringLiteral("UPDATE SPRK SET BillCode = 'boom' WHERE BillCode = :c"), {{":c", code}});
    page.RefreshRecord();
    page.ViewRecord();
    EXPECT_EQ(rec.texts(), QStringList{"打开窗体失败。boom"});
    EXPECT_EQ(rec.messages[0].caption, QStringLiteral("错误提示"));
}

TEST_P(BillListWindowsTest, PrintHandsKindAndNumberAndExportWritesAFile) {
    QList<std::pair<int, QString>> printed;
    const auto keep = TfrmBaseDataManager::printBill;
    // The real print routine is replaced by one that records the report type and the bill number.
    TfrmBaseDataManager::printBill = [&](int type, const QString& c, QWidget*) { printed.append({type, c}); };
    const QString sale = bill(BillKindId::SXCH, "2026-03-04");
    const QString transfer = bill(BillKindId::CKDB, "2026-03-05");
    {
        TfrmSXCH page;
        page.show();
        page.btnPrint->click();
    }
    TfrmCKDB page;
    page.show();
    page.triggerPopup(QStringLiteral("打印报表"));
    // The print routine is restored before the ASSERT, which may leave the test early, so later
    // tests are not left with the recorder.
    TfrmBaseDataManager::printBill = keep;
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0], std::make_pair(2, sale));       // btSXCH
    EXPECT_EQ(printed[1], std::make_pair(35, transfer));  // btCKDB

    QTemporaryDir dir;
    // The path has no extension. The export adds ".xlsx", as the size check below expects.
    const QString file = dir.filePath(QStringLiteral("调拨"));
    TfrmBaseManager::askExportFile = [file](QWidget*) { return file; };
    // Declines the offer to open the exported file, so nothing is launched.
    rec.answers = {false};  // not opened afterwards
    page.btnExcel->click();
    // The file chooser hook is cleared so later exports ask as usual.
    TfrmBaseManager::askExportFile = nullptr;
    EXPECT_TRUE(QFileInfo(file + QStringLiteral(".xlsx")).size() > 0);
    EXPECT_EQ(rec.texts(), QStringList{"文件已经成功导出，是否现在打开该文件？"});
}

// The menu, the home page and the reminder panel open the lists; a page per list.
TEST_P(BillListWindowsTest, MainWindowOpensTheLists) {
    // One unaudited sales bill, so the pending counts read below show 1 for sales.
    bill(BillKindId::SXCH, "2026-03-04");
    gSysTip = false;
    gFirstRun = true;
    gStartWarning = false;
    // The counts are taken after the bill is saved, so they include it.
    gPendingCounts = PendingCounts(db());
    TfrmMain main(db());
    // Closing the main window exits without asking.
    main.askClose = [] { return TfrmMain::CloseChoice::Exit; };
    main.show();
    // Each kind's menu item opens its own list page. The page's class name and title come from the
    // kind, and earlier pages stay open.
    for (int i = 0; i < kBillKindCount; ++i) {
        const BillKind& k = *billKinds()[i];
        ASSERT_TRUE(main.RunMenuItem(k.module)) << k.module.toStdString();
        QWidget* p = main.page(k.listName);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->windowTitle(), k.listCaption);
        EXPECT_EQ(QString::fromLatin1(p->metaObject()->className()), k.listName);
    }
    EXPECT_EQ(main.pageCount(), 1 + kBillKindCount);
    main.CloseAllPages();
    // Closed pages are removed by deferred deletion. The page count drops back to 1 only after
    // those posted events are handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.pageCount(), 1);

    QToolButton* sales = nullptr;
    // The home page button is found by its text. If several matched, the last one found would be
    // used.
    for (QToolButton* b : main.findChildren<QToolButton*>())
        if (b->text() == QStringLiteral("销售开单")) sales = b;
    ASSERT_TRUE(sales);
    ASSERT_TRUE(sales->isEnabled());
    sales->click();
    EXPECT_TRUE(main.page(QStringLiteral("TfrmSXCH")));
    main.CloseAllPages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // 待审核销售单 opens the sales list, 待审核收款单 the receipts.
    ASSERT_FALSE(main.Panel1->isHidden());
    // Index 0 shows the one unaudited sale, and index 11 shows no receipts. A zero count still
    // opens its list when activated.
    EXPECT_EQ(main.tipCounts[0]->text(), QStringLiteral("<a href=\"#\">1</a>"));
    EXPECT_EQ(main.tipCounts[11]->text(), QStringLiteral("<a href=\"#\">0</a>"));
    emit main.tipCounts[0]->linkActivated(QStringLiteral("#"));
    EXPECT_TRUE(main.page(QStringLiteral("TfrmSXCH")));
    emit main.tipCounts[11]->linkActivated(QStringLiteral("#"));
    EXPECT_TRUE(main.page(QStringLiteral("TfrmSXSK")));
    EXPECT_TRUE(rec.texts().isEmpty());
}

JXC_INSTANTIATE_ENGINES(BillListWindowsTest);
