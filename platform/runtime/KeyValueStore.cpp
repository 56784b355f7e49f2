#include "platform/runtime/KeyValueStore.hpp"

#include "platform/runtime/Runtime.hpp"

#include <SDL.h>
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>

namespace runtime {
namespace {

enum Kind { KIND_NULL = 0, KIND_BOOL = 1, KIND_NUMBER = 2, KIND_TEXT = 3, KIND_OBJECT = 4 };

std::map<std::string, StoredClassRegistry::Reader>& readers() {
    static std::map<std::string, StoredClassRegistry::Reader> r;
    return r;
}

std::string timestamp() {
    std::time_t t = std::time(nullptr);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::gmtime(&t));
    return buf;
}

// Closes a statement on every path out.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

void bindText(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
}

void bindValue(sqlite3_stmt* s, const StoreValue& value) {
    struct Binder {
        sqlite3_stmt* s;
        void operator()(std::monostate) { sqlite3_bind_int(s, 3, KIND_NULL); }
        void operator()(bool b) {
            sqlite3_bind_int(s, 3, KIND_BOOL);
            sqlite3_bind_double(s, 4, b ? 1 : 0);
        }
        void operator()(double d) {
            sqlite3_bind_int(s, 3, KIND_NUMBER);
            sqlite3_bind_double(s, 4, d);
        }
        void operator()(const std::string& t) {
            sqlite3_bind_int(s, 3, KIND_TEXT);
            bindText(s, 5, t);
        }
        void operator()(const StoredObjectPtr& o) {
            if (!o) return (*this)(std::monostate{});
            sqlite3_bind_int(s, 3, KIND_OBJECT);
            bindText(s, 5, o->storedClassName());
            std::string bytes = o->toBytes();
            sqlite3_bind_blob(s, 6, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        }
    };
    std::visit(Binder{s}, value);
}

std::string columnText(sqlite3_stmt* s, int col) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string(p, size_t(sqlite3_column_bytes(s, col))) : std::string();
}

StoreValue readRow(sqlite3_stmt* s, const std::string& store, const std::string& field) {
    switch (sqlite3_column_int(s, 0)) {
    case KIND_BOOL:
        return sqlite3_column_double(s, 1) != 0;
    case KIND_NUMBER:
        return sqlite3_column_double(s, 1);
    case KIND_TEXT:
        return columnText(s, 2);
    case KIND_OBJECT: {
        std::string cls = columnText(s, 2);
        auto* blob = static_cast<const char*>(sqlite3_column_blob(s, 3));
        std::string bytes(blob ? blob : "", size_t(sqlite3_column_bytes(s, 3)));
        if (auto obj = StoredClassRegistry::read(cls, bytes)) return obj;
        std::cerr << "warning: store \"" << store << "\" field \"" << field
                  << "\" holds an object of unregistered or unreadable class \"" << cls
                  << "\"; reading it as null\n";
        return std::monostate{};
    }
    default:
        return std::monostate{};
    }
}

const char* SCHEMA = "CREATE TABLE IF NOT EXISTS fields(store TEXT NOT NULL, field TEXT NOT NULL,"
                     " kind INTEGER NOT NULL, num REAL, txt TEXT, bytes BLOB,"
                     " PRIMARY KEY(store, field))";

} // namespace

void StoredClassRegistry::registerClass(const std::string& name, Reader reader) {
    readers()[name] = std::move(reader);
}

bool StoredClassRegistry::isRegistered(const std::string& name) {
    return readers().count(name) != 0;
}

StoredObjectPtr StoredClassRegistry::read(const std::string& name, const std::string& bytes) {
    auto it = readers().find(name);
    if (it == readers().end()) return nullptr;
    try {
        return it->second(bytes);
    } catch (const std::exception& e) {
        std::cerr << "warning: stored \"" << name << "\" does not read back: " << e.what() << "\n";
        return nullptr;
    }
}

std::shared_ptr<KeyValueStore> KeyValueStore::make() {
    return std::make_shared<KeyValueStore>(defaultPath());
}

namespace {
std::filesystem::path dataFolder() {
    if (Runtime::exists() && !Runtime::ref().options().dataDir.empty())
        return Runtime::ref().options().dataDir;
    std::filesystem::path dir(".");
    if (char* pref = SDL_GetPrefPath("Pelmora", "PelmoraHindi")) {
        dir = std::filesystem::path(pref);
        SDL_free(pref);
    }
    return dir;
}
} // namespace

std::string KeyValueStore::defaultPath() {
    auto dir = dataFolder();
    std::filesystem::create_directories(dir);
    return (std::filesystem::path(dir) / "store.db").string();
}

KeyValueStore::KeyValueStore(const std::string& path) : path_(path) {
    openOrRecover();
}

KeyValueStore::~KeyValueStore() {
    close();
}

void KeyValueStore::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Opens the file and checks that it is a sound database of ours.
bool KeyValueStore::openAt() {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    Stmt check(db_, "PRAGMA quick_check");
    if (!check || sqlite3_step(check.s) != SQLITE_ROW || columnText(check.s, 0) != "ok")
        return false;
    return sqlite3_exec(db_, SCHEMA, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void KeyValueStore::openOrRecover() {
    if (openAt()) return;
    std::string why = db_ ? sqlite3_errmsg(db_) : "cannot open";
    close();
    namespace fs = std::filesystem;
    const std::string stem = path_ + ".corrupt-" + timestamp();
    std::string aside = stem;
    for (int n = 1; fs::exists(aside); ++n)
        aside = stem + "." + std::to_string(n);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    for (const char* side : {"-wal", "-shm"})
        if (fs::exists(path_ + side)) fs::rename(path_ + side, aside + side, ec);
    std::cerr << "store: \"" << path_ << "\" is damaged (" << why << "); moved it to \"" << aside
              << "\" and starting with empty stores\n";
    movedAside_ = aside;
    if (!openAt()) {
        std::string err = db_ ? sqlite3_errmsg(db_) : "cannot open";
        close();
        throw std::runtime_error("store: cannot create \"" + path_ + "\": " + err);
    }
}

StoreValue KeyValueStore::get(const std::string& store, const std::string& field) const {
    Stmt s(db_, "SELECT kind, num, txt, bytes FROM fields WHERE store=?1 AND field=?2");
    if (!s) return std::monostate{};
    bindText(s.s, 1, store);
    bindText(s.s, 2, field);
    if (sqlite3_step(s.s) != SQLITE_ROW) return std::monostate{};
    return readRow(s.s, store, field);
}

bool KeyValueStore::has(const std::string& store, const std::string& field) const {
    Stmt s(db_, "SELECT 1 FROM fields WHERE store=?1 AND field=?2");
    if (!s) return false;
    bindText(s.s, 1, store);
    bindText(s.s, 2, field);
    return sqlite3_step(s.s) == SQLITE_ROW;
}

bool KeyValueStore::exec(const char* sql, const std::string& store, const std::string* field,
                         const StoreValue* value) {
    Stmt s(db_, sql);
    if (s) {
        bindText(s.s, 1, store);
        if (field) bindText(s.s, 2, *field);
        if (value) bindValue(s.s, *value);
        if (sqlite3_step(s.s) == SQLITE_DONE) return true;
    }
    std::cerr << "store: write to \"" << store << "\" field \"" << (field ? *field : "*")
              << "\" failed: " << sqlite3_errmsg(db_) << "\n";
    return false;
}

bool KeyValueStore::set(const std::string& store, const std::string& field,
                        const StoreValue& value) {
    return exec("INSERT OR REPLACE INTO fields(store, field, kind, num, txt, bytes)"
                " VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
                store, &field, &value);
}

bool KeyValueStore::remove(const std::string& store, const std::string& field) {
    return exec("DELETE FROM fields WHERE store=?1 AND field=?2", store, &field, nullptr);
}

bool KeyValueStore::clear(const std::string& store) {
    return exec("DELETE FROM fields WHERE store=?1", store, nullptr, nullptr);
}

std::vector<std::string> KeyValueStore::fields(const std::string& store) const {
    std::vector<std::string> out;
    Stmt s(db_, "SELECT field FROM fields WHERE store=?1 ORDER BY field");
    if (!s) return out;
    bindText(s.s, 1, store);
    while (sqlite3_step(s.s) == SQLITE_ROW)
        out.push_back(columnText(s.s, 0));
    return out;
}

NamedStore::NamedStore(std::string name, KeyValueStore* db) : name_(std::move(name)), db_(db) {}

KeyValueStore& NamedStore::db() const {
    return db_ ? *db_ : KeyValueStore::ref();
}
StoreValue NamedStore::get(const std::string& field) const {
    return db().get(name_, field);
}
bool NamedStore::has(const std::string& field) const {
    return db().has(name_, field);
}
bool NamedStore::set(const std::string& field, const StoreValue& value) {
    return db().set(name_, field, value);
}
bool NamedStore::remove(const std::string& field) {
    return db().remove(name_, field);
}
bool NamedStore::clear() {
    return db().clear(name_);
}

std::optional<bool> NamedStore::getBool(const std::string& field) const {
    auto v = get(field);
    if (auto* b = std::get_if<bool>(&v)) return *b;
    return std::nullopt;
}

std::optional<double> NamedStore::getNumber(const std::string& field) const {
    auto v = get(field);
    if (auto* d = std::get_if<double>(&v)) return *d;
    return std::nullopt;
}

std::optional<std::string> NamedStore::getString(const std::string& field) const {
    auto v = get(field);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return std::nullopt;
}

} // namespace runtime
