/*
 * Reads and writes the ZlCKInfo warehouse table: the list query, the enabled warehouses offered by
 * bill boxes, the dialog's checks, insert and update, and deletion guarded by a usage scan. Insert
 * and update share one parameter map built from the trimmed input. Either can then store the
 * warehouse name as the default, in SysSet.ini and in the connection's session. AddWarehouse and
 * EditWarehouse repeat none of CheckWarehouse's checks, so CheckWarehouse has to run first.
 * Deletion goes through mastercodes::deleteRow, with CanDeleteWarehouse as its guard.
 */
#include "basedata/Warehouses.h"

#include "data/BillKinds.h"

#include "data/SysLog.h"
#include "data/DataServices.h"
#include "data/Dialect.h"
#include "data/Formats.h"
#include "session/Config.h"

#include <QDateTime>
#include <QSqlQuery>

// The condition is spliced in by ListSql ahead of the fixed ORDER BY ID. CKState turns the
// IfDefault flag back into 启用 or 停用.
QString WarehouseListSql(const SqlText& c) {
    // The state is shown as the word the dialog uses.
    return ListSql(QStringLiteral("SELECT ZlCKInfo.*, CASE WHEN IfDefault THEN '启用' ELSE '停用' END AS CKState "
                                  "FROM ZlCKInfo"),
                   c, {}, QStringLiteral(" ORDER BY ID"));
}

// Only rows whose IfDefault is true are returned. Names are trimmed, and the ID order keeps a
// bill's box stable between loads.
QList<WarehouseItem> EnabledWarehouses(const Database& db) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo WHERE IfDefault = :iboolean ORDER BY ID"),
                          {{QStringLiteral(":iboolean"), true}});
    QList<WarehouseItem> out;
    while (q.next()) out.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return out;
}

// The checks run in the order of the dialog's fields, and the first failure returns with the focus
// on that field. An empty state gives an info outcome rather than a warning. The duplicate-name
// lookup runs only when adding, so an edit may keep or take any name.
Outcome CheckWarehouse(const Database& db, const WarehouseInput& in, bool adding,
                       const std::function<bool(const QString&)>& confirm) {
    if (in.name.trimmed().isEmpty()) return Outcome::warning(QStringLiteral("仓库名称不能为空。"), QStringLiteral("edtCode"));
    // The default warehouse is kept in SysSet.ini, one line per value.
    if (in.makeDefault && !IniFile::isWritableValue(in.name.trimmed()))
        return Outcome::warning(QStringLiteral("默认仓库的名称不能包含换行符或控制字符。"), QStringLiteral("edtCode"));
    if (in.keeper.trimmed().isEmpty())
        return Outcome::warning(QStringLiteral("仓库管理员不能为空。"), QStringLiteral("edtCKMan"));
    if (in.linkMan.trimmed().isEmpty())
        return Outcome::warning(QStringLiteral("联系人不能为空。"), QStringLiteral("edtLinkman"));
    if (in.state.trimmed().isEmpty()) {
        Outcome o = Outcome::info(QStringLiteral("使用状态不能为空。"));
        o.focus = QStringLiteral("cbbState");
        return o;
    }
    // The confirmation is asked only after every required field has passed, so the operator is
    // never asked about a record that would still be refused.
    if (in.state.trimmed() == kCKDisabled && !confirm(QStringLiteral("停用后将不能使用该仓库进行录单，继续吗？"))) {
        Outcome o;
        o.focus = QStringLiteral("cbbState");  // answered no: stop without a message
        return o;
    }
    // The name is compared trimmed, which is also the form that fields() stores.
    if (adding && HaveValue(db, QStringLiteral("ZlCKInfo"), QStringLiteral("CKName"), in.name.trimmed()))
        return Outcome::warning(QStringLiteral("系统已存在相同的仓库名称，请重新录入一个。"), QStringLiteral("edtCode"));
    return Outcome::ok();
}

namespace {

// This is the shared parameter map for INSERT and UPDATE. :on is false only for exactly 停用 after
// trimming, so 启用 and any other text both store an enabled warehouse. :now is formatted once, so
// InputDate and LastDate get the same timestamp on insert.
QVariantMap fields(const Database& db, const WarehouseInput& in) {
    return {{QStringLiteral(":name"), in.name.trimmed()},
            {QStringLiteral(":man"), in.keeper.trimmed()},
            {QStringLiteral(":link"), in.linkMan.trimmed()},
            {QStringLiteral(":phone"), in.phone.trimmed()},
            {QStringLiteral(":addr"), in.addr.trimmed()},
            {QStringLiteral(":note"), in.note.trimmed()},
            {QStringLiteral(":on"), in.state.trimmed() != kCKDisabled},
            {QStringLiteral(":oper"), db.session().userName},
            {QStringLiteral(":now"), QDateTime::currentDateTime().toString(kDateTimeFormat)}};
}

}  // namespace

// The ini file is written first, and a failure returns nullopt before the session is touched. The
// session is copied, changed and set back whole.
std::optional<QString> SetDefaultWarehouse(const Database& db, const QString& name) {
    const QString stored = name.trimmed();
    if (!IniFile::write(sysSetPath(), cfg::SysSet, QStringLiteral("DefaultCK"), stored)) return std::nullopt;
    Session s = db.session();
    s.options.defaultWarehouse = stored;
    db.setSession(s);
    return stored;
}

int AddWarehouse(const Database& db, const WarehouseInput& in) {
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO ZlCKInfo (CKName, CKMan, CKLinkMan, CKPhone, CKAddr, CKNote, "
                                         "IfDefault, OperMan, InputDate, LastDate) VALUES "
                                         "(:name, :man, :link, :phone, :addr, :note, :on, :oper, :now, :now) RETURNING ID"),
                          fields(db, in));
    // With RETURNING ID the new key comes back as the query's single row, and 0 stands for no row.
    const int id = q.next() ? q.value(0).toInt() : 0;
    // The default is set only after the insert. Its optional result is dropped, so a failed ini
    // write does not change the returned ID.
    if (in.makeDefault) SetDefaultWarehouse(db, in.name);
    return id;
}

// Same map as the insert plus :id. InputDate is left as it was and only LastDate moves.
void EditWarehouse(const Database& db, int id, const WarehouseInput& in) {
    QVariantMap p = fields(db, in);
    p.insert(QStringLiteral(":id"), id);
    db.exec(QStringLiteral("UPDATE ZlCKInfo SET CKName=:name, CKMan=:man, CKLinkMan=:link, CKPhone=:phone, "
                           "CKAddr=:addr, CKNote=:note, IfDefault=:on, OperMan=:oper, LastDate=:now WHERE ID=:id"),
            p);
    if (in.makeDefault) SetDefaultWarehouse(db, in.name);
}

// A warehouse counts as in use when any stock-moving bill table refers to its ID, in the warehouse
// column or in a transfer's source column, or when StockInfo's StockID holds it.
Outcome CanDeleteWarehouse(const Database& db, int id) {
    // The warehouses of every stock bill, and the stock kept in it.
    QList<std::pair<QString, QString>> uses;
    for (const BillKind* k : billKinds()) {
        if (!k->movesStock()) continue;
        uses.append({QLatin1String(k->table), k->warehouseColumn});
        if (!k->fromWarehouseColumn.isEmpty()) uses.append({QLatin1String(k->table), k->fromWarehouseColumn});
    }
    uses.append({QStringLiteral("StockInfo"), QStringLiteral("StockID")});
    for (const auto& [table, column] : uses) {
        // The table and column names come from the bill kinds and the fixed pair above, never from
        // input; only the ID is bound.
        const QString sql = QStringLiteral("SELECT %2 FROM %1 WHERE %2 = :id").arg(table, column);
        // Each query is limited to one row, so one hit per table is enough. The first table that
        // has one stops the scan with a warning.
        if (db.scalar(Dialect::limit(sql, 1), {{QStringLiteral(":id"), id}}).isValid())
            return Outcome::warning(QStringLiteral("该仓库已经开始在使用，不能删除，如不使用请修改为停用状态。"));
    }
    return Outcome::ok();
}

Outcome DeleteWarehouse(const Database& db, int id, const QString& name, const Confirm& confirm, bool* deleted) {
    // The guard is handed over as a callable so deleteRow can run it again under its own Database
    // handle. The name is used only in the log text.
    return mastercodes::deleteRow(db, "ZlCKInfo", "ID", id, confirm, deleted,
                                  QStringLiteral("是否真的要删除当前选中的仓库位置管理记录。"),
                                  [&](const Database& d) { return CanDeleteWarehouse(d, id); },
                                  QStringLiteral("删除仓库：%1").arg(name));
}
