#pragma once
// The SQL tool's core: who may use it, and its update commands, run line by
// line. Its queries go through RunReadOnlyQuery (data/ReadOnlyQuery.h).
#include "data/Database.h"

#include <QString>

// The operator has the right of the menu item "mmSQL". Throws DbError.
bool MayUseSqlTool(const Database& db, const QString& userCode);

struct UpdateLinesRun {
    int executed = 0;     // lines run before the failure (or all of them)
    QString error;        // the engine's text of the failing line; empty when all ran
    bool ok() const { return error.isEmpty(); }
};

// Runs every non-empty line (trimmed) of `text` as a statement of its own, in
// order; the first failure stops the rest, lines run before stay done.
UpdateLinesRun RunUpdateLines(const Database& db, const QString& text);
