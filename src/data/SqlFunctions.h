#pragma once
// Functions registered on every SQLite connection: the exact total xsum and
// the product search's jxc_contains.
#include <QSqlDatabase>

void registerSqliteFunctions(QSqlDatabase& db);

// While it lives, the connection may only read its own tables and call
// functions: every other action (writing, PRAGMA, ATTACH, …) is refused when
// a statement is prepared.
class SqliteReadGuard {
public:
    explicit SqliteReadGuard(const QSqlDatabase& db);
    ~SqliteReadGuard();
    SqliteReadGuard(const SqliteReadGuard&) = delete;
    SqliteReadGuard& operator=(const SqliteReadGuard&) = delete;
    bool refused() const { return m_refused; }

private:
    void* m_handle = nullptr;
    bool m_refused = false;
    static int authorize(void* self, int action, const char* a, const char* b, const char* database, const char* trigger);
};
