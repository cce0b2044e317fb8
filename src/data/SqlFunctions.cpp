#include "data/SqlFunctions.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// xsum(x): the exact sum of money values on SQLite. Each value is rounded to
// four decimals and added as an integer count of ten-thousandths, so a total
// over a million lines equals decimal arithmetic. The result is a number (an
// integer when whole, else the double nearest to the exact decimal, which
// reads back as that decimal), so it sorts and compares as one.
// SQLite's aggregate memory is only 8-byte aligned, so the 128-bit total is
// copied in and out rather than used in place.
struct ExactSum {
    unsigned char total[sizeof(__int128)];
    bool any;
};

__int128 totalOf(const ExactSum* acc) {
    __int128 v;
    std::memcpy(&v, acc->total, sizeof v);
    return v;
}

void xsumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* acc = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, sizeof(ExactSum)));
    if (!acc || sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    __int128 units;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        units = static_cast<__int128>(sqlite3_value_int64(argv[0])) * 10000;
    } else {
        const double d = sqlite3_value_double(argv[0]) * 10000.0;
        units = static_cast<__int128>(std::nearbyint(d));  // ties to even under the default mode
    }
    const __int128 total = totalOf(acc) + units;
    std::memcpy(acc->total, &total, sizeof total);
    acc->any = true;
}

void xsumFinal(sqlite3_context* ctx) {
    auto* acc = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!acc || !acc->any) {
        sqlite3_result_null(ctx);
        return;
    }
    const __int128 v = totalOf(acc);
    if (v % 10000 == 0 && v / 10000 <= INT64_MAX && v / 10000 >= INT64_MIN) {
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v / 10000));
        return;
    }
    // The decimal text parsed by the C library gives the nearest double.
    const bool neg = v < 0;
    const __int128 m = neg ? -v : v;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%llu.%04u", neg ? "-" : "", static_cast<unsigned long long>(m / 10000),
                  static_cast<unsigned>(m % 10000));
    sqlite3_result_double(ctx, std::strtod(buf, nullptr));
}

// jxc_contains(key, text1, text2, …): 1 when any text holds the key, letters
// A–Z compared without case (as NOCASE does); NULL texts are skipped. The
// key is plain text: "%" and "_" are just characters.
void lowerAscii(std::string& s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
}

void containsFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), size_t(sqlite3_value_bytes(argv[0])));
    lowerAscii(key);
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) continue;
        text.assign(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])), size_t(sqlite3_value_bytes(argv[i])));
        lowerAscii(text);
        if (text.find(key) != std::string::npos) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

}  // namespace

void registerSqliteFunctions(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return;
    sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
    if (!h) return;
    sqlite3_create_function_v2(h, "xsum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, xsumStep,
                               xsumFinal, nullptr);
    sqlite3_create_function_v2(h, "jxc_contains", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, containsFunc,
                               nullptr, nullptr, nullptr);
}

namespace {

sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

}  // namespace

SqliteReadGuard::SqliteReadGuard(const QSqlDatabase& db) {
    sqlite3* h = handleOf(db);
    m_handle = h;
    if (h) sqlite3_set_authorizer(h, &SqliteReadGuard::authorize, this);
}

SqliteReadGuard::~SqliteReadGuard() {
    if (m_handle) sqlite3_set_authorizer(static_cast<sqlite3*>(m_handle), nullptr, nullptr);
}

int SqliteReadGuard::authorize(void* self, int action, const char*, const char*, const char* database, const char*) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        // this database's tables (and the query's own subqueries)
        if (!database || qstrcmp(database, "main") == 0) return SQLITE_OK;
        break;
    default:
        break;
    }
    static_cast<SqliteReadGuard*>(self)->m_refused = true;
    return SQLITE_DENY;
}
