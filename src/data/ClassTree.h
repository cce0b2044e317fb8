#pragma once
// Category trees (products, partners, employees: ZlSpClass, ZlCustomClass,
// ZlEmployeeClass) and the small lookup lists.
#include "data/Database.h"
#include "shell/Outcome.h"

#include <QList>

struct ClassNode {
    int mainId = 0;
    int parentId = 0;  // 0: a top-level category
    QString name;
};

// Every category of a tree table, parents before children (MainID order).
// Throws std::invalid_argument for a table that is not a category tree.
QList<ClassNode> LoadClassTree(const Database& db, const QString& table);
// The category and all categories below it (for "this category and its children" filters).
QList<int> ClassAndDescendants(const QList<ClassNode>& tree, int mainId);
