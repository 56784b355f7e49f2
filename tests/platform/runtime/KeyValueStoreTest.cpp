/*
 * Writes values to a KeyValueStore file, opens the file again and checks what comes back. Values
 * are addressed by a store name and a field name; an object is saved as bytes with its class name
 * and rebuilt by the function registered under that name. Other tests open a file of garbage and
 * kill a writing child process, to see that the store still opens and holds whole values.
 */
#include "platform/runtime/KeyValueStore.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace runtime;

namespace {

struct Drawing : StoredObject {
    std::string points;
    std::string storedClassName() const override { return "Drawing"; }
    std::string toBytes() const override { return points; }
};

// Must run before a stored Drawing is read, since the function that rebuilds it is looked up by
// class name.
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

} // namespace

TEST(KeyValueStore, EveryValueKindReadsBackAfterReopening) {
    registerDrawing();
    std::string path = dbPath("kinds");
    auto drawing = std::make_shared<Drawing>();
    // The length is given because the constructor would otherwise stop at the zero byte and keep
    // just 4 characters.
    drawing->points = std::string("1,2,\0,3", 7); // bytes, with a zero inside
    {
        // The inner scope closes this store, so the later checks read what reached the file and
        // not what the first object still held.
        KeyValueStore db(path);
        EXPECT_TRUE(db.set("mod-22-c00", "complete", true));
        EXPECT_TRUE(db.set("mod-22-c00", "count", 2.5));
        EXPECT_TRUE(db.set("lang-6", "prefLangKey", std::string("hin")));
        // A stored empty value differs from a missing field: has is true for it, though get gives
        // monostate.
        EXPECT_TRUE(db.set("lang-6", "none", std::monostate{}));
        EXPECT_TRUE(db.set("mod-22-c00", "plotData", StoredObjectPtr(drawing)));
        EXPECT_TRUE(db.set("mod-22-c00", "complete", false)); // overwrite
    }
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
    EXPECT_EQ(db.fields("mod-22-c00"), (std::vector<std::string>{"complete", "count", "plotData"}));
    EXPECT_TRUE(db.clear("mod-22-c00"));
    EXPECT_TRUE(db.fields("mod-22-c00").empty());
    EXPECT_EQ(std::get<std::string>(db.get("lang-6", "prefLangKey")), "hin"); // other stores stay
}

TEST(KeyValueStore, ObjectOfUnregisteredClassReadsAsNull) {
    // Ghost takes its bytes from Drawing but is saved under a name that is not registered, so the
    // failure comes on reading, with that name in the error output.
    struct Ghost : Drawing {
        std::string storedClassName() const override { return "Ghost"; }
    };
    KeyValueStore db(dbPath("unregistered"));
    db.set("s", "obj", StoredObjectPtr(std::make_shared<Ghost>()));
    testing::internal::CaptureStderr();
    auto v = db.get("s", "obj");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(v));
    EXPECT_NE(err.find("\"Ghost\""), std::string::npos);
}

TEST(KeyValueStore, DamagedFileIsMovedAsideNotOverwritten) {
    std::string path = dbPath("damaged");
    const std::string garbage(5000, 'G');
    // The temporary stream closes at the end of this statement, so the garbage is in the file
    // before the store opens it.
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
    EXPECT_TRUE(db.fields("anything").empty());
    EXPECT_TRUE(db.set("audio-1", "sfxEnabled", true));
    EXPECT_TRUE(std::get<bool>(db.get("audio-1", "sfxEnabled")));
}

// A writer killed at random moments never tears a value and never loses one it confirmed.
TEST(KeyValueStore, SurvivesKillsAtRandomMoments) {
    std::string path = dbPath("kill");
    // The fixed seed repeats the waits from run to run, though the point the writer has reached by
    // then still varies.
    std::mt19937 rng(1234);
    double confirmedFloor = -1;
    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            KeyValueStore db(path);
            double start = std::max(0.0, confirmedFloor + 1);
            for (double i = start;; ++i) {
                std::string text = "v";
                text += std::to_string(long(i));
                // The number goes in before the text, so a kill between the two can leave 8 beside
                // v7, but not the reverse.
                bool ok = db.set("s", "n", i) && db.set("s", "t", text);
                // The pipe is written after both sets return true, so a number that the parent
                // reads stands for two confirmed writes.
                if (ok && write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
        }
        // Without this the parent would hold a write end itself, and the read loop below would
        // never reach the end of the pipe.
        close(fds[1]);
        usleep(useconds_t(std::uniform_int_distribution<int>(5000, 60000)(rng)));
        kill(pid, SIGKILL);
        // Waits until the writer is gone, so that it no longer changes the file while the parent
        // checks it.
        waitpid(pid, nullptr, 0);
        double i = 0, lastConfirmed = -1;
        while (read(fds[0], &i, sizeof i) == sizeof i)
            lastConfirmed = i;
        close(fds[0]);

        KeyValueStore db(path);
        ASSERT_FALSE(db.movedAsideTo().has_value()) << "round " << round;
        auto n = db.get("s", "n");
        // A kill before the first confirmed write may leave no number at all, which is no loss.
        if (lastConfirmed < 0 && !std::holds_alternative<double>(n)) continue;
        ASSERT_TRUE(std::holds_alternative<double>(n)) << "round " << round;
        double stored = std::get<double>(n);
        EXPECT_EQ(stored, double(long(stored)));
        EXPECT_GE(stored, lastConfirmed) << "a confirmed write was lost";
        auto t = db.get("s", "t");
        if (lastConfirmed < 0 && !std::holds_alternative<std::string>(t)) continue;
        ASSERT_TRUE(std::holds_alternative<std::string>(t)) << "round " << round;
        const std::string& text = std::get<std::string>(t);
        ASSERT_EQ(text.rfind("v", 0), 0u) << text;
        long tn = std::stol(text.substr(1));
        // Turning the parsed number back into text exposes stray characters: stol reads 12x as 12,
        // which does not match.
        EXPECT_EQ(text.substr(1), std::to_string(tn)) << "a torn text";
        EXPECT_GE(tn, long(lastConfirmed)) << "a confirmed text was lost";
        EXPECT_LE(tn, long(stored));
        // The next child starts one above the stored number, 42 after 41, so values rise over the
        // rounds and a stale one stands out.
        confirmedFloor = stored;
    }
}
