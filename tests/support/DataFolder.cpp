/*
 * Gives a test its own data folder and can make one store in the database refuse writes, using
 * SQLite triggers.
 */
#include "tests/support/DataFolder.hpp"

#include "tests/support/TestPaths.hpp"

#include <sqlite3.h>

#include <cstdlib>
#include <stdexcept>

namespace testsupport {

std::string useFreshDataFolder(const std::string& tag) {
    std::string dir = freshTempDir(tag);
    // The user data folder lies under XDG_DATA_HOME on Linux.
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    return dir;
}

void failWritesToStore(const std::string& dbPath, const std::string& store) {
    sqlite3* db = nullptr;
    if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open");
    std::string sql;
    // A deleted row is visible only as OLD and an inserted one only as NEW, hence the choice by
    // first letter. Rows of other stores stay writable.
    for (const char* event : {"INSERT", "DELETE", "UPDATE"})
        sql += std::string("CREATE TRIGGER fail_") + event + " BEFORE " + event +
               " ON fields WHEN " + (event[0] == 'D' ? "OLD" : "NEW") + ".store = '" + store +
               "' BEGIN SELECT RAISE(ABORT, 'disk is full'); END;";
    char* err = nullptr;
    // The triggers are saved in the database file, so they also bind other connections, but the
    // `fields` table must already exist.
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    std::string why = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot add the failing trigger: " + why);
}

} // namespace testsupport
