#pragma once
// jxc-admin import products|partners|employees NAME FILE [--sheet S]
//     --map FIELD=COLUMN … --class ID [--state S] [--sex S]
// imports a spreadsheet sheet as the import windows do: FIELD is the caption
// of the window's mapping box ("商品编码"), COLUMN the sheet's column title;
// --class the category's id; --state and --sex the fixed values (the state
// defaults as the window's box does).
#include "data/Database.h"

#include <QStringList>

class QTextStream;

struct ImportArguments {
    QString what;  // products, partners, employees
    QString file;
    QString sheet;
    QStringList maps;
    QString classId;
    QString state;
    QString sex;
    bool stateGiven = false;
};

// Checks the words and options; prints what is wrong and returns 2, or 0.
int CheckImportArguments(const ImportArguments& a, QTextStream& err);

// Runs a checked import on the open account set as the administrator and
// prints what it imported (0) or the first refusal (1). Throws DbError.
int RunImport(const ImportArguments& a, const Database& db, QTextStream& out, QTextStream& err);
