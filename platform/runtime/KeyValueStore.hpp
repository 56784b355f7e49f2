#pragma once
#include "platform/runtime/Singleton.hpp"
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace runtime {

struct StoreTrouble;

// An object that can be kept in a store: written as its registered class name and its bytes.
class StoredObject {
public:
    virtual ~StoredObject() = default;
    virtual std::string storedClassName() const = 0;
    virtual std::string toBytes() const = 0;
};

using StoredObjectPtr = std::shared_ptr<StoredObject>;
using StoreValue = std::variant<std::monostate, bool, double, std::string, StoredObjectPtr>;

// Class name -> reader of the bytes. An unregistered name reads back as null, with a warning.
class StoredClassRegistry {
public:
    using Reader = std::function<StoredObjectPtr(const std::string& bytes)>;
    static void registerClass(const std::string& name, Reader reader);
    static bool isRegistered(const std::string& name);
    static StoredObjectPtr read(const std::string& name, const std::string& bytes);
};

// One database file holding every named store; each write is committed at once.
// The instance of ref() is the store of the app's data folder (Runtime options' --data, else
// the user data folder); a test's reset closes it, and the next ref() opens the one of the data
// folder then.
//
// Only a damaged file (not a database, corrupt, or failing its quick check) is moved aside. A
// file that is busy, read-only, on a full disk or unreadable is never touched: the run holds its
// values in memory (read from the file where it can be read) and keeps none of its changes.
// A write that fails mid-run is held in memory too, and saved with the next write (or at close)
// that the file takes; each such spell is reported once on standard error.
class KeyValueStore : public Singleton<KeyValueStore> {
public:
    static std::string defaultPath();

    explicit KeyValueStore(const std::string& path);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    const std::string& path() const { return path_; }
    // Set when a damaged file was moved aside at open.
    const std::optional<std::string>& movedAsideTo() const { return movedAside_; }
    // True when the file could not be used at open: this run's values live in memory only.
    bool inMemoryOnly() const { return file_ == nullptr; }
    // Changes the file has not taken yet (held in memory since a write failed).
    size_t unsavedChanges() const { return unsaved_.size(); }

    StoreValue get(const std::string& store, const std::string& field) const;
    bool has(const std::string& store, const std::string& field) const;
    // Each returns true when the change is in the file; false when it is only held in memory
    // (the store has said why on standard error, once).
    bool set(const std::string& store, const std::string& field, const StoreValue& value);
    bool remove(const std::string& store, const std::string& field);
    bool clear(const std::string& store);
    std::vector<std::string> fields(const std::string& store) const;

private:
    // A change in the form it is bound to its statement, the value already in stored form.
    struct Row {
        int kind = 0;
        std::optional<double> num;
        std::optional<std::string> txt, bytes;
    };
    struct Change {
        const char* sql;
        std::string store;
        std::optional<std::string> field;
        std::optional<Row> row;
    };

    friend class Singleton<KeyValueStore>;
    static std::shared_ptr<KeyValueStore> make();
    static Row rowOf(const StoreValue& value);
    static bool apply(sqlite3* db, const Change& change);
    void open();
    void replaceDamaged(const std::string& why);
    void holdForTheRun(const StoreTrouble& why, bool fileWasThere,
                       const std::function<void()>& tidy);
    bool openInMemory(bool readFile, bool evenIfBusy);
    bool write(Change change);
    void hold(Change change);
    void startHolding(const Change& first, const std::string& cause);
    bool saveUnsaved(int busyMs);
    void close();

    std::string path_;
    std::optional<std::string> movedAside_;
    sqlite3* file_ = nullptr;   // the file, while it can be used
    sqlite3* memory_ = nullptr; // the values held in memory, when the file cannot take them
    sqlite3* db_ = nullptr;     // where reads go: the memory while it holds values, else the file
    std::vector<Change> unsaved_;
    std::string unsavedCause_;
};

// A named store: the fields of one name in the app's database.
class NamedStore {
public:
    explicit NamedStore(std::string name, KeyValueStore* db = nullptr);
    const std::string& name() const { return name_; }
    StoreValue get(const std::string& field) const;
    bool has(const std::string& field) const;
    bool set(const std::string& field, const StoreValue& value);
    bool remove(const std::string& field);
    bool clear();

    // Typed reads: empty when the field is missing or of another kind (the caller picks its
    // default).
    std::optional<bool> getBool(const std::string& field) const;
    std::optional<double> getNumber(const std::string& field) const;
    std::optional<std::string> getString(const std::string& field) const;
    template <class T> std::shared_ptr<T> getObject(const std::string& field) const {
        auto v = get(field);
        if (auto* p = std::get_if<StoredObjectPtr>(&v)) return std::dynamic_pointer_cast<T>(*p);
        return nullptr;
    }

private:
    KeyValueStore& db() const;
    std::string name_;
    KeyValueStore* db_;
};

} // namespace runtime
