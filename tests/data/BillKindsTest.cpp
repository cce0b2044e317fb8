// The kinds table against the schema: every table and column a kind names
// exists, so the store, the posting, the lists and the printouts built from
// it never send a name the account set lacks.
#include "data/BillKinds.h"
#include "data/Schema.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

void expectColumn(const char* kind, const QString& table, const QString& column) {
    if (column.isEmpty()) return;
    const TableDef* t = findTable(table);
    ASSERT_NE(t, nullptr) << kind << ": no table " << table.toStdString();
    EXPECT_NE(t->column(column), nullptr) << kind << ": no column " << table.toStdString() << "." << column.toStdString();
}

}  // namespace

TEST(BillKinds, EveryNamedTableAndColumnExists) {
    QSet<QString> prefixes, codes, tables;
    for (const BillKind* k : billKinds()) {
        SCOPED_TRACE(k->table);
        const QString header = QLatin1String(k->table), lines = QLatin1String(k->lineTable);
        EXPECT_EQ(lines, header + QStringLiteral("_2"));
        EXPECT_EQ(&billKind(k->id), k);
        EXPECT_EQ(billKindByTable(header.toLower()), k);
        EXPECT_FALSE(prefixes.contains(QLatin1String(k->prefix))) << "prefix used twice";
        prefixes << QLatin1String(k->prefix);
        EXPECT_EQ(billKindOfNumber(QLatin1String(k->prefix) + QStringLiteral("20261213-00001")), k);
        if (*k->code) {
            EXPECT_FALSE(codes.contains(QLatin1String(k->code)));
            codes << QLatin1String(k->code);
            EXPECT_EQ(billKindByCode(QLatin1String(k->code)), k);
        }
        for (const char* c : {"BillCode", "dDate", "IsSH", "SHMan", "OperMan"}) expectColumn(k->table, header, QLatin1String(c));
        for (const char* c : {"BillCode", "Sh"}) expectColumn(k->table, lines, QLatin1String(c));
        for (const QString& c : {k->manColumn, k->noteColumn, k->remarkColumn, k->partnerColumn, k->warehouseColumn,
                                 k->fromWarehouseColumn})
            expectColumn(k->table, header, c);
        if (!k->partnerColumn.isEmpty()) expectColumn(k->table, header, QStringLiteral("TheUnit"));
        for (const QString& c : {k->qtyColumn, k->amountColumn, k->priceColumn}) expectColumn(k->table, lines, c);
        if (k->movesStock()) {
            EXPECT_FALSE(k->qtyColumn.isEmpty());
            EXPECT_FALSE(k->warehouseColumn.isEmpty());
            EXPECT_EQ(k->costRule, !k->amountColumn.isEmpty() && !k->priceColumn.isEmpty());
            for (const char* c : {"SpCode", "SpName", "SpColor", "SpKg", "SpDw"}) expectColumn(k->table, lines, QLatin1String(c));
        }
        if (!k->settlementLines.isEmpty()) expectColumn(k->table, k->settlementLines, QStringLiteral("BusBillCode"));
        for (const GridColumn& c : k->listColumns)
            if (c.field != QLatin1String("YMoney") && c.field != QLatin1String("NoPay")) expectColumn(k->table, header, c.field);
        for (const QString& f : k->footerColumns) {
            bool listed = false;
            for (const GridColumn& c : k->listColumns) listed |= c.field == f;
            EXPECT_TRUE(listed) << "footer of an unlisted column " << f.toStdString();
        }
        for (const BillSearchField& f : k->searchFields) expectColumn(k->table, header, f.column);
        // A settlement's detail shows the settled bill's due and open amounts beside the line's columns.
        for (const GridColumn& c : k->detailColumns)
            if (k->shape != LineShape::Settlement || (c.field != QLatin1String("YMoney") && c.field != QLatin1String("NoPay")))
                expectColumn(k->table, lines, c.field);
        for (const PrintColumn& c : k->printColumns) {
            const QString table = c.source.startsWith(QLatin1String("b.")) ? QStringLiteral("ZlSpInfo") : lines;
            expectColumn(k->table, table, c.source.mid(2));
        }
    }
    EXPECT_EQ(billKinds().size(), kBillKindCount);
    for (int i = 0; i < kStockKindCount; ++i) EXPECT_TRUE(billKinds()[i]->movesStock()) << billKinds()[i]->table;
    for (int i = kStockKindCount; i < kBillKindCount; ++i) EXPECT_FALSE(billKinds()[i]->movesStock());
}

// The stock recompute and the movement reports read the stock sides; the
// posting reads the sign and the warehouse columns. They must say the same,
// every side must name a header column, and each side needs a column pair of
// its own in the in/out summary, or two kinds would be added up as one.
TEST(BillKinds, StockSidesMatchThePostingAndTheSummary) {
    QSet<int> usedSlots;
    QSet<QString> captions, texts;
    for (const BillKind* k : billKinds()) {
        SCOPED_TRACE(k->table);
        if (!k->movesStock()) {
            EXPECT_TRUE(k->stockSides.isEmpty());
            continue;
        }
        const bool transfer = !k->fromWarehouseColumn.isEmpty();
        ASSERT_EQ(k->stockSides.size(), transfer ? 2 : 1);
        EXPECT_EQ(k->stockSides[0].warehouseColumn, k->warehouseColumn);
        EXPECT_EQ(k->stockSides[0].sign, k->stockSign);
        if (transfer) {
            EXPECT_EQ(k->stockSides[1].warehouseColumn, k->fromWarehouseColumn);
            EXPECT_EQ(k->stockSides[1].sign, -k->stockSign);
        }
        EXPECT_FALSE(k->kindText.isEmpty());
        EXPECT_FALSE(texts.contains(k->kindText)) << "kind text used twice";
        texts << k->kindText;
        for (const StockSide& s : k->stockSides) {
            expectColumn(k->table, QLatin1String(k->table), s.warehouseColumn);
            EXPECT_TRUE(s.sign == 1 || s.sign == -1);
            EXPECT_FALSE(usedSlots.contains(s.summarySlot)) << "summary slot used twice: " << s.summarySlot;
            usedSlots << s.summarySlot;
            EXPECT_FALSE(s.summaryCaption.isEmpty());
            EXPECT_FALSE(captions.contains(s.summaryCaption)) << "summary caption used twice";
            captions << s.summaryCaption;
        }
    }
    EXPECT_EQ(usedSlots, (QSet<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// The bank balance recompute and the bank detail read the money kinds' sign,
// total, advance and note columns.
TEST(BillKinds, MoneyKindsNameTheirBankColumns) {
    QSet<QString> texts;
    for (const BillKind* k : billKinds()) {
        SCOPED_TRACE(k->table);
        EXPECT_EQ(k->bankSign != 0, k->isMoney());
        if (!k->isMoney()) continue;
        EXPECT_TRUE(k->bankSign == 1 || k->bankSign == -1);
        const QString header = QLatin1String(k->table);
        ASSERT_FALSE(k->totalColumn.isEmpty());
        ASSERT_FALSE(k->bankNoteColumn.isEmpty());
        for (const QString& c : {k->totalColumn, k->advanceColumn, k->bankNoteColumn, QStringLiteral("BankID")})
            expectColumn(k->table, header, c);
        EXPECT_EQ(k->shape == LineShape::Settlement, !k->advanceColumn.isEmpty());
        EXPECT_FALSE(k->bankText.isEmpty());
        EXPECT_FALSE(texts.contains(k->bankText)) << "bank text used twice";
        texts << k->bankText;
    }
}
