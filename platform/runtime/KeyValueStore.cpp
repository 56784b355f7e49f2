#include "platform/runtime/KeyValueStore.hpp"

#include "platform/runtime/Runtime.hpp"

#include <SDL.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <unistd.h>

namespace runtime {
namespace {

// These numbers are written to the kind column, so changing one would make existing files read
// back wrongly.
enum Kind { KIND_NULL = 0, KIND_BOOL = 1, KIND_NUMBER = 2, KIND_TEXT = 3, KIND_OBJECT = 4 };

std::map<std::string, StoredClassRegistry::Reader>& readers() {
    // A function-local static is built on first use, so a class can be registered even while other
    // globals are still being initialised.
    static std::map<std::string, StoredClassRegistry::Reader> r;
    return r;
}

std::string timestamp() {
    std::time_t t = std::time(nullptr);
    char buf[32];
    // UTC, so that the name does not depend on the local time zone.
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::gmtime(&t));
    return buf;
}

// Closes a statement on every path out.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    // If the SQL cannot be prepared, s stays null, the object tests false, and finalizing it does
    // nothing.
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

void bindText(sqlite3_stmt* s, int i, const std::string& v) {
    // The length is passed, so zero bytes inside the text survive. SQLITE_TRANSIENT makes SQLite
    // copy the text, so v may go away before the statement runs.
    sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
}

constexpr int BUSY_MS = 2000;
// While changes wait in memory, a write tries the file only briefly, so a tap never hangs.
constexpr int RETRY_BUSY_MS = 100;

} // namespace

// What went wrong with the file, as SQLite and the system told it.
struct StoreTrouble {
    int code = SQLITE_OK;
    int sysErrno = 0;
    std::string what;
};

namespace {

StoreTrouble troubleOf(sqlite3* db, int rc) {
    if (!db) return {rc, 0, sqlite3_errstr(rc)};
    return {sqlite3_extended_errcode(db), sqlite3_system_errno(db), sqlite3_errmsg(db)};
}

bool isDamage(const StoreTrouble& t) {
    int primary = t.code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool isBusy(const StoreTrouble& t) {
    int primary = t.code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isFull(const StoreTrouble& t) {
    return (t.code & 0xff) == SQLITE_FULL || t.sysErrno == ENOSPC || t.sysErrno == EDQUOT;
}

// The cause in a parent's words, and what would mend it.
struct Cause {
    const char* words;
    const char* remedy;
};

Cause causeOf(const StoreTrouble& t) {
    int primary = t.code & 0xff;
    if (isBusy(t)) return {"another program is using it", "close the other program"};
    if (isFull(t)) return {"the disk is full", "free some space on the disk"};
    if (t.sysErrno == EROFS)
        return {"it cannot be written: the disk is read-only", "make the disk writable"};
    if (primary == SQLITE_READONLY)
        return {"it cannot be written: the file or its folder is read-only",
                "make the file and its folder writable"};
    if (primary == SQLITE_PERM || primary == SQLITE_AUTH || t.sysErrno == EACCES ||
        t.sysErrno == EPERM)
        return {"the app may not open it (permissions)",
                "let the app read and write the file and its folder"};
    if (primary == SQLITE_NOMEM) return {"the system is out of memory", "close other programs"};
    if (primary == SQLITE_CANTOPEN) return {"it cannot be opened", "mend its folder"};
    if (primary == SQLITE_IOERR) return {"the disk failed to read or write it", "check the disk"};
    return {"it cannot be used", "mend the cause"};
}

// SQLite's word for a file it cannot open or write is often a side file's error; what the
// system says of the file and its folder names the cause better.
void askTheSystem(StoreTrouble& t, const std::string& path) {
    if (isBusy(t) || isFull(t)) return;
    auto denied = [](const std::string& p, int mode) {
        return faccessat(AT_FDCWD, p.c_str(), mode, AT_EACCESS) != 0 && errno != ENOENT;
    };
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    if (denied(dir, X_OK) || denied(path, R_OK)) {
        t = {SQLITE_PERM, errno, t.what};
    } else if (denied(dir, W_OK) || denied(path, W_OK)) {
        int why = errno;
        t = {SQLITE_READONLY, why == EROFS ? EROFS : 0, t.what};
    }
}

std::string describe(const StoreTrouble& t) {
    std::string out = causeOf(t).words;
    out += " (" + t.what;
    if (t.sysErrno != 0) out += std::string("; ") + std::strerror(t.sysErrno);
    return out + ")";
}

std::string columnText(sqlite3_stmt* s, int col) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    // The text must be fetched before its length, because sqlite3_column_text may convert the
    // value and so change the byte count. SQL NULL becomes an empty string.
    return p ? std::string(p, size_t(sqlite3_column_bytes(s, col))) : std::string();
}

// The column numbers follow the SELECT in get(): 0 kind, 1 num, 2 txt, 3 bytes. A change to that
// list must be made here too.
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
        // SQLite returns a null pointer for an empty blob, which std::string must not be given.
        std::string bytes(blob ? blob : "", size_t(sqlite3_column_bytes(s, 3)));
        if (auto obj = StoredClassRegistry::read(cls, bytes)) return obj;
        std::cerr << "warning: store \"" << store << "\" field \"" << field
                  << "\" holds an object of unregistered or unreadable class \"" << cls
                  << "\"; reading it as null\n";
        return std::monostate{};
    }
    // Covers KIND_NULL and also kinds this code does not know.
    default:
        return std::monostate{};
    }
}

// The primary key over store and field is what makes INSERT OR REPLACE in set() overwrite a field
// instead of adding a second row.
const char* SCHEMA = "CREATE TABLE IF NOT EXISTS fields(store TEXT NOT NULL, field TEXT NOT NULL,"
                     " kind INTEGER NOT NULL, num REAL, txt TEXT, bytes BLOB,"
                     " PRIMARY KEY(store, field))";

} // namespace

void StoredClassRegistry::registerClass(const std::string& name, Reader reader) {
    // Registering a name again replaces its reader.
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
        // The string belongs to SDL, so it is copied into dir before being freed.
        dir = std::filesystem::path(pref);
        SDL_free(pref);
    }
    return dir;
}
} // namespace

std::string KeyValueStore::defaultPath() {
    auto dir = dataFolder();
    // A folder that cannot be made shows as a store that cannot be opened.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return (std::filesystem::path(dir) / "store.db").string();
}

namespace {

// Which of the database's files are there.
struct Present {
    bool db = false, wal = false, shm = false;
    Present() = default;
    explicit Present(const std::string& path) {
        std::error_code ec;
        db = std::filesystem::exists(path, ec);
        wal = std::filesystem::exists(path + "-wal", ec);
        shm = std::filesystem::exists(path + "-shm", ec);
    }
};

// Takes away what a failed open made where nothing was: an empty database file and the side
// files of one; a file that was there, or that holds anything, stays.
void removeMadeFiles(const std::string& path, const Present& before) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!before.db && fs::exists(path, ec) && fs::file_size(path, ec) == 0 && !ec)
        fs::remove(path, ec);
    if (!before.wal && fs::exists(path + "-wal", ec) && fs::file_size(path + "-wal", ec) == 0)
        fs::remove(path + "-wal", ec);
    if (!before.shm) fs::remove(path + "-shm", ec);
}

// Opens the file and checks that it is a sound database of ours that can be written.
std::optional<StoreTrouble> openFile(const std::string& path, sqlite3*& db) {
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return troubleOf(db, rc);
    sqlite3_busy_timeout(db, BUSY_MS);
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"})
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return troubleOf(db, SQLITE_ERROR);
    Stmt check(db, "PRAGMA quick_check");
    if (!check || sqlite3_step(check.s) != SQLITE_ROW) return troubleOf(db, SQLITE_ERROR);
    if (std::string answer = columnText(check.s, 0); answer != "ok")
        return StoreTrouble{SQLITE_CORRUPT, 0, "quick_check: " + answer};
    // A file that cannot be written opens read-only without a word; every write would fail.
    if (sqlite3_db_readonly(db, "main") == 1)
        return StoreTrouble{SQLITE_READONLY, 0, "the file opens only for reading"};
    if (sqlite3_exec(db, SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK)
        return troubleOf(db, SQLITE_ERROR);
    return std::nullopt;
}

void closeDb(sqlite3*& db) {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

std::string fileUri(const std::string& path) {
    std::string out = "file:";
    for (char c : path) {
        if (c == '%')
            out += "%25";
        else if (c == '?')
            out += "%3f";
        else if (c == '#')
            out += "%23";
        else
            out += c;
    }
    return out;
}

bool copyDb(sqlite3* from, sqlite3* to) {
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b) return false;
    int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) return false;
    Stmt check(to, "PRAGMA quick_check");
    return check && sqlite3_step(check.s) == SQLITE_ROW && columnText(check.s, 0) == "ok";
}

// Reads the file, for reading only, into `to`. Where its folder cannot be written the usual
// way fails (no shared-memory file can be made); as immutable it is read without one, which
// misses changes still in a write-ahead log, and is not safe while another program writes.
bool readFileInto(const std::string& path, sqlite3* to, bool evenImmutable) {
    for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
        if (!evenImmutable && std::strstr(query, "immutable")) break;
        sqlite3* from = nullptr;
        bool ok = sqlite3_open_v2((fileUri(path) + query).c_str(), &from,
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
                  copyDb(from, to);
        closeDb(from);
        if (ok) return true;
    }
    return false;
}

sqlite3* openMemory() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        closeDb(db);
        throw std::runtime_error("store: cannot make a store in memory");
    }
    return db;
}

std::optional<std::string> moveAside(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    const std::string stem = path + ".corrupt-" + timestamp();
    std::string aside = stem;
    for (int n = 1; fs::exists(aside); ++n)
        aside = stem + "." + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* side : {"-wal", "-shm"})
        if (fs::exists(path + side)) fs::rename(path + side, aside + side, ec);
    return aside;
}

const char* NOT_KEPT = "changes made in this run will not be kept";

} // namespace

KeyValueStore::KeyValueStore(const std::string& path) : path_(path) {
    open();
}

KeyValueStore::~KeyValueStore() {
    close();
}

void KeyValueStore::close() {
    if (file_ && !unsaved_.empty() && !saveUnsaved(BUSY_MS))
        std::cerr << "store: " << unsaved_.size() << " changes of this run could not be saved to \""
                  << path_ << "\": " << unsavedCause_ << ". It keeps what was saved before them.\n";
    closeDb(memory_);
    closeDb(file_);
    db_ = nullptr;
}

void KeyValueStore::open() {
    const Present before(path_);
    auto trouble = openFile(path_, file_);
    if (!trouble) {
        db_ = file_;
        return;
    }
    closeDb(file_);
    if (isDamage(*trouble))
        replaceDamaged(trouble->what);
    else
        holdForTheRun(*trouble, before.db, [&] { removeMadeFiles(path_, before); });
}

// A damaged file goes aside, kept as it was for whoever wants to look into it; a new one takes
// its place.
void KeyValueStore::replaceDamaged(const std::string& why) {
    std::string error;
    movedAside_ = moveAside(path_, error);
    if (!movedAside_) {
        openInMemory(false, false);
        std::cerr << "store: \"" << path_ << "\" is damaged (" << why
                  << ") and cannot be moved aside (" << error
                  << "). The file is left as it is; the app runs with empty stores held in "
                     "memory, and "
                  << NOT_KEPT << ".\n";
        return;
    }
    std::cerr << "store: \"" << path_ << "\" is damaged (" << why << "); moved it to \""
              << *movedAside_ << "\" and starting with empty stores\n";
    auto trouble = openFile(path_, file_);
    if (!trouble) {
        db_ = file_;
        return;
    }
    closeDb(file_);
    removeMadeFiles(path_, Present());
    openInMemory(false, false);
    std::cerr << "store: a new \"" << path_ << "\" cannot be made: " << describe(*trouble)
              << ". The app runs with empty stores held in memory, and " << NOT_KEPT << ".\n";
}

// A sound file that cannot be used now: it is left alone for the whole run, whose values are
// read from it where they can be, and held in memory.
void KeyValueStore::holdForTheRun(const StoreTrouble& why, bool fileWasThere,
                                  const std::function<void()>& tidy) {
    StoreTrouble trouble = why;
    askTheSystem(trouble, path_);
    const bool read = openInMemory(fileWasThere, !isBusy(trouble));
    tidy(); // reading may have made side files too
    const Cause cause = causeOf(trouble);
    std::cerr << "store: cannot use \"" << path_ << "\": " << describe(trouble)
              << ". The file is left as it is. ";
    if (read)
        std::cerr << "The app runs with the progress read from it, held in memory: " << NOT_KEPT
                  << "; to keep them, " << cause.remedy << " and start the app again.\n";
    else
        std::cerr << "It cannot be read either, so the app runs with empty stores held in "
                     "memory: "
                  << NOT_KEPT << ". Once you " << cause.remedy
                  << ", the next launch finds every value it holds.\n";
}

// For the whole run the file is left alone; the values live in memory, read from the file
// where that can be done safely.
bool KeyValueStore::openInMemory(bool readFile, bool evenIfBusy) {
    memory_ = openMemory();
    bool read = readFile && readFileInto(path_, memory_, evenIfBusy);
    if (readFile && !read) {
        closeDb(memory_); // a copy that failed half way
        memory_ = openMemory();
    }
    if (sqlite3_exec(memory_, SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error("store: cannot make a store in memory");
    db_ = memory_;
    return read;
}

StoreValue KeyValueStore::get(const std::string& store, const std::string& field) const {
    Stmt s(db_, "SELECT kind, num, txt, bytes FROM fields WHERE store=?1 AND field=?2");
    // A failed statement, a missing row and a stored null look alike to the caller; has() tells a
    // stored null from a missing field.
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

KeyValueStore::Row KeyValueStore::rowOf(const StoreValue& value) {
    struct Visitor {
        Row operator()(std::monostate) const { return {KIND_NULL, {}, {}, {}}; }
        Row operator()(bool b) const { return {KIND_BOOL, b ? 1.0 : 0.0, {}, {}}; }
        Row operator()(double d) const { return {KIND_NUMBER, d, {}, {}}; }
        Row operator()(const std::string& t) const { return {KIND_TEXT, {}, t, {}}; }
        Row operator()(const StoredObjectPtr& o) const {
            if (!o) return (*this)(std::monostate{});
            return {KIND_OBJECT, {}, o->storedClassName(), o->toBytes()};
        }
    };
    return std::visit(Visitor{}, value);
}

bool KeyValueStore::apply(sqlite3* db, const Change& change) {
    Stmt s(db, change.sql);
    if (!s) return false;
    bindText(s.s, 1, change.store);
    if (change.field) bindText(s.s, 2, *change.field);
    if (const auto& row = change.row) {
        sqlite3_bind_int(s.s, 3, row->kind);
        if (row->num) sqlite3_bind_double(s.s, 4, *row->num);
        if (row->txt) bindText(s.s, 5, *row->txt);
        if (row->bytes)
            sqlite3_bind_blob(s.s, 6, row->bytes->data(), int(row->bytes->size()),
                              SQLITE_TRANSIENT);
    }
    return sqlite3_step(s.s) == SQLITE_DONE;
}

bool KeyValueStore::write(Change change) {
    if (!file_) {
        apply(memory_, change);
        return false;
    }
    if (unsaved_.empty()) {
        if (apply(file_, change)) return true;
        startHolding(change, describe(troubleOf(file_, SQLITE_ERROR)));
    }
    if (memory_) apply(memory_, change);
    hold(std::move(change));
    return unsaved_.size() > 1 && saveUnsaved(RETRY_BUSY_MS);
}

// A held change takes the place of the held ones it overrides: a field's earlier changes, or
// for a cleared store all of its own; so what is held stays as small as the store.
void KeyValueStore::hold(Change change) {
    std::erase_if(unsaved_, [&](const Change& old) {
        return old.store == change.store && (!change.field || old.field == change.field);
    });
    unsaved_.push_back(std::move(change));
}

// The file refused a write: from now on the run's values are read from a copy in memory, and
// the changes wait there for the file. Said once for the whole spell.
void KeyValueStore::startHolding(const Change& first, const std::string& cause) {
    unsavedCause_ = cause;
    std::cerr << "store: cannot save to \"" << path_ << "\" (store \"" << first.store << "\", "
              << (first.field ? "field \"" + *first.field + "\"" : std::string("every field"))
              << "): " << cause
              << ". The app goes on with the changes held in memory and saves them as soon as "
                 "the file takes them; they are lost if the app ends first.\n";
    memory_ = openMemory();
    // Without a copy (the file cannot even be read) reads go on to the file.
    if (!copyDb(file_, memory_)) closeDb(memory_);
    db_ = memory_ ? memory_ : file_;
}

// Writes every held change in one transaction: all of them reach the file, or none.
bool KeyValueStore::saveUnsaved(int busyMs) {
    sqlite3_busy_timeout(file_, busyMs);
    bool ok = sqlite3_exec(file_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& change : unsaved_)
        ok = ok && apply(file_, change);
    ok = ok && sqlite3_exec(file_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) unsavedCause_ = describe(troubleOf(file_, SQLITE_ERROR));
    if (!sqlite3_get_autocommit(file_)) sqlite3_exec(file_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(file_, BUSY_MS);
    if (!ok) return false;
    std::cerr << "store: \"" << path_ << "\" takes changes again; saved the " << unsaved_.size()
              << " held in memory.\n";
    unsaved_.clear();
    closeDb(memory_);
    db_ = file_;
    return true;
}

bool KeyValueStore::set(const std::string& store, const std::string& field,
                        const StoreValue& value) {
    return write({"INSERT OR REPLACE INTO fields(store, field, kind, num, txt, bytes)"
                  " VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
                  store, field, rowOf(value)});
}

bool KeyValueStore::remove(const std::string& store, const std::string& field) {
    return write({"DELETE FROM fields WHERE store=?1 AND field=?2", store, field, std::nullopt});
}

bool KeyValueStore::clear(const std::string& store) {
    return write({"DELETE FROM fields WHERE store=?1", store, std::nullopt, std::nullopt});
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
    // Resolved at each call, so a NamedStore without its own database follows resetForTests() to
    // the new store.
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
    // Kinds are not converted: a stored number 1 gives nullopt here, not true.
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
