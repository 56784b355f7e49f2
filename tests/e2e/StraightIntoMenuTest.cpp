// The real app started straight into the module menu: the boot opens the consonants' first
// page whatever the progress, and a swipe turns to the next page, which has its way back. A
// letter opened there and traced to the end comes back as the drawing in its slot, and the
// page, then finished, turns to the next by itself.
#include "content/models/PlotData.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "tests/support/AppProcess.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/MenuPack.hpp"
#include "tests/support/PngPixels.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;
using testsupport::runApp;

constexpr std::uint32_t ARROW_FACE = 0x3D9BFF;
constexpr std::uint32_t CONSONANT_BRUSH = 0x0FDBD5;

json readJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// The input lines that trace a letter's strokes as its stroke file draws them, stroke i from
// starts[i], one touch a frame. The guide stands at the centre of the 1024 x 768 desktop at one
// stage point an art point, so a stroke point (x, y) lands at 512 + x / 2 - guide x.
std::string traceLines(const std::string& modKey, const std::vector<double>& starts) {
    const std::string assets = testsupport::assetsDir();
    const json strokes = readJson(assets + "/data/cursive/cursive-" + modKey + ".json")["strokes"];
    const json guide = readJson(assets + "/data/textures.json")["cv-guide-" + modKey];
    const double gx = guide["x"], gy = guide["y"];
    auto bezier = [](json seg, double t) {
        if (seg.size() == 2) seg = json::array({seg[0], seg[0], seg[1], seg[1]});
        const double u = 1 - t, w[] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
        double x = 0, y = 0;
        for (int k = 0; k < 4; ++k)
            x += w[k] * double(seg[k][0]), y += w[k] * double(seg[k][1]);
        return std::pair{x, y};
    };
    std::ostringstream out;
    for (size_t i = 0; i < starts.size() && i < strokes.size(); ++i) {
        double t = starts[i];
        std::vector<std::pair<double, double>> pts;
        for (const auto& seg : strokes[i]["segments"])
            for (int j = 0; j <= 30; ++j)
                pts.push_back(bezier(seg, j / 30.0));
        for (size_t j = 0; j < pts.size(); ++j, t += 1.0 / 60)
            out << t << (j == 0 ? " down " : " move ") << 512 + pts[j].first / 2 - gx << " "
                << 384 + pts[j].second / 2 - gy << "\n";
        out << t << " up " << 512 + pts.back().first / 2 - gx << " "
            << 384 + pts.back().second / 2 - gy << "\n";
    }
    return out.str();
}

std::shared_ptr<PlotData> drawingOnTheDesktop() {
    auto d = PlotData::plotDataWithProps(12, 1, 1024, 768, 0.5);
    d->addPoint(400, 300, false);
    d->addPoint(600, 450, true);
    return d;
}

class StraightIntoMenu : public testing::Test {
protected:
    void SetUp() override {
        PlotData::registerStoredClass();
        dataDir = testsupport::freshTempDir("e2e-menu");
        shots = testsupport::binaryDir() + "/shots/e2e-menu";
        std::filesystem::create_directories(shots);
    }
    std::string script(const std::string& name, const std::string& text) {
        std::string path = dataDir + "/" + name + ".txt";
        testsupport::writeText(path, text);
        return path;
    }
    int run(const std::string& input, double until) {
        return runApp(dataDir, {"--assets", testsupport::MenuPack::assetsDir(), "--scene",
                                "CursiveMenu", "--input", input, "--shots", shots, "--until",
                                std::to_string(until), "--draw-shots-only"});
    }
    std::string shot(const std::string& name) const { return shots + "/" + name + ".png"; }
    std::string dataDir, shots;
};

} // namespace

TEST_F(StraightIntoMenu, OpensTheConsonantsFirstPageAndASwipeTurnsIt) {
    {
        // The start ignores progress: the first incomplete consonant lies on the second page.
        runtime::KeyValueStore db(dataDir + "/store.db");
        for (const char* store : {"mod-22-c10", "mod-22-c11", "mod-22-c12"})
            db.set(store, "complete", true);
    }
    // Desktop window: one stage point an art point, corner buttons 33 points in.
    auto input = script("swipe", "3.0 shot first\n"
                                 "3.5 down 800 600\n3.6 move 600 600\n3.7 up 400 600\n"
                                 "4.0 shot mid-turn\n"
                                 "6.0 shot second\n");
    ASSERT_EQ(run(input, 6.5), 0);
    // The previous-page arrow's face: absent on the first page, there on the second.
    EXPECT_NE(testsupport::rgbInPng(shot("first"), 19, 384), ARROW_FACE);
    EXPECT_EQ(testsupport::rgbInPng(shot("first"), 1024 - 19, 384), ARROW_FACE);
    EXPECT_EQ(testsupport::rgbInPng(shot("second"), 19, 384), ARROW_FACE);
    EXPECT_EQ(testsupport::rgbInPng(shot("second"), 1024 - 19, 384), ARROW_FACE);
    // The back button stays in place through the turn.
    EXPECT_EQ(testsupport::rgbInPng(shot("mid-turn"), 19, 33), ARROW_FACE);
}

TEST_F(StraightIntoMenu, ATracedLetterComesBackAsItsDrawingAndTheFinishedPageTurns) {
    {
        // The letter's neighbours on the first page are done; the next undone one is on page 2.
        runtime::KeyValueStore db(dataDir + "/store.db");
        for (const char* store : {"mod-22-c11", "mod-22-c12"}) {
            db.set(store, "complete", true);
            db.set(store, "plotData", runtime::StoredObjectPtr(drawingOnTheDesktop()));
        }
    }
    // The intro opens the first stroke's input at about 12.3 s; each later stroke's about 1.3 s
    // after the one before is finished. The outro ends in the menu at about 36.2 s.
    auto input = script("trace", "2.5 tap 170 600\n" + traceLines("c10", {13, 16.5, 20, 23.5}) +
                                     "37.5 shot back\n39.5 shot turned\n");
    ASSERT_EQ(run(input, 40), 0);

    runtime::KeyValueStore db(dataDir + "/store.db");
    EXPECT_EQ(db.get("mod-22-c10", "complete"), runtime::StoreValue(true));
    auto drawing = std::dynamic_pointer_cast<PlotData>(
        std::get<runtime::StoredObjectPtr>(db.get("mod-22-c10", "plotData")));
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->width, 1024);
    EXPECT_EQ(drawing->height, 768);
    EXPECT_GT(drawing->pts.size(), 100u);
    // The drawing stands in the first column in the brush colour, where the letter stood.
    EXPECT_GT(testsupport::countRgbInPng(shot("back"), CONSONANT_BRUSH, 60, 380, 280, 560), 2000);
    EXPECT_EQ(testsupport::countRgbInPng(shot("back"), CONSONANT_BRUSH, 300, 200, 724, 380), 0);
    EXPECT_NE(testsupport::rgbInPng(shot("back"), 19, 384), ARROW_FACE);
    // Two seconds after arriving the finished page has turned to the next.
    EXPECT_EQ(testsupport::rgbInPng(shot("turned"), 19, 384), ARROW_FACE);
    EXPECT_EQ(testsupport::countRgbInPng(shot("turned"), CONSONANT_BRUSH, 60, 380, 280, 560), 0);
}
