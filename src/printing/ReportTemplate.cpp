/*
 * Reads report templates from XML into ReportTemplate values and writes them back. Parser walks
 * the document with QXmlStreamReader: a <report> root holding <page> settings and <band> elements,
 * each band a list of text, line, box, barcode and image items; it keeps only the first fault,
 * with its line, and stops there. Text and barcode values are split by parseText, which uses
 * ExprReader to read each bracketed expression into an Expr tree. writeTemplate and writeItem do
 * the reverse, leaving out attributes equal to the defaults that readPage and readItem assume,
 * while num and pageSizeName write numbers and paper in a form that parses back.
 */
#include "printing/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSizeF>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace report {

// Returns the first band of that kind, or null; readBand refuses a second band of the same kind,
// so a parsed template holds at most one of each.
const Band* ReportTemplate::band(BandKind kind) const {
    for (const Band& b : bands)
        if (b.kind == kind) return &b;
    return nullptr;
}

// The margins are taken in millimetres, the unit in which readPage stores them.
QPageLayout ReportTemplate::pageLayout() const {
    return QPageLayout(pageSize, orientation, margins, QPageLayout::Millimeter);
}

// Builds e.g. "Reports/sale.xml 第 12 行：reason"; a line of 0, as when the file could not be opened,
// drops the line part, and an empty file name is replaced by the generic template wording.
QString ReportError::text() const {
    QString where = file.isEmpty() ? QStringLiteral("报表模板") : file;
    if (line > 0) where += QStringLiteral(" 第 %1 行").arg(line);
    return where + QStringLiteral("：") + reason;
}

namespace {

// Recursive-descent reader of one bracketed expression. It reads at most
// kMaxExpressionLength characters (and the closing bracket) and nests at most kMaxExpressionDepth
// function calls, so a hostile template fails with a reason instead of
// exhausting the stack (reading, printing and freeing an expression all
// recurse once per level).
class ExprReader {
public:
    // end_ caps reading at kMaxExpressionLength characters after pos, plus one for the closing
    // bracket, or at the text's end if that comes sooner; atEnd() tests this cap, not the string
    // length.
    ExprReader(const QString& s, qsizetype pos)
        : s_(s), pos_(pos), end_(std::min<qsizetype>(s.size(), pos + kMaxExpressionLength + 1)) {}
    qsizetype pos() const { return pos_; }
    // The expression did not end within kMaxExpressionLength characters.
    bool cutShort() const { return pos_ >= end_ && end_ < s_.size(); }
    // Holds the first failure reason only; fail() never overwrites it, so the innermost cause is
    // the one reported.
    QString reason;

    // depth_ counts open expr() calls and the outermost expression takes one level: with the limit
    // of 32, thirty-one function calls nested in one another still read, and the argument of a
    // thirty-second is refused.
    std::shared_ptr<Expr> expr() {
        if (depth_ >= kMaxExpressionDepth)
            return fail(QStringLiteral("表达式嵌套超过 %1 层").arg(kMaxExpressionDepth));
        ++depth_;
        auto e = term();
        --depth_;
        return e;
    }

    void skipSpace() {
        while (!atEnd() && s_[pos_].isSpace()) ++pos_;
    }
    bool atEnd() const { return pos_ >= end_; }

private:
    // The first non-space character picks the form: a quote starts a string; a digit, '-' or '.'
    // starts a number; an identifier followed by '.' is a field, by '(' a one-argument function,
    // otherwise a variable. Example: "SmallToBig(主表.金额)" gives a Function whose arg is the Field
    // 主表/金额.
    std::shared_ptr<Expr> term() {
        skipSpace();
        if (atEnd()) return fail(QStringLiteral("表达式不完整"));
        const QChar c = s_[pos_];
        if (c == u'\'') return stringLiteral();
        if (c.isDigit() || c == u'-' || c == u'.') return number();
        if (!isIdentChar(c)) return fail(QStringLiteral("表达式中出现意外的字符“%1”").arg(c));
        const QString id = ident();
        skipSpace();
        if (!atEnd() && s_[pos_] == u'.') {
            // Only the two dataset names are accepted before a dot, so any other name before a dot
            // fails when the template is loaded.
            if (id != QStringLiteral("主表") && id != QStringLiteral("从表"))
                return fail(QStringLiteral("未知的数据集“%1”，只有“主表”和“从表”").arg(id));
            ++pos_;
            skipSpace();
            auto e = std::make_shared<Expr>();
            e->kind = Expr::Kind::Field;
            e->dataset = id;
            // A quoted name takes every character up to the next double quote, for field names
            // that are not plain identifiers, e.g. 主表."单价 (元)".
            if (!atEnd() && s_[pos_] == u'"') {
                const qsizetype end = s_.indexOf(u'"', pos_ + 1);
                if (end < 0) return fail(QStringLiteral("字段名缺少结尾的双引号"));
                e->name = s_.mid(pos_ + 1, end - pos_ - 1);
                pos_ = end + 1;
            } else if (!atEnd() && isIdentChar(s_[pos_])) {
                e->name = ident();
            }
            if (e->name.isEmpty()) return fail(QStringLiteral("数据集“%1”后缺少字段名").arg(id));
            return e;
        }
        if (!atEnd() && s_[pos_] == u'(') {
            ++pos_;
            auto e = std::make_shared<Expr>();
            e->kind = Expr::Kind::Function;
            e->name = id;
            e->arg = expr();
            // The failed argument has already set reason; returning null passes it up unchanged.
            if (!e->arg) return nullptr;
            skipSpace();
            if (atEnd() || s_[pos_] != u')') return fail(QStringLiteral("函数 %1 缺少右括号").arg(id));
            ++pos_;
            return e;
        }
        // A bare identifier becomes a variable; whether such a variable exists is not checked
        // here.
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Kind::Variable;
        e->name = id;
        return e;
    }

    // isLetterOrNumber accepts CJK characters, so 主表 and Chinese field names read as identifiers.
    static bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

    QString ident() {
        const qsizetype start = pos_;
        while (!atEnd() && isIdentChar(s_[pos_])) ++pos_;
        return s_.mid(start, pos_ - start);
    }

    std::shared_ptr<Expr> stringLiteral() {
        // 'text', a doubled quote stands for one quote.
        QString out;
        ++pos_;
        while (!atEnd()) {
            if (s_[pos_] == u'\'') {
                // A doubled quote inside the literal is one quote: 'it''s' reads as it's; the
                // lookahead stays within end_.
                if (pos_ + 1 < end_ && s_[pos_ + 1] == u'\'') {
                    out += u'\'';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                auto e = std::make_shared<Expr>();
                e->kind = Expr::Kind::String;
                e->text = out;
                return e;
            }
            out += s_[pos_++];
        }
        return fail(QStringLiteral("文字缺少结尾的单引号"));
    }

    std::shared_ptr<Expr> number() {
        const qsizetype start = pos_;
        if (s_[pos_] == u'-') ++pos_;
        while (!atEnd() && (s_[pos_].isDigit() || s_[pos_] == u'.')) ++pos_;
        bool ok = false;
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Kind::Number;
        e->text = s_.mid(start, pos_ - start);
        e->number = e->text.toDouble(&ok);
        if (!ok) return fail(QStringLiteral("数字“%1”无效").arg(e->text));
        return e;
    }

    // Returns null so callers can write return fail(...); only the first reason is kept.
    std::shared_ptr<Expr> fail(const QString& why) {
        if (reason.isEmpty()) reason = why;
        return nullptr;
    }

    const QString& s_;
    qsizetype pos_;
    qsizetype end_;
    int depth_ = 0;
};

struct BandKindInfo {
    BandKind kind;
    const char* name;
    const char* caption;
};

// In the order the bands print.
const BandKindInfo kBandKinds[] = {
    {BandKind::Title, "title", "标题"},
    {BandKind::PageHeader, "pageHeader", "页眉"},
    {BandKind::MasterHeader, "masterHeader", "单据头（主表）"},
    {BandKind::DetailHeader, "detailHeader", "明细表头"},
    {BandKind::Detail, "detail", "明细（从表每行）"},
    {BandKind::Blank, "blank", "空白行"},
    {BandKind::Summary, "summary", "合计"},
    {BandKind::PageFooter, "pageFooter", "页脚"},
};

// Every BandKind value has an entry in kBandKinds, so the loop finds it; the first entry is only a
// fallback.
const BandKindInfo& bandInfo(BandKind kind) {
    for (const BandKindInfo& i : kBandKinds)
        if (i.kind == kind) return i;
    return kBandKinds[0];
}

// Image files are named relative to the template's folder.
QString imageFile(const QString& src, const QString& baseDir) {
    // E.g. "logo.png" with baseDir "/opt/app/Reports" becomes "/opt/app/Reports/logo.png";
    // absolute paths, or an empty baseDir, leave the name as written.
    if (QFileInfo(src).isAbsolute() || baseDir.isEmpty()) return src;
    return QDir(baseDir).filePath(src);
}

// Only true, 1 and yes (trimmed, any case) count as true; a present attribute with any other
// value, even an empty one, gives false rather than the default.
bool readBool(const QXmlStreamAttributes& a, const QString& name, bool dflt) {
    if (!a.hasAttribute(name)) return dflt;
    const QString v = a.value(name).toString().trimmed().toLower();
    return v == u"true" || v == u"1" || v == u"yes";
}

struct Parser {
    QXmlStreamReader xml;
    QString file;
    QString baseDir;  // the template's folder, for image files
    // Meaningful only once failed is set.
    ReportError error;
    bool failed = false;

    // Only the first fault is kept, with the reader's current line; the element loops test failed
    // and stop.
    void fail(const QString& reason) {
        if (failed) return;
        failed = true;
        error = {file, xml.lineNumber(), reason};
    }

    // A missing attribute gives dflt; a present one must be a finite, non-negative number, or the
    // error is recorded and dflt returned so the caller carries on until its loop checks failed.
    double number(const QXmlStreamAttributes& a, const QString& name, double dflt) {
        if (!a.hasAttribute(name)) return dflt;
        bool ok = false;
        const double v = a.value(name).toString().trimmed().toDouble(&ok);
        // toDouble() takes "nan" and "inf"; neither is a size.
        if (!ok || !std::isfinite(v) || v < 0) {
            fail(QStringLiteral("属性 %1 的值“%2”不是非负数").arg(name, a.value(name)));
            return dflt;
        }
        return v;
    }

    // Each attribute is optional and leaves the template default in place, except font, which
    // becomes the empty string when absent. Margins must be exactly four comma-separated finite
    // numbers: left, top, right, bottom.
    void readPage(ReportTemplate& t) {
        const auto a = xml.attributes();
        if (a.hasAttribute(QStringLiteral("size"))) {
            const QString size = a.value(QStringLiteral("size")).toString().trimmed();
            const std::optional<QPageSize> page = pageSizeFromName(size);
            if (!page) return fail(QStringLiteral("未知的纸张“%1”").arg(size));
            t.pageSize = *page;
        }
        const QString o = a.value(QStringLiteral("orientation")).toString().trimmed().toLower();
        if (o == u"landscape") t.orientation = QPageLayout::Landscape;
        else if (!o.isEmpty() && o != u"portrait") return fail(QStringLiteral("未知的方向“%1”").arg(o));
        if (a.hasAttribute(QStringLiteral("margins"))) {
            const QStringList m = a.value(QStringLiteral("margins")).toString().split(u',');
            bool ok = m.size() == 4;
            double v[4] = {};
            for (int i = 0; ok && i < 4; ++i) {
                v[i] = m[i].trimmed().toDouble(&ok);
                ok = ok && std::isfinite(v[i]);
            }
            if (!ok) return fail(QStringLiteral("页边距应为“左,上,右,下”四个毫米数"));
            t.margins = QMarginsF(v[0], v[1], v[2], v[3]);
        }
        t.fontFamily = a.value(QStringLiteral("font")).toString();
        // Skips any children of <page>, so the caller's readNextStartElement resumes at the next
        // sibling.
        xml.skipCurrentElement();
    }

    void readText(Item& it, const QString& text) {
        QString reason;
        if (!parseText(text, it.parts, reason)) fail(reason);
    }

    // Returns false only when the XML itself broke (a text element holding a child element); every
    // other fault goes through fail() and returns true, and the band loop stops on failed.
    bool readItem(Item& it, const ReportTemplate& t) {
        const auto a = xml.attributes();
        const auto name = xml.name();
        it.line = int(xml.lineNumber());
        // Geometry and pen are read for every kind first; pen's 0.2 default matches Item's default
        // and the value writeItem omits.
        it.x = number(a, QStringLiteral("x"), 0);
        it.y = number(a, QStringLiteral("y"), 0);
        it.w = number(a, QStringLiteral("w"), 0);
        it.h = number(a, QStringLiteral("h"), 0);
        it.penWidth = number(a, QStringLiteral("pen"), 0.2);
        if (name == u"text") {
            it.kind = ItemKind::Text;
            it.format = a.value(QStringLiteral("format")).toString();
            it.fontFamily = a.hasAttribute(QStringLiteral("font")) ? a.value(QStringLiteral("font")).toString() : t.fontFamily;
            it.fontSize = number(a, QStringLiteral("size"), 9);
            it.bold = readBool(a, QStringLiteral("bold"), false);
            it.frame = readBool(a, QStringLiteral("frame"), false);
            it.wrap = readBool(a, QStringLiteral("wrap"), false);
            const QString h = a.value(QStringLiteral("align")).toString().toLower();
            const QString v = a.value(QStringLiteral("valign")).toString().toLower();
            // Missing or unknown align values fall back to left and vertically centred, the same
            // defaults writeItem leaves unwritten.
            Qt::Alignment al = h == u"center" ? Qt::AlignHCenter : h == u"right" ? Qt::AlignRight : Qt::AlignLeft;
            al |= v == u"top" ? Qt::AlignTop : v == u"bottom" ? Qt::AlignBottom : Qt::AlignVCenter;
            it.align = al;
            // The line is saved first because readElementText moves the reader to the closing tag;
            // errors in the text are reported at the element's start line, which is why fail(),
            // using the current line, is not called.
            const int line = it.line;
            const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (xml.hasError()) return false;
            it.source = text;
            QString reason;
            if (!parseText(text, it.parts, reason)) {
                failed = true;
                error = {file, line, reason};
            }
            return true;
        }
        if (name == u"line" || name == u"box") {
            it.kind = name == u"line" ? ItemKind::Line : ItemKind::Box;
            // <line> takes x1, y1, x2, y2 and stores a start point and a signed extent, e.g.
            // x1=10, x2=60 gives x=10, w=50; writeItem adds them back together.
            if (name == u"line") {
                // Lines are given by their two ends.
                it.x = number(a, QStringLiteral("x1"), 0);
                it.y = number(a, QStringLiteral("y1"), 0);
                it.w = number(a, QStringLiteral("x2"), 0) - it.x;
                it.h = number(a, QStringLiteral("y2"), 0) - it.y;
            }
            xml.skipCurrentElement();
            return true;
        }
        if (name == u"barcode") {
            it.kind = ItemKind::Barcode;
            // The type is lowercased before the check, so "QRCode" is accepted and stored as
            // qrcode.
            it.symbology = a.hasAttribute(QStringLiteral("type")) ? a.value(QStringLiteral("type")).toString().toLower() : QStringLiteral("code128");
            static const QStringList known{"code128", "ean13", "code39", "qrcode"};
            if (!known.contains(it.symbology)) {
                fail(QStringLiteral("未知的条码类型“%1”").arg(it.symbology));
                return true;
            }
            it.humanReadable = readBool(a, QStringLiteral("text-below"), true);
            it.fontFamily = t.fontFamily;
            // The value attribute is parsed like text with expressions, so a barcode can encode a
            // field such as [从表.条码].
            it.source = a.value(QStringLiteral("value")).toString();
            readText(it, it.source);
            xml.skipCurrentElement();
            return true;
        }
        if (name == u"image") {
            it.kind = ItemKind::Image;
            it.source = a.value(QStringLiteral("src")).toString().trimmed();
            if (it.source.isEmpty()) {
                fail(QStringLiteral("图片缺少文件名 src"));
                return true;
            }
            it.imagePath = imageFile(it.source, baseDir);
            it.keepAspect = readBool(a, QStringLiteral("keep-aspect"), true);
            xml.skipCurrentElement();
            return true;
        }
        fail(QStringLiteral("未知的元素 <%1>").arg(name));
        return true;
    }


    // Kind names must match the kBandKinds names exactly, case included. The band is appended only
    // after all its items are read; if an item broke the XML the band is dropped and run() reports
    // the reader's error.
    void readBand(ReportTemplate& t) {
        const auto a = xml.attributes();
        const QString kind = a.value(QStringLiteral("kind")).toString();
        const auto k = std::find_if(std::begin(kBandKinds), std::end(kBandKinds),
                                    [&](const BandKindInfo& i) { return kind == QLatin1String(i.name); });
        if (k == std::end(kBandKinds)) return fail(QStringLiteral("未知的区域类型“%1”").arg(kind));
        if (t.band(k->kind)) return fail(QStringLiteral("区域“%1”出现了两次").arg(kind));
        Band b;
        b.kind = k->kind;
        b.height = number(a, QStringLiteral("height"), 0);
        if (a.hasAttribute(QStringLiteral("columns"))) {
            if (b.kind != BandKind::Detail) return fail(QStringLiteral("只有明细区域（detail）可以分栏"));
            // The value is truncated to a whole number, e.g. columns="2.7" gives 2 columns.
            b.columns = int(number(a, QStringLiteral("columns"), 1));
            b.columnWidth = number(a, QStringLiteral("columnWidth"), 0);
            if (b.columns < 1 || b.columns > 20) return fail(QStringLiteral("栏数应在 1 到 20 之间"));
            if (b.columns > 1 && b.columnWidth <= 0) return fail(QStringLiteral("分栏需要大于 0 的栏宽 columnWidth"));
        }
        while (!failed && xml.readNextStartElement()) {
            Item it;
            if (!readItem(it, t)) return;
            b.items.append(it);
        }
        t.bands.append(b);
    }

    // The root must be <report> holding only <page> and <band> children, in any order and number;
    // both loops stop at the first recorded fault.
    ParseResult run(const QByteArray& data) {
        xml.addData(data);
        ReportTemplate t;
        t.file = file;
        if (!xml.readNextStartElement()) {
            // No start element and no XML error means the input held nothing.
            if (!xml.hasError()) fail(QStringLiteral("文件为空"));
        } else if (xml.name() != u"report") {
            fail(QStringLiteral("根元素应为 <report>，而不是 <%1>").arg(xml.name()));
        } else {
            t.name = xml.attributes().value(QStringLiteral("name")).toString();
            while (!failed && xml.readNextStartElement()) {
                if (xml.name() == u"page") readPage(t);
                else if (xml.name() == u"band") readBand(t);
                else fail(QStringLiteral("未知的元素 <%1>").arg(xml.name()));
            }
        }
        // Malformed XML surfaces here, after the loops stop, with the reader's own message and
        // line; a fault already recorded by fail() takes precedence.
        if (!failed && xml.hasError()) {
            failed = true;
            error = {file, xml.lineNumber(), xml.errorString()};
        }
        if (failed) return {std::nullopt, error};
        return {std::move(t), {}};
    }
};

}  // namespace

// Walks the text once, collecting literal characters until a '[' that is not doubled, then hands
// the rest to ExprReader. Example: "合计[[元]：[主表.金额]" gives the literal "合计[元]：" and then a Field
// part. A ']' outside an expression is plain text. parts is appended to, not cleared.
bool parseText(const QString& text, QList<TextPart>& parts, QString& reason) {
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'[') {
            literal += u'[';
            i += 2;
            continue;
        }
        ExprReader r(text, i + 1);
        auto e = r.expr();
        if (e) r.skipSpace();
        // The length check comes before the null check: when reading ran into the cap, the failure
        // the cut-off read produced is replaced by the length reason.
        if (r.cutShort()) {
            reason = QStringLiteral("“%1…”：表达式超过 %2 个字符").arg(text.mid(i, 40)).arg(kMaxExpressionLength);
            return false;
        }
        if (!e) {
            reason = r.reason;
            return false;
        }
        // Only spaces may follow the expression before ']'; e.g. "[主表.a 主表.b]" fails here.
        if (r.atEnd() || text[r.pos()] != u']') {
            reason = QStringLiteral("“%1”缺少右方括号").arg(text.mid(i, 40));
            return false;
        }
        // Literal parts are appended only when non-empty, so adjacent expressions leave no empty
        // part between them.
        if (!literal.isEmpty()) parts.append({literal, nullptr});
        literal.clear();
        parts.append({QString(), e});
        i = r.pos() + 1;
    }
    if (!literal.isEmpty()) parts.append({literal, nullptr});
    return true;
}

ParseResult parseTemplate(const QByteArray& xml, const QString& file, const QString& baseDir) {
    Parser p;
    p.file = file;
    p.baseDir = baseDir;
    return p.run(xml);
}

ParseResult loadTemplate(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {std::nullopt, {path, 0, QStringLiteral("无法打开文件：%1").arg(f.errorString())}};
    return parseTemplate(f.readAll(), path, QFileInfo(path).absolutePath());
}

namespace {

// The names that pageSizeFromName accepts and pageSizeName writes for these paper ids; any other
// size is written as WIDTHxHEIGHT.
const std::pair<QPageSize::PageSizeId, const char*> kNamedPages[] = {
    {QPageSize::A4, "A4"}, {QPageSize::A5, "A5"}, {QPageSize::A3, "A3"}, {QPageSize::B5, "B5"},
    {QPageSize::Letter, "Letter"}};

// Millimetres and points with at most two decimals, no trailing zeros.
QString num(double v) {
    // Example: 12.50 gives "12.5", 10.00 gives "10", and -0.001 goes "-0.00", "-0", then "0", so
    // tiny negatives never write a negative zero.
    QString s = QString::number(v, 'f', 2);
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s == u"-0" ? QStringLiteral("0") : s;
}

}  // namespace

std::optional<QPageSize> pageSizeFromName(const QString& name) {
    const QString text = name.trimmed();
    // Splits on lowercase 'x' only: "210x297" is a custom size, while "A4" or "210X297" give one
    // piece and go to the name lookup, where the latter matches nothing.
    const QStringList wh = text.split(u'x');
    if (wh.size() == 2) {
        bool okW = false, okH = false;
        const double w = wh[0].toDouble(&okW), h = wh[1].toDouble(&okH);
        // From a millimetre to ten metres a side (a long roll): outside that
        // the size would not survive being written back (two decimals, and
        // what QPageSize can hold).
        constexpr double kShortest = 1, kLongest = 10000;
        // The negated range test also refuses NaN, since every comparison with NaN is false.
        if (!okW || !okH || !(w >= kShortest && h >= kShortest && w <= kLongest && h <= kLongest)) return std::nullopt;
        // ExactMatch takes the size as a standard paper only when it equals one exactly, so a size
        // close to A4 keeps its own millimetres.
        const QPageSize page(QSizeF(w, h), QPageSize::Millimeter, {}, QPageSize::ExactMatch);
        if (!page.isValid()) return std::nullopt;
        return page;
    }
    for (const auto& [id, n] : kNamedPages)
        if (text.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return QPageSize(id);
    return std::nullopt;
}

// The inverse of pageSizeFromName: a listed paper by its name, any other size as WIDTHxHEIGHT in
// millimetres with num's two decimals.
QString pageSizeName(const QPageSize& size) {
    for (const auto& [id, n] : kNamedPages)
        if (size.id() == id) return QLatin1String(n);
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return num(mm.width()) + u'x' + num(mm.height());
}

QString bandKindName(BandKind kind) { return QLatin1String(bandInfo(kind).name); }
QString bandKindCaption(BandKind kind) { return QString::fromUtf8(bandInfo(kind).caption); }

// Parses into a local list first, so on failure the item keeps its old parts and source. Image
// sources are only trimmed and resolved, never parsed for expressions.
bool setItemSource(Item& item, const QString& source, QString& reason, const QString& baseDir) {
    if (item.kind == ItemKind::Image) {
        if (source.trimmed().isEmpty()) {
            reason = QStringLiteral("图片缺少文件名");
            return false;
        }
        item.source = source.trimmed();
        item.imagePath = imageFile(item.source, baseDir);
        return true;
    }
    QList<TextPart> parts;
    if (!parseText(source, parts, reason)) return false;
    item.parts = parts;
    item.source = source;
    return true;
}

namespace {


void writeItem(QXmlStreamWriter& w, const Item& it, const ReportTemplate& t) {
    // Written for text, box, image and barcode items; lines write their two ends instead.
    auto geometry = [&] {
        w.writeAttribute(QStringLiteral("x"), num(it.x));
        w.writeAttribute(QStringLiteral("y"), num(it.y));
        w.writeAttribute(QStringLiteral("w"), num(it.w));
        w.writeAttribute(QStringLiteral("h"), num(it.h));
    };
    auto pen = [&] {
        // Omitted when equal to the 0.2 default that readItem assumes; image and barcode items do
        // not write a pen at all.
        if (std::abs(it.penWidth - 0.2) > 1e-9) w.writeAttribute(QStringLiteral("pen"), num(it.penWidth));
    };
    switch (it.kind) {
    case ItemKind::Text: {
        w.writeStartElement(QStringLiteral("text"));
        geometry();
        // Left and vertically centred are the read defaults, so they produce no attribute.
        if (it.align & Qt::AlignHCenter) w.writeAttribute(QStringLiteral("align"), QStringLiteral("center"));
        else if (it.align & Qt::AlignRight) w.writeAttribute(QStringLiteral("align"), QStringLiteral("right"));
        if (it.align & Qt::AlignTop) w.writeAttribute(QStringLiteral("valign"), QStringLiteral("top"));
        else if (it.align & Qt::AlignBottom) w.writeAttribute(QStringLiteral("valign"), QStringLiteral("bottom"));
        if (std::abs(it.fontSize - 9) > 1e-9) w.writeAttribute(QStringLiteral("size"), num(it.fontSize));
        if (it.bold) w.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
        if (it.frame) w.writeAttribute(QStringLiteral("frame"), QStringLiteral("true"));
        if (it.wrap) w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("true"));
        if (!it.format.isEmpty()) w.writeAttribute(QStringLiteral("format"), it.format);
        // A font equal to the template default is left out, so the item inherits it again when
        // read back.
        if (it.fontFamily != t.fontFamily) w.writeAttribute(QStringLiteral("font"), it.fontFamily);
        pen();
        // The writer escapes the text; what is written is the source as typed, brackets included,
        // not the parsed parts.
        w.writeCharacters(it.source);
        w.writeEndElement();
        return;
    }
    case ItemKind::Line:
        w.writeEmptyElement(QStringLiteral("line"));
        w.writeAttribute(QStringLiteral("x1"), num(it.x));
        w.writeAttribute(QStringLiteral("y1"), num(it.y));
        // The far end is rebuilt from origin plus extent, the inverse of the line branch in
        // readItem.
        w.writeAttribute(QStringLiteral("x2"), num(it.x + it.w));
        w.writeAttribute(QStringLiteral("y2"), num(it.y + it.h));
        pen();
        return;
    case ItemKind::Box:
        w.writeEmptyElement(QStringLiteral("box"));
        geometry();
        pen();
        return;
    case ItemKind::Image:
        w.writeEmptyElement(QStringLiteral("image"));
        geometry();
        w.writeAttribute(QStringLiteral("src"), it.source);
        if (!it.keepAspect) w.writeAttribute(QStringLiteral("keep-aspect"), QStringLiteral("false"));
        return;
    case ItemKind::Barcode:
        w.writeEmptyElement(QStringLiteral("barcode"));
        geometry();
        w.writeAttribute(QStringLiteral("type"), it.symbology);
        w.writeAttribute(QStringLiteral("value"), it.source);
        if (!it.humanReadable) w.writeAttribute(QStringLiteral("text-below"), QStringLiteral("false"));
        return;
    }
}

}  // namespace

// The page element is always written, even with default values; bands and items go out in list
// order, and columns only when more than one, since 1 is what reading assumes.
QByteArray writeTemplate(const ReportTemplate& t) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    if (!t.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), t.name);
    w.writeEmptyElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("size"), pageSizeName(t.pageSize));
    w.writeAttribute(QStringLiteral("orientation"),
                     t.orientation == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("margins"), QStringList{num(t.margins.left()), num(t.margins.top()),
                                                            num(t.margins.right()), num(t.margins.bottom())}
                                                    .join(u','));
    if (!t.fontFamily.isEmpty()) w.writeAttribute(QStringLiteral("font"), t.fontFamily);
    for (const Band& b : t.bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("kind"), bandKindName(b.kind));
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        if (b.columns > 1) {
            w.writeAttribute(QStringLiteral("columns"), QString::number(b.columns));
            w.writeAttribute(QStringLiteral("columnWidth"), num(b.columnWidth));
        }
        for (const Item& it : b.items) writeItem(w, it, t);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

}  // namespace report
