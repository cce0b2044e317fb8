/*
 * Implements the category-tree operations over three fixed tables, each paired with the table
 * whose ClassID refers to it and a word for the log. Every public operation first resolves the
 * table through treeOf, so an unknown name throws before any SQL is built. It then repeats its
 * selection check and does all its reads and writes inside one Transaction that commits only at
 * the end; a DbError becomes an error Outcome. LoadClassTree rebuilds display order by a
 * depth-first walk from the top level, then lifts orphaned or looping branches to the top. Both
 * add operations share addClass, which differs only in how the parent is chosen.
 */
#include "data/ClassTree.h"

#include "data/SysLog.h"
#include "data/Dialect.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// The three trees, the table whose ClassID points into each, and the words the
// operation log uses for them.
struct TreeTable {
    const char* table;
    // users is the table whose ClassID rows block a delete; label is the word written into the
    // delete log entry.
    const char* users;
    const char* label;
};

// Only these names are ever formatted into the SQL text with %1; any other table name is refused
// by treeOf before a statement is built.
const TreeTable kTrees[] = {
    {"ZlSpClass", "ZlSpInfo", "商品类别"},
    {"ZlCustomClass", "ZlCustom", "往来单位类别"},
    {"ZlEmployeeClass", "ZlEmployee", "职员类别"},
};

// ClassName holds at most this many characters.
constexpr int kNameLength = 50;

// Trims and compares without letter case, so " zlspclass " finds the first entry; any other name
// gives null.
const TreeTable* findTree(const QString& table) {
    const QString t = table.trimmed();
    for (const TreeTable& tree : kTrees)
        if (t.compare(QLatin1String(tree.table), Qt::CaseInsensitive) == 0) return &tree;
    return nullptr;
}

// The throwing form used by every public operation except IsClassTable; the message carries the
// name as given.
const TreeTable& treeOf(const QString& table) {
    if (const TreeTable* t = findTree(table)) return *t;
    throw std::invalid_argument("not a category tree: " + table.toStdString());
}

QString name(const char* identifier) { return QString::fromLatin1(identifier); }

QVariantMap idParam(int id) { return {{QStringLiteral(":id"), id}}; }

// Returned when a row that the operation needs is not found inside its transaction, for example a
// category removed after the tree was shown.
Outcome gone() { return Outcome::info(QStringLiteral("选中的分类已不存在，请刷新后再试。")); }

Outcome tooLong() {
    return Outcome::info(QStringLiteral("分类名称不能超过%1个字符。").arg(kNameLength));
}

Outcome saveFailed(const DbError& e) { return Outcome::error(QStringLiteral("保存失败：") + e.message()); }

// The callers read an invalid QVariant from scalar as no matching row, so only the presence of a
// value is tested here.
bool classExists(const Database& db, const TreeTable& t, int id) {
    return db.scalar(QStringLiteral("SELECT MainID FROM %1 WHERE MainID=:id").arg(name(t.table)), idParam(id))
        .isValid();
}

// Inserts a category below `parentId` (0: top level) inside the caller's
// transaction.
int insertClass(const Database& db, const TreeTable& t, int parentId, const QString& className) {
    // RETURNING gives back the generated MainID in the same statement, so no second query is
    // needed to find the new row.
    QSqlQuery q = db.exec(
        QStringLiteral("INSERT INTO %1 (ParentID, ClassName) VALUES (:parent, :name) RETURNING MainID").arg(name(t.table)),
        {{QStringLiteral(":parent"), parentId}, {QStringLiteral(":name"), className}});
    // No row back means no key was produced; throwing DbError sends the caller to its catch, so
    // the transaction is never committed.
    if (!q.next()) throw DbError(QStringLiteral("新分类没有得到编号。"));
    return q.value(0).toInt();
}

// What an add needs besides the parent: a usable name.
std::optional<Outcome> nameProblem(const QString& trimmed) {
    if (trimmed.isEmpty()) return Outcome::ok();  // a blank answer ends quietly
    // The length is counted after trimming, so 51 characters are refused while 50 surrounded by
    // spaces pass.
    if (trimmed.size() > kNameLength) return tooLong();
    // nullopt means the name is usable; an Outcome inside the optional means stop and return it
    // unchanged.
    return std::nullopt;
}

enum class AddWhere { Sibling, Child };

// Order matters: the table is resolved first (it may throw), then the selection, then the name, so
// a bad selection is reported before a bad name and neither opens a transaction.
Outcome addClass(const Database& db, const QString& table, int selected, const QString& className, int* newId,
                 AddWhere where) {
    const TreeTable& t = treeOf(table);
    if (Outcome o = where == AddWhere::Sibling ? CheckAddSiblingClass(selected) : CheckAddChildClass(selected);
        o.kind != Outcome::Ok)
        return o;
    const QString n = className.trimmed();
    if (auto o = nameProblem(n)) return *o;
    try {
        Transaction tx(db);
        int parent = 0;
        // Selection 0 is the root item and keeps parent 0. The sibling check already refused the
        // root, so only a child add reaches the top level this way.
        if (selected != kRootClassSelected) {
            if (where == AddWhere::Child) {
                // Checked inside the transaction, so a category deleted after the tree was loaded
                // is not used as a parent.
                if (!classExists(db, t, selected)) return gone();
                parent = selected;
            } else {
                // A sibling takes the selected row's ParentID; for example, selected 12 with
                // ParentID 5 puts the new row under 5.
                const QVariant p = db.scalar(
                    QStringLiteral("SELECT ParentID FROM %1 WHERE MainID=:id").arg(name(t.table)), idParam(selected));
                if (!p.isValid()) return gone();
                parent = p.toInt();
                // The selected category is shown at the top when its parent
                // is missing; its new sibling goes there too.
                if (parent != 0 && !classExists(db, t, parent)) parent = 0;
            }
        }
        // The insert happens only after all checks pass; the early returns above never reach
        // commit.
        const int id = insertClass(db, t, parent, n);
        tx.commit();
        // newId is optional and is written only after the commit succeeded.
        if (newId) *newId = id;
        return Outcome::ok();
    } catch (const DbError& e) {
        return saveFailed(e);
    }
}

}  // namespace

bool IsClassTable(const QString& table) { return findTree(table) != nullptr; }

QString ClassUserTable(const QString& table) { return name(treeOf(table).users); }

// Rows are read in MainID order, so each childrenOf list below is already in MainID order without
// sorting.
QList<ClassNode> LoadClassTree(const Database& db, const QString& table) {
    const TreeTable& t = treeOf(table);
    QList<ClassNode> rows;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT MainID, ParentID, ClassName FROM %1 ORDER BY MainID").arg(name(t.table)));
    while (q.next()) rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});

    // A parent may have a larger MainID than its child (rows moved between
    // trees, or typed in the SQL tool): order by walking the tree instead.
    QHash<int, int> indexOf;
    // Rows with ParentID 0 collect under key 0, where the first walk starts; a ParentID naming no
    // row collects under a key that walk never reaches.
    QHash<int, QList<int>> childrenOf;  // parent MainID -> row indexes in MainID order
    for (int i = 0; i < rows.size(); ++i) indexOf.insert(rows[i].mainId, i);
    for (int i = 0; i < rows.size(); ++i) childrenOf[rows[i].parentId].append(i);

    QList<ClassNode> out;
    out.reserve(rows.size());
    // placed marks rows already output, so neither a loop of parents nor a later walk can emit a
    // row twice.
    QList<bool> placed(rows.size(), false);
    // The stack arrives in MainID order and is reversed so that takeLast pops the smallest first;
    // children are pushed in reverse for the same reason. For example, top-level 1 and 3 with 2
    // under 1 give the order 1, 2, 3.
    auto walk = [&](QList<int> stack) {
        // Depth first, children in MainID order, each node once.
        std::reverse(stack.begin(), stack.end());
        while (!stack.isEmpty()) {
            const int i = stack.takeLast();
            if (placed[i]) continue;
            placed[i] = true;
            out.append(rows[i]);
            const QList<int>& kids = childrenOf.value(rows[i].mainId);
            for (auto it = kids.crbegin(); it != kids.crend(); ++it)
                if (!placed[*it]) stack.append(*it);
        }
    };
    // When no row has ParentID 0, this list is empty, the walk outputs nothing, and every row is
    // handled by the loop below.
    walk(childrenOf.value(0));

    // What is left hangs below a missing parent or in a loop of parents: the
    // topmost reachable ancestor is shown at the top, with its branch.
    for (int i = 0; i < rows.size(); ++i) {
        if (placed[i]) continue;
        // path holds the row indexes visited while climbing, so a parent already on it reveals a
        // loop.
        QList<int> path{i};
        int top = i;
        for (;;) {
            // Climbing stops at the first ParentID that names no row; the row reached there
            // becomes the top of its branch.
            const auto p = indexOf.constFind(rows[top].parentId);
            if (p == indexOf.cend()) break;
            // For example, with 7 under 9, 9 under 4 and 4 under 7, the path from 7 grows 7, 9, 4
            // and then meets 7 again. Row 4 goes to the top, because rows are in MainID order and
            // the smallest index is therefore the smallest MainID.
            const qsizetype loopStart = path.indexOf(*p);
            if (loopStart >= 0) {
                // A loop: its member with the smallest MainID goes to the top.
                top = *std::min_element(path.cbegin() + loopStart, path.cend());
                break;
            }
            top = *p;
            path.append(top);
        }
        const int first = int(out.size());
        walk({top});
        // The first row this walk output is the branch's top; only the returned copy gets parentId
        // 0, and the stored row keeps its ParentID.
        out[first].parentId = 0;
    }
    return out;
}

// Breadth first over the given list; seen stops a loop of parents from repeating ids. The result
// starts with mainId even when the tree does not contain it.
QList<int> ClassAndDescendants(const QList<ClassNode>& tree, int mainId) {
    QHash<int, QList<int>> childrenOf;
    for (const ClassNode& n : tree) childrenOf[n.parentId].append(n.mainId);
    QList<int> out{mainId};
    QSet<int> seen{mainId};
    for (int i = 0; i < out.size(); ++i)
        for (int child : childrenOf.value(out[i]))
            if (!seen.contains(child)) {
                seen.insert(child);
                out.append(child);
            }
    return out;
}

// For example, 12 and 饮料 give 12)饮料, which TextToID in Common reads back as 12.
QString ClassDisplayText(int mainId, const QString& className) {
    return QString::number(mainId) + u')' + className;
}

// Negative means nothing is selected; the root has no siblings, so the message points the user to
// adding a child.
Outcome CheckAddSiblingClass(int selected) {
    if (selected < 0) return Outcome::info(QStringLiteral("请选中一个同级的分类。"));
    if (selected == kRootClassSelected) return Outcome::info(QStringLiteral("当前选中的已是项级分类。。。请新增下级分类"));
    return Outcome::ok();
}

// The root is accepted here, because a child of the root is stored at the top level.
Outcome CheckAddChildClass(int selected) {
    if (selected < 0) return Outcome::info(QStringLiteral("请选中一个分类。"));
    return Outcome::ok();
}

Outcome CheckRenameClass(int selected) {
    if (selected < 0) return Outcome::info(QStringLiteral("请选择一个要修改的分类"));
    if (selected == kRootClassSelected) return Outcome::info(QStringLiteral("顶级分类，不能修改。。。"));
    return Outcome::ok();
}

Outcome CheckDeleteClass(int selected) {
    if (selected < 0) return Outcome::info(QStringLiteral("请选中一个待删除的分类。"));
    if (selected == kRootClassSelected) return Outcome::info(QStringLiteral("顶级分类不能删除。"));
    return Outcome::ok();
}

Outcome CheckPickClass(int selected) {
    if (selected < 0) return Outcome::info(QStringLiteral("请选择。"));
    if (selected == kRootClassSelected) return Outcome::info(QStringLiteral("顶级分类不能选择。"));
    return Outcome::ok();
}

Outcome AddSiblingClass(const Database& db, const QString& table, int selected, const QString& className,
                        int* newId) {
    return addClass(db, table, selected, className, newId, AddWhere::Sibling);
}

Outcome AddChildClass(const Database& db, const QString& table, int selected, const QString& className,
                      int* newId) {
    return addClass(db, table, selected, className, newId, AddWhere::Child);
}

// The name check runs before any query, so a blank name returns Ok without opening a transaction.
Outcome RenameClass(const Database& db, const QString& table, int selected, const QString& className) {
    const TreeTable& t = treeOf(table);
    if (Outcome o = CheckRenameClass(selected); o.kind != Outcome::Ok) return o;
    const QString n = className.trimmed();
    if (auto o = nameProblem(n)) return *o;
    try {
        Transaction tx(db);
        // The current name is read in the same transaction both to detect a vanished row and to
        // skip an update that would change nothing.
        const QVariant current = db.scalar(
            QStringLiteral("SELECT ClassName FROM %1 WHERE MainID=:id").arg(name(t.table)), idParam(selected));
        if (!current.isValid()) return gone();
        // Compared as typed: a change of letter case is a rename too.
        if (current.toString().trimmed() == n) return Outcome::ok();
        db.exec(QStringLiteral("UPDATE %1 SET ClassName=:name WHERE MainID=:id").arg(name(t.table)),
                {{QStringLiteral(":name"), n}, {QStringLiteral(":id"), selected}});
        tx.commit();
        return Outcome::ok();
    } catch (const DbError& e) {
        return saveFailed(e);
    }
}

// Inside one transaction the row must exist, have no child and have no user row; only then is it
// deleted and the log written, so the log entry commits or fails together with the delete.
Outcome DeleteClass(const Database& db, const QString& table, int selected) {
    const TreeTable& t = treeOf(table);
    if (Outcome o = CheckDeleteClass(selected); o.kind != Outcome::Ok) return o;
    try {
        Transaction tx(db);
        const QVariant current = db.scalar(
            QStringLiteral("SELECT ClassName FROM %1 WHERE MainID=:id").arg(name(t.table)), idParam(selected));
        if (!current.isValid()) return gone();
        // Dialect::limit asks for at most one row, because only existence matters.
        if (db.scalar(Dialect::limit(QStringLiteral("SELECT MainID FROM %1 WHERE ParentID=:id").arg(name(t.table)), 1),
                      idParam(selected))
                .isValid())
            return Outcome::info(QStringLiteral("该类别下有子类，请删除子类再删除该类别。"));
        if (db.scalar(Dialect::limit(QStringLiteral("SELECT ClassID FROM %1 WHERE ClassID=:id").arg(name(t.users)), 1),
                      idParam(selected))
                .isValid())
            return Outcome::info(QStringLiteral("该类别已经被相关的资料表引用，请删除相关的资料。"));
        db.exec(QStringLiteral("DELETE FROM %1 WHERE MainID=:id").arg(name(t.table)), idParam(selected));
        // The name read before the delete goes into the log, for example 删除商品类别：12)饮料.
        WriteLog(db, QStringLiteral("删除%1：%2").arg(QString::fromUtf8(t.label),
                                                      ClassDisplayText(selected, current.toString().trimmed())));
        tx.commit();
        return Outcome::ok();
    } catch (const DbError& e) {
        // Delete failures carry their own prefix, unlike the saveFailed text used by add and
        // rename.
        return Outcome::error(QStringLiteral("删除失败：") + e.message());
    }
}
