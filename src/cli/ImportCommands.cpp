/*
 * Checks and runs the admin command that imports products, partners or employees from a sheet
 * file. CheckImportArguments returns 2 for an unknown target, a missing file, a --map that is not
 * FIELD=COLUMN with a known field, or a missing or non-positive --class. RunImport relies on that
 * check having passed, because it dereferences the target spec without testing it. RunImport then
 * builds the import choices, finds the category, reads the sheet and imports; it returns 1 with
 * the message on err at the first refusal, or 0 after printing the counts.
 */
#include "cli/ImportCommands.h"

#include "basedata/SheetImport.h"
#include "sheets/SheetReader.h"

#include <QTextStream>

using namespace sheetimport;

int CheckImportArguments(const ImportArguments& a, QTextStream& err) {
    const TargetSpec* spec = specOf(a.what);
    if (!spec || a.file.isEmpty()) {
        err << "jxc-admin: import needs products|partners|employees NAME FILE [--sheet S] --map FIELD=COLUMN ... "
               "--class ID [--state S] [--sex S]\n";
        return 2;
    }
    for (const QString& m : a.maps) {
        const QString field = m.section(u'=', 0, 0).trimmed();
        // A map is rejected when it has no '=', an empty column after the '=' (so "Code=" fails),
        // or a field the target does not know.
        if (!m.contains(u'=') || m.section(u'=', 1).trimmed().isEmpty() || !spec->field(field)) {
            QStringList captions;
            for (const Field& f : spec->fields) captions << f.caption;
            err << "jxc-admin: --map needs FIELD=COLUMN with FIELD one of " << captions.join(u' ') << "\n";
            return 2;
        }
    }
    bool ok = false;
    // "abc" fails the conversion and "0" or "-3" fail the sign check; both return exit code 2.
    if (a.classId.toInt(&ok) <= 0 || !ok) {
        err << "jxc-admin: import needs --class ID (the category's number)\n";
        return 2;
    }
    return 0;
}

int RunImport(const ImportArguments& a, const Database& db, QTextStream& out, QTextStream& err) {
    const TargetSpec& spec = *specOf(a.what);
    db.setSession({QStringLiteral("admin"), QStringLiteral("超级管理员")});  // jxc-admin works as the administrator
    Choices c;
    for (const QString& m : a.maps) c.columns.insert(m.section(u'=', 0, 0).trimmed(), m.section(u'=', 1).trimmed());
    // Category items are matched on "ID)": --class 12 matches an item starting with 12) but not
    // one starting with 120). When several items match, the last one wins.
    const QString prefix = a.classId.trimmed() + u')';
    for (const QString& item : CategoryItems(db, spec))
        if (item.startsWith(prefix)) c.category = item;
    if (c.category.isEmpty()) {
        err << "jxc-admin: no category " << a.classId << " in " << spec.classTable << "\n";
        return 1;
    }
    // The target's default state is used unless --state was given.
    c.state = a.stateGiven ? a.state : spec.defaultState;
    c.sex = a.sex;
    if (const Outcome o = CheckChoices(spec, c); o.failed()) {
        err << "jxc-admin: " << o.text << "\n";
        return 1;
    }
    sheets::Sheet sheet;
    QString error;
    if (!sheets::readSheetOf(a.file, a.sheet, sheet, error)) {
        err << "jxc-admin: " << error << "\n";
        return 1;
    }
    const ImportResult r = Import(db, spec, sheet, c);
    if (r.outcome.failed()) {
        // Each "\n\r" pair in the message becomes a plain line break.
        err << "jxc-admin: " << QString(r.outcome.text).replace(QStringLiteral("\n\r"), QStringLiteral("\n")) << "\n";
        return 1;
    }
    // Rows skipped for lacking a code are reported only when there are any.
    out << r.outcome.text << " imported " << r.imported << " rows";
    if (r.skipped) out << ", skipped " << r.skipped << " without a code";
    out << "\n";
    return 0;
}
