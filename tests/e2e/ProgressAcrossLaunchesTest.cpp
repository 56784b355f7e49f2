// The real app, started headless on a store that holds progress: a drawing made on this
// stage survives the start, one made on another stage sends its module back to incomplete.
#include "content/models/PlotData.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "tests/support/AppProcess.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using runtime::KeyValueStore;
using runtime::StoreValue;
using testsupport::runApp;
using testsupport::startApp;

std::shared_ptr<PlotData> drawingOn(double w, double h) {
    auto d = PlotData::plotDataWithProps(9, 1, w, h, 0.7);
    d->addPoint(400, 300, false);
    d->addPoint(420, 310, true);
    d->addPoint(500, 500, false);
    return d;
}

class Progress : public testing::Test {
protected:
    void SetUp() override {
        PlotData::registerStoredClass();
        dir = testsupport::freshTempDir("e2e-progress");
        KeyValueStore db(dir + "/store.db");
        // The desktop default: a 1024 x 768 window, art board scaled by 1.
        db.set("mod-22-c05", "complete", true);
        db.set("mod-22-c05", "plotData", runtime::StoredObjectPtr(drawingOn(1024, 768)));
        db.set("mod-22-m03", "complete", true);
        db.set("lang-6", "prefLangKey", std::string("hin"));
    }
    StoreValue stored(const std::string& store, const std::string& field) const {
        KeyValueStore db(dir + "/store.db");
        return db.get(store, field);
    }
    std::string dir;
};

} // namespace

TEST_F(Progress, SurvivesStartsOnTheSameStageAndAKill) {
    ASSERT_EQ(runApp(dir, {"--until", "0.3"}), 0);
    pid_t pid = startApp(dir, {}); // runs until closed
    ASSERT_GT(pid, 0);
    usleep(500000); // well past the catalogue's start
    ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the app ended before the kill";
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(runApp(dir, {"--until", "0.3"}), 0);

    EXPECT_EQ(stored("mod-22-c05", "complete"), StoreValue(true));
    auto drawing = std::dynamic_pointer_cast<PlotData>(
        std::get<runtime::StoredObjectPtr>(stored("mod-22-c05", "plotData")));
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->pts, drawingOn(1024, 768)->pts);
    EXPECT_EQ(stored("mod-22-m03", "complete"), StoreValue(true));
    EXPECT_EQ(stored("lang-6", "prefLangKey"), StoreValue(std::string("hin")));
}

TEST_F(Progress, ADrawingFromAnotherStageSendsItsModuleBack) {
    ASSERT_EQ(runApp(dir, {"--window", "800x600", "--until", "0.3"}), 0);
    EXPECT_EQ(stored("mod-22-c05", "complete"), StoreValue(false));
    EXPECT_EQ(stored("mod-22-c05", "plotData"), StoreValue(std::monostate{}));
    EXPECT_EQ(stored("mod-22-m03", "complete"), StoreValue(true)); // no drawing to check
}
