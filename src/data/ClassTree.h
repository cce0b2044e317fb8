#pragma once
// Category trees (products, partners, employees: ZlSpClass, ZlCustomClass,
// ZlEmployeeClass) and the small lookup lists.
#include "data/Database.h"
#include "data/Outcome.h"

#include <QList>

struct ClassNode {
    int mainId = 0;
    int parentId = 0;  // 0: a top-level category
    QString name;
};

// Every category of a tree table, each after its parent; siblings in MainID
// order. A category whose parent is missing (or that sits in a loop of
// parents) comes back as a top-level one (parentId 0), so that it can still be
// seen, renamed and deleted.
// Throws std::invalid_argument for a table that is not a category tree.
QList<ClassNode> LoadClassTree(const Database& db, const QString& table);
// The category and all categories below it (for "this category and its children" filters).
QList<int> ClassAndDescendants(const QList<ClassNode>& tree, int mainId);

// Whether `table` is one of the three tree tables (letter case ignored).
bool IsClassTable(const QString& table);
// The table whose ClassID refers to the tree: ZlSpInfo, ZlCustom or ZlEmployee.
// Throws std::invalid_argument for a table that is not a category tree.
QString ClassUserTable(const QString& table);

// What a tree view has selected, as the operations below take it: nothing,
// the root item "所有类别" (which stands for all categories), or a category's
// MainID.
constexpr int kNoClassSelected = -1;
constexpr int kRootClassSelected = 0;

// The picked value of a category: "12)饮料".
QString ClassDisplayText(int mainId, const QString& name);

// Checks of the selection alone, made before a name is asked. Ok, or the
// message to show (Info: the caption "友情提示").
Outcome CheckAddSiblingClass(int selected);
Outcome CheckAddChildClass(int selected);
Outcome CheckRenameClass(int selected);
Outcome CheckDeleteClass(int selected);
Outcome CheckPickClass(int selected);

// The tree operations. Each repeats its selection check and runs in one
// transaction. Kind Ok means done (or nothing to do: a blank name, a rename to
// the same name); anything else is the message to show and nothing changed.
// Names are stored trimmed. Throws std::invalid_argument for a table that is
// not a category tree.

// A new category beside the selected one (top-level when the selected one is).
Outcome AddSiblingClass(const Database& db, const QString& table, int selected, const QString& name,
                        int* newId = nullptr);
// A new category below the selected one; below the root it is a top-level one.
Outcome AddChildClass(const Database& db, const QString& table, int selected, const QString& name,
                      int* newId = nullptr);
Outcome RenameClass(const Database& db, const QString& table, int selected, const QString& name);
// Refused while the category has children or a row of ClassUserTable() uses
// it. Logged.
Outcome DeleteClass(const Database& db, const QString& table, int selected);
