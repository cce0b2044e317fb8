/*
 * Imports products, partners or employees from a spreadsheet. A TargetSpec per target holds the
 * table, the caption-to-column field list, the states, the required choices and the messages.
 * RowBuilder turns each sheet row into values in a fixed column order: the spec's fields, then
 * ClassID, the state column, InputDate, LastModDate, OperMan and IMCode, then the target's extras.
 * Check is a dry run that gives every row a verdict without writing. Import first runs
 * CheckChoices and CheckTitles, then inserts rows in batches inside one transaction and logs the
 * count. Codes are compared trimmed and lower-cased.
 */
#include "basedata/SheetImport.h"

#include "basedata/MasterCodes.h"
#include "data/ClassTree.h"
#include "data/Fixed4.h"
#include "data/SysLog.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

namespace sheetimport {

namespace {

using V = ValueKind;

// UTF-8 for the caption, Latin-1 for the column name.
Field f(const char* caption, const char* column, ValueKind kind) {
    return {QString::fromUtf8(caption), QString::fromLatin1(column), kind};
}

// A required sheet-column choice, keyed by table column; CheckChoices maps it back to its caption.
Required col(const char* column, const char* message) {
    return {Required::Column, QString::fromLatin1(column), QString::fromUtf8(message)};
}

TargetSpec products() {
    // Members are given by position, so their order must follow TargetSpec. The code field must
    // stay first in fields, because storedCodes reads fields.first().
    TargetSpec s{Target::Products,
                 QStringLiteral("ZlSpInfo"),
                 QStringLiteral("ZlSpClass"),
                 QStringLiteral("商品资料导入"),
                 QStringLiteral("Excel/商品资料模板.xls"),
                 {f("商品编码", "SpCode", V::Code), f("商品条码", "SpSN", V::Text), f("商品名称", "SpName", V::Name),
                  f("规格型号", "SpKg", V::Text), f("商品品牌", "SpPinPai", V::Text), f("商品颜色", "SpColor", V::Text),
                  f("计量单位", "SpDw", V::Text), f("预设进价", "SpPrice", V::Number),
                  f("预设售价", "SpOutPrice", V::Number), f("备注说明", "SpNote", V::Note),
                  f("库存上限", "SpHi", V::Number), f("库存下限", "SpLow", V::Number)},
                 {QStringLiteral("启用"), QStringLiteral("停用")},
                 QStringLiteral("启用"),
                 QStringLiteral("SpState"),
                 {col("SpCode", "请选择商品编码对应的EXCEL列。"), col("SpName", "请选择商品名称对应的EXCEL列。"),
                  {Required::Category, {}, QStringLiteral("请选择商品类别，如果没有商品类别请在商品资料中新增。")},
                  {Required::State, {}, QStringLiteral("请选择商品的使用状态。")}},
                 QStringLiteral("EXCEL文件中的商品名称字段为空，不能导入。请填好EXCEL列。"),
                 true,
                 QStringLiteral("导入商品资料成功。"),
                 QStringLiteral("点打开要导入的EXCEL文件按钮选择要导入的商品文件，\r\n格式必须按照模版中的格式设置，"
                                "请选择“打开导入模板”按钮\r\n查看模版，其中商品编码，商品名称，所属类别，使用状态为必填项。"
                                "\r\n请检查待导入的商品资料文件是否规范，商品编码具有唯一性，不能重复。"),
                 QStringLiteral("导入商品资料失败：编码有重复，请检查EXCLE中编码列是否有重复或EXCEL中编码列与\n\r"
                                "软件中已存在的商品资料表编码列有重复。"),
                 {}};
    return s;
}

TargetSpec partners() {
    // Partners pass {} where products give a default state. Like products, they rely on the
    // table's key to reject repeated codes, which Import maps to the duplicate message.
    return {Target::Partners,
            QStringLiteral("ZlCustom"),
            QStringLiteral("ZlCustomClass"),
            QStringLiteral("往来单位EXCEL文件导入"),
            QStringLiteral("Excel/往来单位模板.xls"),
            {f("编码", "CusCode", V::Code), f("名称", "CusName", V::Name), f("联系人", "CusMan", V::Text),
             f("商品折扣", "CusPrice", V::Discount), f("联系电话", "CusPhone", V::Text),
             f("联系地址", "CusAddr", V::Text), f("电子邮箱", "CusEmail", V::Text), f("传真", "CusFax", V::Text),
             f("网址", "CusUrl", V::Text), f("开户行", "CusBank", V::Text), f("税号", "CusTaxNo", V::Text),
             f("帐号", "CusAccNo", V::Text), f("备注", "CusNote", V::Note)},
            {QStringLiteral("启用"), QStringLiteral("停用")},
            {},
            QStringLiteral("CusState"),
            {col("CusCode", "请选择单位编码对应的EXCEL列。"), col("CusName", "请选择单位名称对应的EXCEL列。"),
             {Required::Category, {}, QStringLiteral("请选择往来单位类别，如果没有单位类别请在基础资料中新增。")},
             {Required::State, {}, QStringLiteral("请选择往来单位的使用状态。")}},
            QStringLiteral("EXCEL文件中的单位名称字段为空，不能导入。请填好EXCEL列。"),
            true,
            QStringLiteral("导入往来单位资料成功。"),
            QStringLiteral("点打开要导入的EXCEL文件按钮选择要导入的往来单位信息文件，\r\n格式必须按照模版中的格式设置，"
                           "请选择“打开导入模板”按钮\r\n查看模版，其中单位编码，单位名称，所属类别，使用状态为必选项。"
                           "\r\n请检查待导入的资料文件是否规范，单位编码具有唯一性，不能重复。"),
            QStringLiteral("导入往来单位资料失败：编码有重复，请检查EXCEL文件中的编码列\n\r"
                           "是否有重复值或EXCEL中的编码列与软件中已存在的客户，供应商编码列有重复。"),
            {}};
}

TargetSpec employees() {
    // Employees add a sex choice to the required list. Their duplicate message is raised by
    // Import's own code check, not by a key violation.
    return {Target::Employees,
            QStringLiteral("ZlEmployee"),
            QStringLiteral("ZlEmployeeClass"),
            QStringLiteral("职员信息EXCEL文件导入"),
            QStringLiteral("Excel/职员模板.xls"),
            {f("工号", "EmpCode", V::Code), f("姓名", "EmpName", V::Name), f("联系电话", "EmpPhone", V::Text),
             f("联系地址", "EmpAddr", V::Text), f("入职日期", "EmpInDate", V::Date), f("备注", "EmpNote", V::Note)},
            {QStringLiteral("在职"), QStringLiteral("离职")},
            QStringLiteral("在职"),
            QStringLiteral("EmpState"),
            {col("EmpCode", "请选择工号对应的EXCEL列。"), col("EmpName", "请选择姓名对应的EXCEL列。"),
             {Required::Sex, {}, QStringLiteral("请选择性别对应的EXCEL列。")},
             {Required::Category, {}, QStringLiteral("请选择职员类别，如果没有职员类别请在类别资料中新增。")},
             {Required::State, {}, QStringLiteral("请选择职员的在职状态。")}},
            QStringLiteral("EXCEL文件中的姓名字段为空，不能导入。请填好EXCEL列。"),
            false,
            QStringLiteral("导入职员信息成功。"),
            QStringLiteral("点打开要导入的EXCEL文件按钮选择要导入的商品文件，\r\n格式必须按照模版中的格式设置，"
                           "请选择“打开导入模板”按钮\r\n查看模版，其中工号，姓名，性别，所属类别，使用状态为必填项。"
                           "\r\n请检查待导入的资料文件是否规范，工号具有唯一性，不能重复。"),
            // Employee codes have no key in the table; the import refuses
            // repeats itself, as the employee dialog does.
            QStringLiteral("工号有重复，请检查EXCEL文件中的工号列是否有重复值或EXCEL中的工号与软件中已存在的职员工号重复。"),
            QStringLiteral("导入职员信息失败：")};
}

QString captionOfColumn(const TargetSpec& spec, const QString& column) {
    // Falls back to the column name itself when no field has that column.
    const Field* fd = spec.fieldOfColumn(column);
    return fd ? fd->caption : column;
}

// The captions of the fixed-value boxes, used as the focus of a missing choice.
const QString kCategoryBox = QStringLiteral("所属类别");
const QString kStateBox = QStringLiteral("使用状态");
const QString kSexBox = QStringLiteral("姓别");

// One mapped field and the sheet column it reads.
struct Mapped {
    // Points into spec.fields, so the spec must outlive it.
    const Field* field;
    // Negative when the title is not in the sheet; Import stops earlier through CheckTitles.
    int column;  // in the sheet
    // The field's index in spec.fields. It is also the field's slot in the row values, because the
    // fields head the column list.
    int at;      // in the row's values
};

QList<Mapped> mappedFields(const TargetSpec& spec, const Choices& c, const sheets::Sheet& sheet) {
    QList<Mapped> out;
    for (int i = 0; i < spec.fields.size(); ++i) {
        const QString title = c.columns.value(spec.fields[i].caption).trimmed();
        // A field with no chosen title is not read and keeps its default.
        if (title.isEmpty()) continue;
        out.append({&spec.fields[i], sheet.columnIndex(title), i});
    }
    return out;
}

std::optional<QDate> dateOf(const sheets::Cell& cell) {
    const QString t = cell.text.trimmed();
    // Number cells hold a sheet date serial. dateCell converts it and returns a Number cell when
    // it cannot, which counts as no date; otherwise the date is the first ten characters of its
    // ISO text.
    if (cell.type == sheets::CellType::Number) {
        bool ok = false;
        const double serial = t.toDouble(&ok);
        if (!ok) return std::nullopt;
        const sheets::Cell d = sheets::dateCell(serial, false);
        if (d.type == sheets::CellType::Number) return std::nullopt;
        return QDate::fromString(d.text.left(10), Qt::ISODate);
    }
    // Text cells try the four patterns in turn on the part before the first space, so a time after
    // the date is ignored.
    for (const QString& format : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy.M.d"),
                                  QStringLiteral("yyyyMMdd")}) {
        // A moment's date: its first word.
        const QDate d = QDate::fromString(t.section(u' ', 0, 0), format);
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

// One row made ready for the insert, or the reason it cannot be.
struct PreparedRow {
    // Stays Imported unless row() finds a reason otherwise.
    RowVerdict::Kind kind = RowVerdict::Imported;
    QString code;
    QString reason;  // for the dry run's grid
    QString refusal; // the import's message
    QVariantList values;
};

class RowBuilder {
public:
    RowBuilder(const Database& db, const TargetSpec& spec, const Choices& choices, const sheets::Sheet& sheet)
        : spec_(spec), sheet_(sheet), mapped_(mappedFields(spec, choices, sheet)) {
        // Defaults are built once and copied into each row: Number fields start at zero, Discount
        // at one, Date at today, and other kinds as an empty string. The six shared columns
        // follow, with the chosen class id, the trimmed state, the same now text twice, the
        // session user, and an IMCode that is not derived from the name here.
        const QString now = mastercodes::nowText();
        const QVariant zero = Fixed4().toVariant();
        // The values every row shares, then the mapped ones' defaults.
        for (const Field& fd : spec.fields) {
            columns_ << fd.column;
            switch (fd.kind) {
            case V::Number: defaults_ << zero; break;
            case V::Discount: defaults_ << Fixed4::fromInt(1).toVariant(); break;
            case V::Date: defaults_ << QDate::currentDate(); break;
            default: defaults_ << QString(); break;
            }
        }
        columns_ << QStringLiteral("ClassID") << spec.stateColumn << QStringLiteral("InputDate")
                 << QStringLiteral("LastModDate") << QStringLiteral("OperMan") << QStringLiteral("IMCode");
        defaults_ << mastercodes::classIdOf(choices.category) << choices.state.trimmed() << now << now
                  << db.session().userName << QString();
        // The target's own columns close the list: SpCount zero for products, YsMoney and YfMoney
        // zero for partners, the chosen sex for employees.
        switch (spec.target) {
        case Target::Products:
            columns_ << QStringLiteral("SpCount");
            defaults_ << zero;
            break;
        case Target::Partners:
            columns_ << QStringLiteral("YsMoney") << QStringLiteral("YfMoney");
            defaults_ << zero << zero;
            break;
        case Target::Employees:
            columns_ << QStringLiteral("EmpSex");
            defaults_ << choices.sex.trimmed();
            break;
        }
    }

    const QStringList& columns() const { return columns_; }

    PreparedRow row(int r) const {
        PreparedRow out;
        // Each row starts as a copy of the defaults, so a cell left blank keeps its field's
        // default.
        out.values = defaults_;
        // Sheet row number for messages, counted from sheet.firstRow.
        const int sheetRow = sheet_.firstRow + r;
        for (const Mapped& m : mapped_) {
            const sheets::Cell& cell = sheet_.cell(r, m.column);
            const int at = m.at;
            const Field& fd = *m.field;
            switch (fd.kind) {
            case V::Code:
                out.code = cell.text.trimmed();
                // An empty code skips the row at once. The code field comes first in fields, so
                // the rest of the row is not read.
                if (out.code.isEmpty()) {
                    out.kind = RowVerdict::Skipped;
                    out.reason = QStringLiteral("%1为空，跳过该行").arg(fd.caption);
                    return out;
                }
                out.values[at] = out.code;
                break;
            case V::Name:
                // Names are trimmed and stored even when blank, overwriting the default; the check
                // after the loop catches that.
                out.values[at] = cell.text.trimmed();
                break;
            case V::Text:
                // Text keeps its cell text untrimmed; Note, below, is trimmed.
                if (!cell.isEmpty()) out.values[at] = cell.text;
                break;
            case V::Note:
                if (!cell.isEmpty()) out.values[at] = cell.text.trimmed();
                break;
            case V::Number:
            case V::Discount:
                if (!cell.isBlank()) {
                    const auto n = Fixed4::parse(cell.text);
                    // The first unreadable cell refuses the whole row and stops reading it.
                    if (!n) return refuse(out, sheetRow, fd, cell, QStringLiteral("数字"));
                    out.values[at] = n->toVariant();
                }
                break;
            case V::Date:
                if (!cell.isBlank()) {
                    const auto d = dateOf(cell);
                    if (!d) return refuse(out, sheetRow, fd, cell, QStringLiteral("日期"));
                    out.values[at] = *d;
                }
                break;
            }
        }
        // The name is checked once the row is known to have a code.
        for (const Mapped& m : mapped_) {
            if (m.field->kind != V::Name) continue;
            if (out.values[m.at].toString().isEmpty()) {
                out.kind = RowVerdict::Refused;
                out.reason = QStringLiteral("%1为空").arg(m.field->caption);
                out.refusal = spec_.emptyName;
            }
        }
        return out;
    }

private:
    PreparedRow& refuse(PreparedRow& out, int sheetRow, const Field& fd, const sheets::Cell& cell,
                        const QString& what) const {
        out.kind = RowVerdict::Refused;
        // The cell text is cut to 40 characters. The reason feeds the dry-run grid; the refusal is
        // Import's message and carries the sheet row number.
        out.reason = QStringLiteral("%1“%2”不是%3").arg(fd.caption, cell.text.left(40), what);
        out.refusal = QStringLiteral("EXCEL文件第%1行的%2“%3”不是%4，不能导入。请改正EXCEL列。")
                          .arg(sheetRow)
                          .arg(fd.caption, cell.text.left(40), what);
        return out;
    }

    // References, so the builder must not outlive the spec or the sheet it was built from.
    const TargetSpec& spec_;
    const sheets::Sheet& sheet_;
    QList<Mapped> mapped_;
    QStringList columns_;
    // One default per entry of columns_, in the same order.
    QVariantList defaults_;
};

// The stored codes of the table, folded to lower case.
QSet<QString> storedCodes(const Database& db, const TargetSpec& spec) {
    // The whole code column is read once. Codes are trimmed and lower-cased, so A01 and a01 count
    // as the same code.
    const QString codeColumn = spec.fields.first().column;
    QSet<QString> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2").arg(codeColumn, spec.table));
    while (q.next()) out.insert(q.value(0).toString().trimmed().toLower());
    return out;
}

}  // namespace

const Field* TargetSpec::field(const QString& caption) const {
    // Returns the first field whose caption matches, or null.
    for (const Field& fd : fields)
        if (fd.caption == caption) return &fd;
    return nullptr;
}

const Field* TargetSpec::fieldOfColumn(const QString& column) const {
    for (const Field& fd : fields)
        if (fd.column == column) return &fd;
    return nullptr;
}

const TargetSpec& specOf(Target target) {
    // Indexed by int(target), so the array order must follow Target's values; built once.
    static const TargetSpec specs[] = {products(), partners(), employees()};
    return specs[int(target)];
}

const TargetSpec* specOf(const QString& word) {
    // Any other word gives null.
    if (word == u"products") return &specOf(Target::Products);
    if (word == u"partners") return &specOf(Target::Partners);
    if (word == u"employees") return &specOf(Target::Employees);
    return nullptr;
}

Outcome CheckChoices(const TargetSpec& spec, const Choices& c) {
    // Runs in spec.required order and the first miss returns, focused on the caption of the
    // unchosen column or on the fixed box name.
    for (const Required& r : spec.required) {
        switch (r.what) {
        case Required::Column: {
            const QString caption = captionOfColumn(spec, r.column);
            if (c.columns.value(caption).trimmed().isEmpty()) return Outcome::warning(r.message, caption);
            break;
        }
        case Required::Sex:
            if (!kSexes.contains(c.sex.trimmed())) return Outcome::warning(r.message, kSexBox);
            break;
        case Required::Category:
            // A zero or negative id from the picked text counts as no category.
            if (mastercodes::classIdOf(c.category) <= 0) return Outcome::warning(r.message, kCategoryBox);
            break;
        case Required::State:
            if (!spec.states.contains(c.state.trimmed())) return Outcome::warning(r.message, kStateBox);
            break;
        }
    }
    return Outcome::ok();
}

QString CheckTitles(const TargetSpec& spec, const Choices& c, const sheets::Sheet& sheet) {
    for (const Field& fd : spec.fields) {
        const QString title = c.columns.value(fd.caption).trimmed();
        // Only mapped fields are checked. The first title not found in the sheet gives the
        // message; an empty string means all were found.
        if (!title.isEmpty() && sheet.columnIndex(title) < 0)
            return QStringLiteral("工作表中没有“%1”列（%2对应的EXCEL列）。").arg(title, fd.caption);
    }
    return {};
}

DryRun Check(const Database& db, const TargetSpec& spec, const sheets::Sheet& sheet, const Choices& choices) {
    DryRun out;
    // Runs without CheckChoices or CheckTitles and writes nothing. It reads the stored codes for
    // every target, while Import does so only for employees.
    const RowBuilder builder(db, spec, choices, sheet);
    const QSet<QString> stored = storedCodes(db, spec);
    QHash<QString, int> seen;  // folded code → sheet row
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const PreparedRow p = builder.row(r);
        RowVerdict v{sheet.firstRow + r, p.code, p.kind, p.reason};
        // Skipped rows have no code and take no part in repeat checks; refused rows still claim
        // their code.
        if (v.kind != RowVerdict::Skipped) {
            const QString folded = p.code.toLower();
            // A later repeat names the first row with that code. If sheet rows 2 and 5 hold codes
            // that fold alike, row 5 gets 编码与第2行重复, and row 2 is refused only if the code is
            // already stored.
            if (const auto it = seen.constFind(folded); it != seen.constEnd()) {
                v.kind = RowVerdict::Refused;
                v.reason = QStringLiteral("编码与第%1行重复").arg(*it);
            } else {
                seen.insert(folded, v.sheetRow);
                if (stored.contains(folded)) {
                    v.kind = RowVerdict::Refused;
                    v.reason = QStringLiteral("编码在软件中已存在");
                }
            }
        }
        // The counts follow the final verdict, so a row refused for repetition counts as refused.
        switch (v.kind) {
        case RowVerdict::Imported: ++out.imported; break;
        case RowVerdict::Skipped: ++out.skipped; break;
        case RowVerdict::Refused: ++out.refused; break;
        }
        out.rows.append(std::move(v));
    }
    return out;
}

ImportResult Import(const Database& db, const TargetSpec& spec, const sheets::Sheet& sheet, const Choices& choices) {
    ImportResult out;
    if (const Outcome o = CheckChoices(spec, choices); o.failed()) {
        out.outcome = o;
        return out;
    }
    // fail sets an error with the spec's failurePrefix and returns the result by value, so each
    // call ends Import.
    const auto fail = [&](const QString& text) {
        out.outcome = Outcome::error(spec.failurePrefix + text);
        return out;
    };
    if (const QString t = CheckTitles(spec, choices, sheet); !t.isEmpty()) return fail(t);

    const RowBuilder builder(db, spec, choices, sheet);
    // Rows go in as they are made, a batch at a time; any refusal rolls back
    // what went in before it.
    constexpr int kBatch = 2000;
    QList<QVariantList> rows;
    int imported = 0;
    try {
        Transaction t(db);
        // No key stops a repeated employee code: the import looks for one
        // itself, letter case ignored, in the file and among the stored codes.
        QSet<QString> seen;
        // Only employees are checked here; other targets depend on the table's key, whose
        // violation is caught below.
        if (spec.target == Target::Employees) seen = storedCodes(db, spec);
        for (int r = 0; r < sheet.rows.size(); ++r) {
            PreparedRow p = builder.row(r);
            if (p.kind == RowVerdict::Skipped) {
                ++out.skipped;
                continue;
            }
            if (p.kind == RowVerdict::Refused) {
                // Any refusal other than an empty name goes out through fail. An empty name gives
                // the spec's own message, as an error or a warning according to emptyNameIsError,
                // without the prefix.
                if (p.refusal != spec.emptyName) return fail(p.refusal);
                out.outcome = spec.emptyNameIsError ? Outcome::error(p.refusal) : Outcome::warning(p.refusal);
                return out;
            }
            if (spec.target == Target::Employees) {
                const QString folded = p.code.toLower();
                if (seen.contains(folded)) return fail(spec.duplicate);
                seen.insert(folded);
            }
            rows << std::move(p.values);
            // The values follow builder.columns(), so each row lines up with the column list
            // passed to InsertRows.
            if (rows.size() == kBatch) {
                InsertRows(db, spec.table, builder.columns(), rows);
                imported += int(rows.size());
                rows.clear();
            }
        }
        // The last partial batch goes in after the loop.
        InsertRows(db, spec.table, builder.columns(), rows);
        imported += int(rows.size());
        // The log is written inside the transaction, so it commits together with the rows.
        WriteLog(db, QStringLiteral("%1：%2条").arg(spec.caption).arg(imported));
        t.commit();
    } catch (const DbError& e) {
        // A unique-key violation becomes the spec's duplicate message when the spec has one.
        if (e.isUniqueViolation() && !spec.duplicate.isEmpty()) return fail(spec.duplicate);
        return fail(e.message());
    }
    // The count is set only after the commit; failures return before this line.
    out.imported = imported;
    out.outcome = Outcome::info(spec.done);
    return out;
}

QStringList CategoryItems(const Database& db, const TargetSpec& spec) {
    QStringList out;
    // Each node of the spec's class table is listed as ClassDisplayText of its main id and name,
    // in LoadClassTree's order.
    for (const ClassNode& n : LoadClassTree(db, spec.classTable)) out << ClassDisplayText(n.mainId, n.name);
    return out;
}

}  // namespace sheetimport
