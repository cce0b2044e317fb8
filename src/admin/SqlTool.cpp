/*
 * Gates the SQL tool on the operator's mmSQL menu right, and runs the typed update text as one
 * statement per non-empty line, stopping at the first database error.
 */
#include "admin/SqlTool.h"

#include "admin/Rights.h"

#include <QRegularExpression>

bool MayUseSqlTool(const Database& db, const QString& userCode) {
    for (const ModuleRight& r : menuRights(db, userCode))
        if (r.enName.compare(QLatin1String("mmSQL"), Qt::CaseInsensitive) == 0) return r.canPop == 1;
    return false;
}

UpdateLinesRun RunUpdateLines(const Database& db, const QString& text) {
    UpdateLinesRun run;
    for (const QString& raw : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        try {
            // The operator's own statement: its text is the command, nothing is bound.
            db.exec(line);
        } catch (const DbError& e) {
            run.error = e.message();
            return run;
        }
        ++run.executed;
    }
    return run;
}
