// The real app, headless, opened on a tracing module (the first-scene default of the tracing
// scene, c02): an input file traces its strokes along their own curves; the store then holds the
// module complete with a drawing on this stage, and the next launch opens it in its replay
// state, where the play button redraws the drawing.
#include "content/models/PlotData.hpp"
#include "content/scenes/GuideDots.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "tests/support/AppProcess.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/PngPixels.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;

constexpr double W = 1024, H = 768; // the desktop window: one stage point an art point
constexpr double FRAME = 1.0 / 60;

json readJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// Each stroke of the module's file as the finger follows it, on the stage.
std::vector<std::vector<Point>> strokePaths(const std::string& key) {
    const auto file = readJson(testsupport::assetsDir() + "/data/cursive/cursive-" + key + ".json");
    const auto guide =
        readJson(testsupport::assetsDir() + "/data/textures.json").at("cv-guide-" + key);
    const double gx = guide.at("x"), gy = guide.at("y");
    std::vector<std::vector<Point>> paths;
    for (const auto& stroke : GuideDots::strokesFromJson(file, key)) {
        auto& path = paths.emplace_back();
        for (const auto& seg : stroke.segments) {
            std::vector<Point> mapped;
            for (const auto& p : seg)
                mapped.push_back({W / 2 + p.x / 2 - gx, H / 2 + p.y / 2 - gy});
            if (mapped.size() == 1) {
                path.push_back(mapped[0]);
                continue;
            }
            const auto samples = GuideDots::samples(mapped);
            for (size_t j = 0; j < samples.size(); j += 15)
                path.push_back(samples[j]);
            path.push_back(samples.back());
        }
    }
    return paths;
}

// Every stroke in turn, over and over from `from` to `to`: whichever stroke is open when its
// turn comes is traced, and the next one opens before its own turn.
std::string traceScript(const std::vector<std::vector<Point>>& paths, double from, double to) {
    std::ostringstream out;
    out.precision(6);
    double t = from;
    while (t < to) {
        for (const auto& path : paths) {
            for (size_t i = 0; i < path.size(); ++i, t += FRAME)
                out << std::fixed << t << (i == 0 ? " down " : " move ") << path[i].x << " "
                    << path[i].y << "\n";
            out << t << " up " << path.back().x << " " << path.back().y << "\n";
            t += 1.6; // the pop-outs, the next stroke's wait and its input opening: 1.3 s
        }
        out << t << " shot trace-" << int(t) << "\n";
    }
    return out.str();
}

TEST(TracingEndToEnd, ATracedModuleIsStoredAndReplaysOnTheNextLaunch) {
    PlotData::registerStoredClass();
    const std::string dir = testsupport::freshTempDir("e2e-tracing");
    struct Cleanup {
        const std::string& dir;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } cleanup{dir};
    const std::string shots = testsupport::binaryDir() + "/shots/e2e-tracing";
    std::filesystem::create_directories(shots);
    {
        runtime::KeyValueStore db(dir + "/store.db");
        db.set("lang-6", "prefLangKey", std::string("eng"));
    }
    const std::string first = dir + "/first.txt";
    testsupport::writeText(first, traceScript(strokePaths("c02"), 3, 40));
    ASSERT_EQ(testsupport::runApp(dir, {"--scene", "Cursive", "--input", first, "--shots", shots,
                                        "--until", "60", "--draw-shots-only"}),
              0);

    runtime::KeyValueStore db(dir + "/store.db");
    EXPECT_EQ(db.get("mod-22-c02", "complete"), runtime::StoreValue(true));
    auto drawing = runtime::NamedStore("mod-22-c02", &db).getObject<PlotData>("plotData");
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->width, W);
    EXPECT_EQ(drawing->height, H);
    EXPECT_EQ(drawing->coordSpaceFactor, 1);
    ASSERT_GT(drawing->pts.size(), 20u);
    Point firstPt{-1, -1};
    for (size_t i = 0; i + 1 < drawing->pts.size(); i += 2) {
        if (drawing->pts[i].joinMarker) continue;
        const double x = drawing->pts[i].value, y = drawing->pts[i + 1].value;
        EXPECT_TRUE(x >= 0 && x <= W && y >= 0 && y <= H) << x << ", " << y;
        if (firstPt.x < 0) firstPt = {x, y};
    }

    // The next launch: the presentation with the drawing, then the play button; a press on it
    // clears the drawing and draws it again over 6 s after a 0.5 s pause.
    const std::string second = dir + "/second.txt";
    testsupport::writeText(second, "21.5 shot replay-state\n"
                                   "22 tap 512 384\n"
                                   "22.3 shot replay-cleared\n"
                                   "25.5 shot replay-half\n"
                                   "29.5 shot replay-full\n");
    ASSERT_EQ(testsupport::runApp(dir, {"--scene", "Cursive", "--input", second, "--shots", shots,
                                        "--until", "30", "--draw-shots-only"}),
              0);
    const std::string full = shots + "/replay-full.png";
    const std::uint32_t brush = testsupport::rgbInPng(full, int(firstPt.x), int(firstPt.y));
    const int before = testsupport::countRgbInPng(shots + "/replay-state.png", brush);
    const int cleared = testsupport::countRgbInPng(shots + "/replay-cleared.png", brush);
    const int half = testsupport::countRgbInPng(shots + "/replay-half.png", brush);
    const int after = testsupport::countRgbInPng(full, brush);
    EXPECT_GT(before, 1000);
    EXPECT_LT(cleared, before / 20);
    EXPECT_GT(half, cleared);
    EXPECT_LT(half, after);
    EXPECT_NEAR(after, before, before / 50);
}

} // namespace
