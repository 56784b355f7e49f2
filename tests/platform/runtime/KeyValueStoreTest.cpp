/*
 * Exercises a SQLite-backed store of typed values: reading back after a reopen, a damaged file, a
 * writer killed at random, and a file that cannot be written at open or later. The shared helpers
 * work as a chain: storeProgress writes a fixed set of values, something then gets in the way, and
 * valuesOf reads the whole store back as text to be compared with PROGRESS. SmallDisk supplies a
 * tiny filesystem that can be filled or made read-only, and tests that need one skip where
 * mounting is not allowed. Captured stderr matters as much as the values, since many tests count
 * the lines that the store prints. Those captures have to start before the trouble and end after
 * the last call that might report it.
 */
#include "platform/runtime/KeyValueStore.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace runtime;

namespace {

// The smallest object the store can hold. storedClassName() is the name its factory is registered
// under, and toBytes() must give exactly what that factory takes back.
struct Drawing : StoredObject {
    std::string points;
    std::string storedClassName() const override { return "Drawing"; }
    std::string toBytes() const override { return points; }
};

// Has to run before a Drawing is read back, since the factory turns the stored bytes into an
// object again. Writing needs only the virtual methods of the object itself.
void registerDrawing() {
    StoredClassRegistry::registerClass("Drawing", [](const std::string& bytes) {
        auto d = std::make_shared<Drawing>();
        d->points = bytes;
        return d;
    });
}

std::string dbPath(const std::string& tag) {
    return testsupport::freshTempDir(tag) + "/store.db";
}

// An unreadable or missing file gives an empty string, not an error.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Names in `dir` that hold "corrupt": files moved aside.
std::vector<std::string> movedAside(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().find("corrupt") != std::string::npos)
            out.push_back(e.path().filename().string());
    return out;
}

// A child's progress, as the app stores it.
using Values = std::map<std::string, std::string>; // "store.field" -> kind and value

// The stores that valuesOf looks into; a value written to any other store would not show up in its
// comparisons. PROGRESS has nothing in mod-22-c01, so whatever appears there was written later by
// the test.
const std::vector<std::string> STORES = {"lang-6", "audio-1", "mod-22-c00", "mod-22-c01"};

// Text is put in quotes so that the string "true" and the boolean true stay apart in a comparison.
// An object that is not a Drawing falls through to "null", the same as a stored null.
std::string describe(const StoreValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
    if (auto* t = std::get_if<std::string>(&v)) return "'" + *t + "'";
    if (auto* o = std::get_if<StoredObjectPtr>(&v))
        if (auto d = std::dynamic_pointer_cast<Drawing>(*o)) return "drawing " + d->points;
    return "null";
}

// Goes by fields(), so a field that holds null still has an entry, "null", while a removed field
// has none.
Values valuesOf(const KeyValueStore& db) {
    Values out;
    for (auto& store : STORES)
        for (auto& field : db.fields(store))
            out[store + "." + field] = describe(db.get(store, field));
    return out;
}

// Must stay in step with storeProgress, which writes these four values, and with the wording of
// describe.
const Values PROGRESS = {{"lang-6.prefLangKey", "'hin'"},
                         {"audio-1.sfxEnabled", "false"},
                         {"mod-22-c00.complete", "true"},
                         {"mod-22-c00.plotData", "drawing 1,2,3"}};

// Returns void because the ASSERT_ macros need it; a failure leaves this helper and not the test
// that called it. The store closes on return, so the caller finds a finished file that no one
// holds open.
void storeProgress(const std::string& path) {
    registerDrawing();
    auto drawing = std::make_shared<Drawing>();
    drawing->points = "1,2,3";
    KeyValueStore db(path);
    ASSERT_TRUE(db.set("lang-6", "prefLangKey", std::string("hin")));
    ASSERT_TRUE(db.set("audio-1", "sfxEnabled", false));
    ASSERT_TRUE(db.set("mod-22-c00", "complete", true));
    ASSERT_TRUE(db.set("mod-22-c00", "plotData", StoredObjectPtr(drawing)));
}

// Mounts made by this test process only, in a mount namespace of its own: they go with it.
std::string noPrivateMounts() {
    // The static makes the unshare happen once per process; later disks reuse its outcome, the
    // empty string meaning that mounting may go ahead.
    static const std::string why = []() -> std::string {
        if (unshare(CLONE_NEWNS) != 0)
            return std::string("no mount namespace of its own: ") + std::strerror(errno);
        // A new namespace starts as a copy whose mounts may still be shared with the old one.
        // Without this step a tmpfs mounted here could spread to the rest of the machine, so it
        // comes before any other mount.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mounts cannot be made private: ") + std::strerror(errno);
        return "";
    }();
    return why;
}

// A small filesystem of its own on a fresh folder, to fill up or make read-only.
class SmallDisk {
public:
    // Never fails: a disk that could not be mounted keeps the reason in skipWhy_ and leaves dir_ a
    // plain folder. Tests that need no mount can go on using that folder.
    explicit SmallDisk(const std::string& tag) : dir_(testsupport::freshTempDir(tag)) {
        if (auto why = noPrivateMounts(); !why.empty()) {
            skipWhy_ = why;
            return;
        }
        if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=512k") != 0)
            skipWhy_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    ~SmallDisk() {
        // Unmounts only what the constructor mounted. MNT_DETACH takes the mount out of the tree
        // even if a file on it is still open.
        if (skipWhy_.empty()) umount2(dir_.c_str(), MNT_DETACH);
    }
    const std::string& skipWhy() const { return skipWhy_; }
    const std::string& dir() const { return dir_; }
    std::string path() const { return dir_ + "/store.db"; }

    // Takes up every free byte.
    void fill() {
        std::ofstream out(dir_ + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        // The flush after each block hands it to the kernel at once, so the loop ends at the first
        // block that finds no room.
        while (out.write(block.data(), std::streamsize(block.size())) && out.flush()) {
        }
    }
    void unfill() { std::filesystem::remove(dir_ + "/filler"); }
    void setReadOnly(bool on) {
        // A remount sets the flags anew, so leaving MS_RDONLY out makes the disk writable again.
        // The kernel refuses to go read-only while a file there is open for writing, so the store
        // has to be closed first.
        unsigned long flags = MS_REMOUNT | (on ? MS_RDONLY : 0);
        ASSERT_EQ(mount(nullptr, dir_.c_str(), nullptr, flags, "size=512k"), 0)
            << std::strerror(errno);
    }

private:
    std::string dir_;
    // Empty means that a tmpfs is mounted on dir_; both the destructor and the skipping tests go
    // by this.
    std::string skipWhy_;
};

} // namespace

TEST(KeyValueStore, EveryValueKindReadsBackAfterReopening) {
    registerDrawing();
    std::string path = dbPath("kinds");
    auto drawing = std::make_shared<Drawing>();
    // The length is given because a plain literal would end at the zero: 4 bytes, "1,2,", in place
    // of 7.
    drawing->points = std::string("1,2,\0,3", 7); // bytes, with a zero inside
    {
        KeyValueStore db(path);
        EXPECT_TRUE(db.set("mod-22-c00", "complete", true));
        EXPECT_TRUE(db.set("mod-22-c00", "count", 2.5));
        EXPECT_TRUE(db.set("lang-6", "prefLangKey", std::string("hin")));
        // A stored null is a field that exists: has() must say true for it although get() gives
        // monostate, while "missing" has no entry at all.
        EXPECT_TRUE(db.set("lang-6", "none", std::monostate{}));
        EXPECT_TRUE(db.set("mod-22-c00", "plotData", StoredObjectPtr(drawing)));
        EXPECT_TRUE(db.set("mod-22-c00", "complete", false)); // overwrite
    }
    // The first store was closed with its block, so what this one returns comes from the file and
    // not from memory.
    KeyValueStore db(path);
    EXPECT_EQ(std::get<bool>(db.get("mod-22-c00", "complete")), false);
    EXPECT_EQ(std::get<double>(db.get("mod-22-c00", "count")), 2.5);
    EXPECT_EQ(std::get<std::string>(db.get("lang-6", "prefLangKey")), "hin");
    EXPECT_TRUE(db.has("lang-6", "none"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(db.get("lang-6", "none")));
    EXPECT_FALSE(db.has("lang-6", "missing"));
    auto back = std::dynamic_pointer_cast<Drawing>(
        std::get<StoredObjectPtr>(db.get("mod-22-c00", "plotData")));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->points, drawing->points);
    // "complete" was written twice but is listed once: the second write replaced the first.
    EXPECT_EQ(db.fields("mod-22-c00"), (std::vector<std::string>{"complete", "count", "plotData"}));
    EXPECT_TRUE(db.clear("mod-22-c00"));
    EXPECT_TRUE(db.fields("mod-22-c00").empty());
    EXPECT_EQ(std::get<std::string>(db.get("lang-6", "prefLangKey")), "hin"); // other stores stay
}

TEST(KeyValueStore, ObjectOfUnregisteredClassReadsAsNull) {
    // Inherits the bytes of Drawing but names a class that no factory was registered for, so it
    // can be written and not rebuilt.
    struct Ghost : Drawing {
        std::string storedClassName() const override { return "Ghost"; }
    };
    KeyValueStore db(dbPath("unregistered"));
    db.set("s", "obj", StoredObjectPtr(std::make_shared<Ghost>()));
    // Capture starts after the write, so the message naming the class is the one that get()
    // prints.
    testing::internal::CaptureStderr();
    auto v = db.get("s", "obj");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(v));
    EXPECT_NE(err.find("\"Ghost\""), std::string::npos);
}

TEST(KeyValueStore, DamagedFileIsMovedAsideNotOverwritten) {
    std::string path = dbPath("damaged");
    const std::string garbage(5000, 'G');
    // The temporary stream is closed at the end of this statement, so all 5000 bytes are in the
    // file before the store opens it.
    std::ofstream(path) << garbage;
    testing::internal::CaptureStderr();
    KeyValueStore db(path);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(db.movedAsideTo().has_value());
    EXPECT_NE(db.movedAsideTo()->find("store.db.corrupt-"), std::string::npos);
    EXPECT_NE(err.find("damaged"), std::string::npos);
    std::ifstream in(*db.movedAsideTo());
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, garbage);
    // A new, empty store has taken the damaged file's place and accepts values straight away.
    EXPECT_TRUE(db.fields("anything").empty());
    EXPECT_TRUE(db.set("audio-1", "sfxEnabled", true));
    EXPECT_TRUE(std::get<bool>(db.get("audio-1", "sfxEnabled")));
}

// A writer killed at random moments never tears a value and never loses one it confirmed.
TEST(KeyValueStore, SurvivesKillsAtRandomMoments) {
    std::string path = dbPath("kill");
    // A fixed seed repeats the same delays on each run, though where in a write the kill lands
    // still depends on timing.
    std::mt19937 rng(1234);
    // The number found in the file after the last checked round, -1 before there is one. The next
    // child counts on from it, so numbers rise from round to round and an old value cannot pass
    // for a new one.
    double confirmedFloor = -1;
    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        // The child does not come back from this branch: it writes until it is killed, or leaves
        // by _exit, which skips the exit handlers inherited from the parent.
        if (pid == 0) {
            close(fds[0]);
            KeyValueStore db(path);
            double start = std::max(0.0, confirmedFloor + 1);
            for (double i = start;; ++i) {
                std::string text = "v";
                text += std::to_string(long(i));
                // The number goes in before the text, and && stops at the first failure. The text
                // may therefore lag behind the number but not run ahead of it.
                bool ok = db.set("s", "n", i) && db.set("s", "t", text);
                // A number is reported after both writes returned true, so whatever the parent
                // reads from the pipe counts as confirmed. Eight bytes go into a pipe in one
                // piece, so a kill cannot leave half a number there.
                if (ok && write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
        }
        // The parent's copy of the write end must go, or the read loop below would wait for more
        // data after the child is dead.
        close(fds[1]);
        usleep(useconds_t(std::uniform_int_distribution<int>(5000, 60000)(rng)));
        kill(pid, SIGKILL);
        // Once the child has been waited for, its file locks are gone and the reopening below has
        // no rival.
        waitpid(pid, nullptr, 0);
        double i = 0, lastConfirmed = -1;
        while (read(fds[0], &i, sizeof i) == sizeof i)
            lastConfirmed = i;
        close(fds[0]);

        KeyValueStore db(path);
        ASSERT_FALSE(db.movedAsideTo().has_value()) << "round " << round;
        auto n = db.get("s", "n");
        // Killed before its first write was kept: nothing was promised, so an empty store is
        // right.
        if (lastConfirmed < 0 && !std::holds_alternative<double>(n)) continue;
        ASSERT_TRUE(std::holds_alternative<double>(n)) << "round " << round;
        double stored = std::get<double>(n);
        EXPECT_EQ(stored, double(long(stored)));
        EXPECT_GE(stored, lastConfirmed) << "a confirmed write was lost";
        auto t = db.get("s", "t");
        // The kill may fall between the very first number and its text, which leaves a number
        // alone.
        if (lastConfirmed < 0 && !std::holds_alternative<std::string>(t)) continue;
        ASSERT_TRUE(std::holds_alternative<std::string>(t)) << "round " << round;
        const std::string& text = std::get<std::string>(t);
        ASSERT_EQ(text.rfind("v", 0), 0u) << text;
        long tn = std::stol(text.substr(1));
        // The round trip shows up stray characters: "12x" parses as 12, whose text "12" differs.
        EXPECT_EQ(text.substr(1), std::to_string(tn)) << "a torn text";
        EXPECT_GE(tn, long(lastConfirmed)) << "a confirmed text was lost";
        // A child killed between its two writes at 7 leaves the number 7 beside the text v6.
        EXPECT_LE(tn, long(stored));
        confirmedFloor = stored;
    }
}

namespace {

// Holds the database the way another program can: its own locking, an open write. No other
// connection can even read it until this ends.
std::function<void()> holdExclusiveLock(const std::string& path) {
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    EXPECT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                           " INSERT INTO fields(store, field, kind) VALUES('x', 'y', 0)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    // ROLLBACK drops the inserted row, which leaves the file as it was. The exclusive locking mode
    // keeps the lock beyond the transaction, so closing is what lets others in.
    return [other] {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    };
}

constexpr uid_t NOBODY = 65534;

// Runs `body` as a user whom file permissions bind: the user nobody in a child process when
// this runs as root, else this process as it is.
void asBoundUser(const std::function<void()>& body) {
    if (geteuid() != 0) return body();
    // Text still in the buffer would be copied by the fork and printed twice.
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        // The group goes first: once the user is nobody, the process may no longer change its
        // group.
        if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(3);
        body();
        std::fflush(stdout);
        // Failures recorded in the child stay in its own memory, so the exit status carries them
        // to the parent: 1 for a failed check, 3 if the user could not be changed.
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the run as user nobody failed, status " << status;
}

// Who may do what with the store and its folder; root's permissions are those of nobody's.
void setOwnerAndMode(const std::string& path, uid_t owner, mode_t mode) {
    if (geteuid() == 0) {
        EXPECT_EQ(chown(path.c_str(), owner, owner), 0);
    }
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
}

// A condition under which the store cannot be used at open.
struct Blocked {
    // Also names the temporary folder and the generated test, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    const char* cause; // the plain words that the message gives
    bool readable;     // whether the run still shows the stored progress
    bool mounts;       // needs a small disk of its own
    bool boundUser;    // opens as a user that permissions bind
    // Sets the condition on the store of progress at `dir`/store.db; returns its undoing.
    std::function<std::function<void()>(SmallDisk&)> block;
};

// Lets GoogleTest print a failing case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const Blocked& b) {
    return out << b.name;
}

const uid_t ME = geteuid();

// Each row sets one condition and returns its undoing. Undoings that capture `d` by reference need
// the disk to outlive them, as it does in the test below.
const Blocked BLOCKED[] = {
    {"ExclusiveLock", "another program is using it", false, false, false,
     [](SmallDisk& d) { return holdExclusiveLock(d.path()); }},
    {"FullDisk", "the disk is full", true, true, false,
     [](SmallDisk& d) {
         d.fill();
         return [&d] { d.unfill(); };
     }},
    {"ReadOnlyDisk", "read-only", true, true, false,
     [](SmallDisk& d) {
         d.setReadOnly(true);
         return [&d] { d.setReadOnly(false); };
     }},
    {"ReadOnlyFileMount", "read-only", true, true, false,
     [](SmallDisk& d) {
         std::string p = d.path();
         // Two calls are needed: the kernel ignores MS_RDONLY while it makes a bind mount and
         // honours it on the remount. Only the file turns read-only; the folder around it stays
         // writable.
         EXPECT_EQ(mount(p.c_str(), p.c_str(), nullptr, MS_BIND, nullptr), 0);
         EXPECT_EQ(mount(nullptr, p.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
                   0);
         return [p] { umount2(p.c_str(), MNT_DETACH); };
     }},
    {"FileNotWritable", "read-only", true, false, true,
     [](SmallDisk& d) {
         // The folder is opened up to nobody so that the file's own mode is the one thing in the
         // way.
         setOwnerAndMode(d.dir(), NOBODY, 0755);
         setOwnerAndMode(d.path(), ME, 0444);
         return [&d] {
             setOwnerAndMode(d.dir(), ME, 0755);
             setOwnerAndMode(d.path(), ME, 0644);
         };
     }},
    {"FolderNotWritable", "read-only", true, false, true,
     [](SmallDisk& d) {
         // The reverse of the row above: the file may be written, but SQLite cannot create its
         // journal beside it, so changes cannot be kept.
         setOwnerAndMode(d.dir(), ME, 0555);
         setOwnerAndMode(d.path(), NOBODY, 0666);
         return [&d] {
             setOwnerAndMode(d.dir(), ME, 0755);
             setOwnerAndMode(d.path(), ME, 0644);
         };
     }},
    {"FolderClosed", "permissions", false, false, true,
     [](SmallDisk& d) {
         // With no search permission on the folder the file cannot even be reached, hence nothing
         // to show.
         setOwnerAndMode(d.dir(), ME, 0);
         return [&d] { setOwnerAndMode(d.dir(), ME, 0755); };
     }},
};

// The run under the condition: it shows what it can read, takes changes in memory and says
// once why they will not be kept.
void expectHeldForTheRun(const std::string& path, const Blocked& c) {
    // The capture lasts until after the store is closed, so the single line counted below covers
    // opening, two refused changes and closing.
    testing::internal::CaptureStderr();
    {
        KeyValueStore db(path);
        EXPECT_TRUE(db.inMemoryOnly());
        EXPECT_FALSE(db.movedAsideTo().has_value());
        EXPECT_EQ(valuesOf(db), c.readable ? PROGRESS : Values{});
        // False means "not saved", not "ignored": the new value is what get() returns for the rest
        // of the run.
        EXPECT_FALSE(db.set("lang-6", "prefLangKey", std::string("eng")));
        EXPECT_FALSE(db.clear("mod-22-c00"));
        EXPECT_EQ(describe(db.get("lang-6", "prefLangKey")), "'eng'");
        EXPECT_TRUE(db.fields("mod-22-c00").empty());
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"" + path + "\""), std::string::npos) << err;
    EXPECT_NE(err.find(c.cause), std::string::npos) << err;
    EXPECT_NE(err.find("will not be kept"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

class StoreBlockedAtOpen : public testing::TestWithParam<Blocked> {};

} // namespace

// Only damage moves a file aside: a busy, full, read-only or closed one is left exactly as it
// was, and the next launch after the cause is gone finds every value.
TEST_P(StoreBlockedAtOpen, LeavesTheFileAndKeepsEveryValue) {
    const Blocked& c = GetParam();
    SmallDisk disk(c.name);
    // Only rows that need a mount are skipped; the lock and permission rows run in a plain folder
    // as well.
    if (c.mounts && !disk.skipWhy().empty()) GTEST_SKIP() << disk.skipWhy();
    const std::string path = disk.path();
    storeProgress(path);
    const std::string before = fileBytes(path);
    auto undo = c.block(disk);
    if (c.boundUser)
        asBoundUser([&] { expectHeldForTheRun(path, c); });
    else
        expectHeldForTheRun(path, c);
    undo();
    // Compared before the store is opened again, since that opening could itself write to the
    // file.
    EXPECT_EQ(fileBytes(path), before) << "the file was changed";
    EXPECT_TRUE(movedAside(disk.dir()).empty());
    KeyValueStore db(path);
    EXPECT_FALSE(db.inMemoryOnly());
    EXPECT_EQ(valuesOf(db), PROGRESS);
}

// The names come out as Causes/StoreBlockedAtOpen.LeavesTheFileAndKeepsEveryValue/FullDisk, so one
// cause can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Causes, StoreBlockedAtOpen, testing::ValuesIn(BLOCKED),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that fills while the child plays: every write is held in memory and read back, the
// trouble is said once, and the first write after space is freed saves them all.
TEST(KeyValueStore, WritesOnAFullDiskAreHeldAndSavedOnceItHasRoom) {
    SmallDisk disk("full-midrun");
    if (!disk.skipWhy().empty()) GTEST_SKIP() << disk.skipWhy();
    storeProgress(disk.path());
    std::string err;
    {
        KeyValueStore db(disk.path());
        ASSERT_FALSE(db.inMemoryOnly());
        // Filled after the open, so the store began as a normal one and meets the trouble at its
        // first write.
        disk.fill();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(db.set("mod-22-c01", "complete", true));
        EXPECT_FALSE(db.remove("audio-1", "sfxEnabled"));
        for (int frame = 0; frame < 60; ++frame)
            EXPECT_FALSE(db.set("audio-1", "bgEnabled", frame % 2 == 0));
        EXPECT_EQ(describe(db.get("mod-22-c01", "complete")), "true");
        EXPECT_FALSE(db.has("audio-1", "sfxEnabled"));
        // The three are mod-22-c01.complete, the removal of audio-1.sfxEnabled, and
        // audio-1.bgEnabled.
        EXPECT_EQ(db.unsavedChanges(), 3u); // the switch's last change stands for its sixty
        err = testing::internal::GetCapturedStderr();
        // 62 calls were refused, a set, a remove and sixty more sets, for one line, which names
        // the field of the first.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("cannot save to \"" + disk.path() +
                           "\" (store \"mod-22-c01\", field \"complete\"): the disk is full"),
                  std::string::npos)
            << err;

        disk.unfill();
        testing::internal::CaptureStderr();
        // This write takes the held ones with it: 3 waiting and its own make the 4 that the
        // message reports.
        EXPECT_TRUE(db.set("lang-6", "prefLangKey", std::string("eng")));
        EXPECT_EQ(db.unsavedChanges(), 0u);
        EXPECT_TRUE(db.set("mod-22-c01", "plotData", std::monostate{}));
        err = testing::internal::GetCapturedStderr();
    }
    EXPECT_NE(err.find("takes changes again; saved the 4"), std::string::npos) << err;
    Values now = PROGRESS;
    now.erase("audio-1.sfxEnabled");
    // The last frame is 59, an odd number, so the switch ends up false.
    now["audio-1.bgEnabled"] = "false";
    now["lang-6.prefLangKey"] = "'eng'";
    now["mod-22-c01.complete"] = "true";
    now["mod-22-c01.plotData"] = "null";
    EXPECT_EQ(valuesOf(KeyValueStore(disk.path())), now);
}

// A disk still full when the app ends: the held changes are lost, said once, and what was
// stored before is all there.
TEST(KeyValueStore, WritesHeldToTheEndLeaveWhatWasStored) {
    SmallDisk disk("full-to-end");
    if (!disk.skipWhy().empty()) GTEST_SKIP() << disk.skipWhy();
    storeProgress(disk.path());
    // Runs past the closing of the store, which prints the second line: the first tells of the
    // refused write, the last counts what is lost. Clearing a store counts as one change there,
    // which with the set makes 2.
    testing::internal::CaptureStderr();
    {
        KeyValueStore db(disk.path());
        disk.fill();
        EXPECT_FALSE(db.clear("mod-22-c00"));
        EXPECT_FALSE(db.set("lang-6", "prefLangKey", std::string("eng")));
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("2 changes of this run could not be saved"), std::string::npos) << err;
    disk.unfill();
    EXPECT_EQ(valuesOf(KeyValueStore(disk.path())), PROGRESS);
}

// Another program's write keeps the file from taking the app's: they wait in memory and go in
// with the first write after it ends, beside the other program's change.
TEST(KeyValueStore, WritesBlockedByAnotherWriterAreSavedOnceItEnds) {
    std::string path = dbPath("busy");
    storeProgress(path);
    KeyValueStore db(path);
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    // BEGIN IMMEDIATE takes the write lock but still lets others read, unlike the exclusive hold
    // above.
    ASSERT_EQ(sqlite3_exec(other,
                           "BEGIN IMMEDIATE; INSERT INTO fields(store, field, kind, txt)"
                           " VALUES('lang-6', 'other', 3, 'theirs')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(db.set("mod-22-c01", "complete", true));
    for (int tap = 0; tap < 5; ++tap)
        EXPECT_FALSE(db.set("audio-1", "sfxEnabled", tap % 2 == 0));
    EXPECT_EQ(describe(db.get("mod-22-c01", "complete")), "true");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("another program is using it"), std::string::npos) << err;

    // The commit must come before the next set, which needs the write lock that it frees.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(db.set("lang-6", "prefLangKey", std::string("eng")));
    testing::internal::GetCapturedStderr();
    Values now = PROGRESS;
    now["lang-6.other"] = "'theirs'";
    now["lang-6.prefLangKey"] = "'eng'";
    // The taps run from 0 to 4, so the last one set true.
    now["audio-1.sfxEnabled"] = "true";
    now["mod-22-c01.complete"] = "true";
    // The open store shows the other program's row too, although it was committed after this store
    // had opened the file.
    EXPECT_EQ(valuesOf(db), now);
    EXPECT_EQ(valuesOf(KeyValueStore(path)), now);
}

// A first launch on a full disk runs in memory and leaves no empty store behind for the next
// launch to take as the child's.
TEST(KeyValueStore, AFirstLaunchOnAFullDiskLeavesNoFileBehind) {
    SmallDisk disk("full-first");
    if (!disk.skipWhy().empty()) GTEST_SKIP() << disk.skipWhy();
    // Filled before the open, so there is no room even to create the store.
    disk.fill();
    testing::internal::CaptureStderr();
    {
        KeyValueStore db(disk.path());
        EXPECT_TRUE(db.inMemoryOnly());
        EXPECT_FALSE(db.set("lang-6", "prefLangKey", std::string("hin")));
        EXPECT_EQ(describe(db.get("lang-6", "prefLangKey")), "'hin'");
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the disk is full"), std::string::npos) << err;
    std::vector<std::string> left;
    for (auto& e : std::filesystem::directory_iterator(disk.dir()))
        left.push_back(e.path().filename().string());
    // Nothing but the filler may remain: neither store.db nor a journal.
    EXPECT_EQ(left, std::vector<std::string>{"filler"});
}
