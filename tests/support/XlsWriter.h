#pragma once
// A small writer of Excel 97–2003 workbooks (.xls: BIFF8 records in a
// compound document), for the import templates that ship with the program
// and the test files of the spreadsheet readers. It writes what those need:
// texts (shared string table), numbers, dates, booleans, error values,
// formulas with their stored result, column widths and a text format for
// whole columns, a bold title row. The output depends only on the input.
#include <QByteArray>
#include <QList>
#include <QString>

namespace xlswriter {

struct XlsCell {
    enum Kind { Blank, Text, Number, Date, DateTime, Bool, Error, FormulaNumber, FormulaText };
    Kind kind = Blank;
    QString text;       // Text, FormulaText
    double number = 0;  // Number, Date/DateTime (serial), FormulaNumber; Bool: 0/1; Error: the code

    static XlsCell blank() { return {}; }
    static XlsCell str(const QString& t) { return {Text, t, 0}; }
    static XlsCell num(double v) { return {Number, {}, v}; }
    static XlsCell date(double serial) { return {Date, {}, serial}; }
    static XlsCell dateTime(double serial) { return {DateTime, {}, serial}; }
    static XlsCell boolean(bool v) { return {Bool, {}, v ? 1.0 : 0.0}; }
    static XlsCell error(int code) { return {Error, {}, double(code)}; }  // 0x07 #DIV/0!, 0x2A #N/A
    static XlsCell formula(double result) { return {FormulaNumber, {}, result}; }
    static XlsCell formulaText(const QString& result) { return {FormulaText, result, 0}; }
};

struct XlsSheet {
    QString name;
    QList<QList<XlsCell>> rows;
    bool boldFirstRow = false;
    QList<int> widths;       // column widths in characters (0: default)
    QList<int> textColumns;  // columns whose cells are formatted as text ("@")
};

QByteArray writeXls(const QList<XlsSheet>& sheets, bool date1904 = false);

}  // namespace xlswriter
