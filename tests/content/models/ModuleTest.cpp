/*
 * Checks how modules keep their completion flag and their drawing in the key-value store. Each
 * test works on a fresh data folder, changes modules through their setters and then looks at the
 * result twice over: in the module itself, and in the store reopened from its path or through a
 * second module with the same key. A module's store is named "mod-22-" plus its key, and the
 * fixture's stage of 1024 by 768 at factor 1 is what stored drawings are compared with.
 */
#include "content/models/Module.hpp"
#include "content/models/ClozeModule.hpp"
#include "content/models/CursiveModule.hpp"

#include "app/core/Scaler.hpp"
#include "tests/support/DataFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using runtime::KeyValueStore;
using runtime::StoreValue;

namespace {

// prefix and a number, built without the temporary that upsets -Wrestrict.
std::string numbered(const char* prefix, int n) {
    return std::string(prefix).append(std::to_string(n));
}

class ModuleStore : public testing::Test {
protected:
    void SetUp() override {
        // Tests reuse keys: "m00" is stored as complete in one test and expected to have no fields
        // in the next, so leftovers from an earlier test would make the later one fail.
        testsupport::useFreshDataFolder("module");
        PlotData::registerStoredClass();
        Scaler::stageW = 1024;
        Scaler::stageH = 768;
        Scaler::defaultCoordSpaceFactor = 1;
    }
    // The store as the next launch would read it.
    static StoreValue stored(const std::string& store, const std::string& field) {
        // Opens a second store object on the same path, so the answer comes from what was written
        // there and not from the module under test or the shared store object.
        KeyValueStore db(KeyValueStore::ref().path());
        return db.get(store, field);
    }
    static std::vector<std::string> storedFields(const std::string& store) {
        KeyValueStore db(KeyValueStore::ref().path());
        return db.fields(store);
    }
    // Two points make six entries in pts, the count the stage test expects back after a reload.
    static std::shared_ptr<PlotData> drawingOn(double w, double h, double factor) {
        auto d = PlotData::plotDataWithProps(10, factor, w, h, 0.5);
        d->addPoint(100, 100, false);
        d->addPoint(200, 150, true);
        return d;
    }
};

} // namespace

TEST_F(ModuleStore, OnlyABooleanCountsAsStoredCompletion) {
    // Only the boolean true reads as complete. The text "true" and the number 1.0 do not convert,
    // and an empty value counts as not complete.
    const std::pair<StoreValue, bool> cases[] = {
        {true, true},
        {false, false},
        {std::string("true"), false},
        {1.0, false},
        {std::monostate{}, false},
    };
    int n = 0;
    for (const auto& [value, want] : cases) {
        const std::string key = numbered("m0", n++);
        KeyValueStore::ref().set("mod-22-" + key, "complete", value);
        EXPECT_EQ(Module(key, nullptr).complete(), want) << key;
    }
    EXPECT_FALSE(Module("m99", nullptr).complete()); // nothing stored
    EXPECT_TRUE(storedFields("mod-22-m99").empty()); // reading writes nothing
}

TEST_F(ModuleStore, CompletionIsWrittenThroughOnChangeOnly) {
    Module m("m00", nullptr);
    // The flag is false from the start, so this call changes nothing and must leave the store
    // without a single field.
    m.setComplete(false);
    EXPECT_TRUE(storedFields("mod-22-m00").empty());
    m.setComplete(true);
    EXPECT_EQ(stored("mod-22-m00", "complete"), StoreValue(true));
    EXPECT_TRUE(Module("m00", nullptr).complete());
}

TEST_F(ModuleStore, ResetEmptiesThePlainStoreAndLeavesTheTracingStoreOnlyTheEmptyDrawing) {
    ClozeModule word("z00", nullptr, false, "c15");
    word.setComplete(true);
    CursiveModule letter("c00", nullptr);
    letter.setComplete(true);
    letter.setPlotData(drawingOn(1024, 768, 1));
    word.clearPersistantData();
    letter.clearPersistantData();
    EXPECT_FALSE(word.complete());
    EXPECT_FALSE(letter.complete());
    EXPECT_FALSE(letter.plotData());
    EXPECT_TRUE(storedFields("mod-22-z00").empty());
    // The field name stays in the tracing module's store although its value is empty, whereas the
    // plain module's store has no fields left. That is why both the field list and the value are
    // checked.
    EXPECT_EQ(storedFields("mod-22-c00"), std::vector<std::string>{"plotData"});
    EXPECT_EQ(stored("mod-22-c00", "plotData"), StoreValue(std::monostate{}));
}

TEST_F(ModuleStore, IncompleteTracingModuleStoresTheEmptyDrawingEveryTime) {
    CursiveModule letter("c01", nullptr);
    // The flag does not change here, so "complete" is not written, yet the empty drawing is. A
    // plain module stores nothing on the same call.
    letter.setComplete(false);
    EXPECT_EQ(storedFields("mod-22-c01"), std::vector<std::string>{"plotData"});
    letter.setComplete(true);
    letter.setPlotData(drawingOn(1024, 768, 1));
    letter.setComplete(false);
    EXPECT_FALSE(letter.plotData());
    EXPECT_EQ(stored("mod-22-c01", "complete"), StoreValue(false));
    EXPECT_EQ(stored("mod-22-c01", "plotData"), StoreValue(std::monostate{}));
}

TEST_F(ModuleStore, StoredDrawingIsCheckedAgainstTheStage) {
    struct Case {
        double dw, dh, dFactor;
        bool accepted;
    };
    // The size may be off by less than a tenth of a point and the factor by less than a half: 0.05
    // and 0.099 pass where 0.1 fails, and 0.49 passes where 0.5 fails, in either direction.
    const Case cases[] = {
        {0, 0, 0, true},     {-0.05, 0, 0, true}, {-0.1, 0, 0, false}, {0.1, 0, 0, false},
        {0, 0.099, 0, true}, {0, -0.1, 0, false}, {0, 0, 0.49, true},  {0, 0, -0.49, true},
        {0, 0, 0.5, false},  {0, 0, -0.5, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string key = numbered("c", 10 + n++);
        {
            // The first module is gone before the second is built, so the second can know the
            // drawing only from the store. Keys run from c10 to c19, one for each case.
            CursiveModule made(key, nullptr);
            made.setComplete(true);
            made.setPlotData(drawingOn(1024 + c.dw, 768 + c.dh, 1 + c.dFactor));
        }
        CursiveModule next(key, nullptr);
        EXPECT_EQ(next.complete(), c.accepted) << key;
        EXPECT_EQ(bool(next.plotData()), c.accepted) << key;
        if (c.accepted) {
            EXPECT_EQ(next.plotData()->pts.size(), 6u);
        } else {
            // For a complete module a refused drawing also takes back the completion, and both
            // changes are written to the store, not just held in memory.
            EXPECT_EQ(stored("mod-22-" + key, "complete"), StoreValue(false)) << key;
            EXPECT_EQ(stored("mod-22-" + key, "plotData"), StoreValue(std::monostate{})) << key;
        }
    }
}

TEST_F(ModuleStore, IncompleteModuleKeepsARejectedDrawingInTheStore) {
    {
        CursiveModule made("d00", nullptr);
        // Completion was never set here, and that makes the difference: the 800 by 600 drawing is
        // refused in memory, but the stored object is left as it was.
        made.setPlotData(drawingOn(800, 600, 1));
    }
    CursiveModule next("d00", nullptr);
    EXPECT_FALSE(next.plotData());
    EXPECT_TRUE(std::holds_alternative<runtime::StoredObjectPtr>(stored("mod-22-d00", "plotData")));
}

TEST_F(ModuleStore, DamagedStoredDrawingSetsTheModuleBackWithAWarning) {
    // Gives the store arbitrary bytes under the class name "PlotData", so that they are read back
    // as a drawing.
    struct RawDrawing : runtime::StoredObject {
        std::string bytes;
        std::string storedClassName() const override { return "PlotData"; }
        std::string toBytes() const override { return bytes; }
    };
    const std::string good = drawingOn(1024, 768, 1)->toBytes();
    // Four kinds of damage: bytes cut short by three, two extra entries with the flag set at the
    // end, a value that is not a number, and bytes that were never a drawing.
    auto endingInAMarker = drawingOn(1024, 768, 1);
    endingInAMarker->pts.insert(endingInAMarker->pts.end(), 2, PlotData::Entry{0, true});
    auto notANumber = drawingOn(1024, 768, 1);
    notANumber->pts[1].value = std::nan("");
    const std::string damaged[] = {good.substr(0, good.size() - 3), endingInAMarker->toBytes(),
                                   notANumber->toBytes(), "\x01\x02garbage"};
    int n = 0;
    for (const std::string& bytes : damaged) {
        const std::string key = numbered("c2", n++);
        auto raw = std::make_shared<RawDrawing>();
        raw->bytes = bytes;
        KeyValueStore::ref().set("mod-22-" + key, "complete", true);
        KeyValueStore::ref().set("mod-22-" + key, "plotData", runtime::StoredObjectPtr(raw));
        // Capture has to start before the module is built, because the stored drawing is read, and
        // the warning given, in the constructor.
        testing::internal::CaptureStderr();
        CursiveModule m(key, nullptr);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(m.complete()) << key;
        EXPECT_FALSE(m.plotData()) << key;
        EXPECT_NE(err.find("damaged drawing"), std::string::npos) << err;
        EXPECT_NE(err.find("mod-22-" + key), std::string::npos) << err;
        EXPECT_EQ(stored("mod-22-" + key, "complete"), StoreValue(false));
    }
}

// A module whose writes fail goes on in the run; the store says so once, naming its store.
TEST_F(ModuleStore, FailedWritesAreReportedOnceNamingTheModule) {
    CursiveModule m("c05", nullptr);
    m.setComplete(true);
    testsupport::failWritesToStore(KeyValueStore::ref().path(), "mod-22-c05");
    testing::internal::CaptureStderr();
    m.setComplete(false);
    m.clearPersistantData();
    m.setComplete(true);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("store \"mod-22-c05\", field \"complete\""), std::string::npos) << err;
    EXPECT_NE(err.find("disk is full"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(m.complete());
    // Still the true written before the failures began. The later false never reached the store,
    // and neither did the second true.
    EXPECT_EQ(stored("mod-22-c05", "complete"), StoreValue(true));
}
