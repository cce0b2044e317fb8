#pragma once
// Report templates: the XML band format described in docs/report-format.md,
// parsed into bands and items. Text items are split once, at load, into
// literal pieces and bracketed expressions; values found at print time are
// inserted as plain text and never read as template text again.
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <memory>
#include <optional>

namespace report {

// An expression inside "[...]".
struct Expr {
    enum class Kind { Field, Variable, Function, Number, String };
    Kind kind = Kind::String;
    QString dataset;  // Field: "主表" or "从表"
    QString name;     // Field name, variable name or function name
    QString text;     // String literal, or the number as written
    double number = 0;
    std::shared_ptr<Expr> arg;  // Function: its one argument
};

// A piece of a text: literal text, or an expression to evaluate.
struct TextPart {
    QString literal;
    std::shared_ptr<Expr> expr;  // null for literal pieces
};

enum class ItemKind { Text, Line, Box, Barcode, Image };

// One item of a band. Coordinates in millimetres, relative to the band.
struct Item {
    ItemKind kind = ItemKind::Text;
    double x = 0, y = 0, w = 0, h = 0;   // Line: from (x, y) to (x + w, y + h)
    QList<TextPart> parts;               // Text and Barcode: what to print or encode
    QString source;                      // Text and Barcode: the text as written, split into parts;
                                         // Image: the file as written (relative to the template's folder)
    QString imagePath;                   // Image: the file to load
    bool keepAspect = true;              // Image: scaled to fit without stretching
    QString format;                      // display format of numbers and dates
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QString fontFamily;
    double fontSize = 9;                 // points
    bool bold = false;
    bool frame = false;                  // Text: a box around the cell
    bool wrap = false;
    double penWidth = 0.2;               // Line, Box, frames: millimetres
    QString symbology = QStringLiteral("code128");  // Barcode
    bool humanReadable = true;           // Barcode: print the encoded text below the bars
    int line = 0;                        // line in the template file
};

enum class BandKind { Title, PageHeader, MasterHeader, DetailHeader, Detail, Blank, Summary, PageFooter };

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 0;  // millimetres
    // Detail band only: rows side by side, left to right, then down (label
    // sheets). Column i is shifted right by i × columnWidth.
    int columns = 1;
    double columnWidth = 0;  // millimetres
    QList<Item> items;
};

struct ReportTemplate {
    QString name;
    QString file;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};  // millimetres: left, top, right, bottom
    QString fontFamily;                 // default of text items
    QList<Band> bands;

    const Band* band(BandKind kind) const;
    QPageLayout pageLayout() const;
};

// Where and why a template could not be read or printed.
struct ReportError {
    QString file;
    qint64 line = 0;
    QString reason;
    QString text() const;  // "file 第 N 行：reason"
};

struct ParseResult {
    std::optional<ReportTemplate> tpl;
    ReportError error;  // set when tpl is empty
    bool ok() const { return tpl.has_value(); }
};

// Reads a template; `file` names it in error texts, image files are found
// relative to `baseDir` (loadTemplate: the template's folder).
ParseResult parseTemplate(const QByteArray& xml, const QString& file = {}, const QString& baseDir = {});
ParseResult loadTemplate(const QString& path);

// The template in the XML format, as the template editor saves it: only the
// attributes that differ from their defaults. Parsing the result gives back
// the same template.
QByteArray writeTemplate(const ReportTemplate& tpl);

// Paper by its name in the format: "A4", "A5", "A3", "B5", "Letter" (any
// letter case) or "WIDTHxHEIGHT" in millimetres; nullopt for anything else.
std::optional<QPageSize> pageSizeFromName(const QString& name);
QString pageSizeName(const QPageSize& size);

// Band kinds by their names in the format ("detail") and captions for people.
QString bandKindName(BandKind kind);
QString bandKindCaption(BandKind kind);

// Sets an item's text, barcode value or image file (relative to `baseDir`)
// from its written form; false and `reason` when it does not parse, the item
// unchanged.
bool setItemSource(Item& item, const QString& source, QString& reason, const QString& baseDir = {});

// Limits of one "[...]" expression: characters between the brackets, and
// function calls nested in one another.
constexpr int kMaxExpressionLength = 4000;
constexpr int kMaxExpressionDepth = 32;

// Splits the text of an item into literal parts and "[...]" expressions.
// "[[" stands for a literal "[". On failure returns false and sets `reason`
// (an expression over the limits above fails too).
bool parseText(const QString& text, QList<TextPart>& parts, QString& reason);

}  // namespace report
