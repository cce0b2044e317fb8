#pragma once
// Spreadsheet files for tests, made the way other programs make them:
// .xlsx through libxlsxwriter (shared strings, or inline strings in its
// constant-memory mode), .xls through the test writer, .ods and any other
// zip by hand, .csv as text. A cell is a QVariant: QString text, int or
// double number, QDate / QDateTime with a date format, bool, an invalid
// QVariant for an empty cell, or a Formula.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace testsheets {

// A formula cell with the result a spreadsheet program stored for it.
struct Formula {
    QString formula;  // "=1+2"
    double result = 0;
};

using Rows = QList<QVariantList>;
using NamedSheet = QPair<QString, Rows>;

QVariant formula(const QString& text, double result);

QByteArray xlsxOf(const QList<NamedSheet>& sheets, bool inlineStrings = false);
QByteArray xlsOf(const QList<NamedSheet>& sheets);
// An OpenDocument spreadsheet of the given content.xml body (the <table:table>
// elements), or of rows (texts, numbers, dates, empty cells).
QByteArray odsOfTables(const QString& tablesXml);
QByteArray odsOf(const QList<NamedSheet>& sheets);
// A zip of the given members, stored or deflated.
QByteArray zipOf(const QList<QPair<QString, QByteArray>>& members);

bool writeFile(const QString& path, const QByteArray& bytes);

}  // namespace testsheets

Q_DECLARE_METATYPE(testsheets::Formula)
