/*
 * Checks a traced drawing as a list of points: how it is recorded, replayed as dots and strokes,
 * saved as bytes and turned into a mesh. Entries go in pairs, either the two coordinates of a
 * point or a marker that joins the next point to the one before. plot() walks the pairs and calls
 * the two stamp functions, either in one go or in steps, with a cursor kept in the drawing between
 * calls. plotToMesh and staticVersion show the same order of stamps as quads.
 */
#include "content/models/PlotData.hpp"

#include "platform/display/MeshBatch.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "tests/support/PackStage.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// What a drawing stamps, in order: "dot x,y" and "stroke x,y>x,y".
struct Stamps {
    std::vector<std::string> log;
    // The returned function holds a pointer to this object, so the Stamps must outlive the plot
    // call and stay where it is. It adds to the log, which keeps the calls in order.
    PlotData::DotStamp dot() {
        return [this](double x, double y) { log.push_back("dot " + xy(x, y)); };
    }
    PlotData::StrokeStamp stroke() {
        return [this](double fx, double fy, double tx, double ty) {
            log.push_back("stroke " + xy(fx, fy) + ">" + xy(tx, ty));
        };
    }
    static std::string xy(double x, double y) {
        char buf[64];
        // %g drops trailing zeros, so 20.0 is logged as 20 and the expected texts stay short.
        std::snprintf(buf, sizeof buf, "%g,%g", x, y);
        return buf;
    }
};

// x0, y0, "-", "-", x1, y1
PlotData twoJoinedPoints() {
    PlotData d;
    d.addPoint(10, 20, false);
    d.addPoint(30, 40, true);
    return d;
}

} // namespace

TEST(PlotData, AddPointPutsTheJoinMarkerBeforeThePoint) {
    PlotData d = twoJoinedPoints();
    d.addPoint(5, 6, false);
    using E = PlotData::Entry;
    // The join turns into two marker entries ahead of 30,40. The unjoined 5,6 gets none and so
    // begins a new mark.
    std::vector<E> want = {{10}, {20}, {0, true}, {0, true}, {30}, {40}, {5}, {6}};
    EXPECT_EQ(d.pts, want);
    d.clear();
    EXPECT_TRUE(d.pts.empty());
}

TEST(PlotData, DrawsDotsAndStrokesAtOnce) {
    Stamps s;
    PlotData empty;
    // An empty drawing is finished at once, so the answer is true although nothing was stamped.
    EXPECT_TRUE(empty.plot(s.dot(), s.stroke()));
    EXPECT_TRUE(s.log.empty());

    PlotData one;
    one.addPoint(3, 4, false);
    EXPECT_TRUE(one.plot(s.dot(), s.stroke()));
    EXPECT_EQ(s.log, std::vector<std::string>{"dot 3,4"});

    s.log.clear();
    PlotData d = twoJoinedPoints();
    d.addPoint(1, 1, false); // a new mark: a dot alone
    // Coordinates are multiplied by the scale before stamping: 10,20 becomes 20,40. A joined point
    // gives its stroke first and its dot second, so the dot lies over the stroke's end.
    EXPECT_TRUE(d.plot(s.dot(), s.stroke(), 2));
    EXPECT_EQ(s.log, (std::vector<std::string>{"dot 20,40", "stroke 20,40>60,80", "dot 60,80",
                                               "dot 2,2"}));
}

TEST(PlotData, StepModeHandlesThePairsStartingWithinTheStepAndCarriesTheCursor) {
    struct Case {
        int steps;
        std::vector<bool> answers; // one per call until the drawing is done
    };
    // The six entries are three pairs. With 1 step the first call stamps 10,20, the second reads
    // only the marker and the third stamps the stroke and 30,40. Steps do not count pairs: 3 still
    // takes two calls, and 4 takes one.
    for (const Case& c : {Case{1, {false, false, true}}, Case{2, {false, true}},
                          Case{3, {false, true}}, Case{4, {true}}, Case{5, {true}}}) {
        Stamps s;
        PlotData d = twoJoinedPoints();
        std::vector<bool> answers;
        // Only the first call rewinds the cursor. Rewinding on later calls would stamp the first
        // point over and over.
        for (size_t call = 0; call < c.answers.size(); ++call)
            answers.push_back(d.plot(s.dot(), s.stroke(), 1, call == 0, c.steps));
        EXPECT_EQ(answers, c.answers) << "steps " << c.steps;
        // A marker at the end of one call still joins the first point of the next.
        EXPECT_EQ(s.log, (std::vector<std::string>{"dot 10,20", "stroke 10,20>30,40", "dot 30,40"}))
            << "steps " << c.steps;
    }
}

TEST(PlotData, ZeroStepsDrawNothingAndResetStartsAgain) {
    Stamps s;
    PlotData d = twoJoinedPoints();
    // False means not finished: the cursor was rewound but no pair was handled.
    EXPECT_FALSE(d.plot(s.dot(), s.stroke(), 1, true, 0));
    EXPECT_TRUE(s.log.empty());
    // Without further arguments plot() rewinds and draws everything, so three more stamps are
    // logged each time it is called this way.
    EXPECT_TRUE(d.plot(s.dot(), s.stroke()));
    EXPECT_TRUE(d.plot(s.dot(), s.stroke(), 1, false, 1)); // already at the end: nothing more
    EXPECT_EQ(s.log.size(), 3u);
    EXPECT_TRUE(d.plot(s.dot(), s.stroke()));
    EXPECT_EQ(s.log.size(), 6u);
}

TEST(PlotData, RoundTripThroughTheStoreKeepsEveryField) {
    PlotData::registerStoredClass();
    auto d = PlotData::plotDataWithProps(12.5, 1.75, 1024, 768, 0.8125);
    // 0.1, a third and pi have no exact binary form. The exact comparison below holds only if the
    // doubles are stored whole and not as rounded text.
    d->addPoint(0.1, 1.0 / 3, false);
    d->addPoint(-2.5, 1e6, true);
    d->addPoint(std::numbers::pi, 767.999, false);
    const std::string path = testsupport::freshTempDir("plotdata") + "/store.db";
    {
        // Closed at the end of this block, so the drawing read afterwards comes from the file.
        runtime::KeyValueStore db(path);
        ASSERT_TRUE(db.set("mod-22-c00", "plotData", runtime::StoredObjectPtr(d)));
    }
    runtime::KeyValueStore db(path);
    auto back = runtime::NamedStore("mod-22-c00", &db).getObject<PlotData>("plotData");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->strokeRadius, 12.5);
    EXPECT_EQ(back->coordSpaceFactor, 1.75);
    EXPECT_EQ(back->width, 1024);
    EXPECT_EQ(back->height, 768);
    EXPECT_EQ(back->guideToCharScale, 0.8125);
    EXPECT_EQ(back->pts, d->pts);
}

TEST(PlotData, DamagedBytesAreRefused) {
    const PlotData good = twoJoinedPoints();
    const std::string bytes = good.toBytes();
    // Builds a record that is well formed apart from its points, so a refusal is due to the points
    // and not to a wrong length or count.
    auto withPts = [&](std::vector<PlotData::Entry> pts) {
        PlotData d = good;
        d.pts = std::move(pts);
        return d.toBytes();
    };
    // Takes a pointer to a member, so one helper can spoil whichever of the double fields is
    // named.
    auto withField = [&](double PlotData::*field, double v) {
        PlotData d = good;
        d.*field = v;
        return d.toBytes();
    };
    const PlotData::Entry marker{0, true};
    const double nan = std::nan("");
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut short", bytes.substr(0, bytes.size() - 1)},
        {"cut in the header", bytes.substr(0, 20)},
        {"too long", bytes + "x"},
        {"not a drawing", "PLOX" + bytes.substr(4)},
        {"another version", bytes.substr(0, 4) + char(2) + bytes.substr(5)},
        {"marker at the end", withPts({{1}, {2}, marker, marker})},
        {"marker first", withPts({marker, marker, {1}, {2}})},
        {"two markers in a row", withPts({{1}, {2}, marker, marker, marker, marker, {3}, {4}})},
        {"odd length", withPts({{1}, {2}, {3}})},
        {"a coordinate not a number", withPts({{1}, {nan}})},
        {"an infinite coordinate", withPts({{INFINITY}, {1}})},
        {"a field not a number", withField(&PlotData::width, nan)},
        {"an infinite field", withField(&PlotData::coordSpaceFactor, -INFINITY)},
    };
    for (const Case& c : cases)
        EXPECT_THROW(PlotData::fromBytes(c.bytes), std::runtime_error) << c.what;
    // An unknown pair tag: the tag of the second pair (the marker) is changed.
    std::string badTag = bytes;
    // A record is 5 bytes of mark and version, five doubles, an 8-byte count, and then for each
    // pair a tag byte and 16 bytes. The first tag is at 5 + 40 + 8 = 53 and the second at 53 + 17
    // = 70.
    badTag[5 + 5 * 8 + 8 + 1 + 16] = '?';
    EXPECT_THROW(PlotData::fromBytes(badTag), std::runtime_error);
    // A count of pairs far past the record's end is refused before anything is reserved.
    std::string hugeCount = bytes;
    // The count fills bytes 45 to 52, and this changes the last of them.
    hugeCount[5 + 5 * 8 + 7] = char(0x7F);
    EXPECT_THROW(PlotData::fromBytes(hugeCount), std::runtime_error);

    // The untouched bytes still load, so the refusals above come from the changes made. A drawing
    // without points is a valid record as well.
    EXPECT_EQ(PlotData::fromBytes(bytes)->pts, good.pts);
    EXPECT_TRUE(PlotData::fromBytes(PlotData().toBytes())->pts.empty());
}

TEST(PlotData, StampsIntoAMeshWithStrokesSpanningTheGap) {
    display::Quad dot(2, 2);
    dot.setPivot(1, 1);
    display::Quad stroke(10, 20); // registration point at the middle of its left end
    stroke.setPivot(0, 10);
    struct Case {
        double toX, toY;
        display::Rectangle bounds;
    };
    // The dots reach 1 past either end, so a stroke from 0 to 100 spans -1 to 101, a width of 102.
    // The stroke art is 20 thick around its pivot, which gives -10 to 10 across.
    const Case cases[] = {
        {100, 0, {-1, -10, 102, 20}}, // across: stretched ten times
        {0, 50, {-10, -1, 20, 52}},   // down: turned a quarter clockwise, five times
    };
    for (const Case& c : cases) {
        PlotData d;
        d.addPoint(0, 0, false);
        // Halved here because the mesh is plotted at scale 2: 50 becomes 100, and with a stroke
        // length of 10 that means stretching ten times.
        d.addPoint(c.toX / 2, c.toY / 2, true);
        display::MeshBatch mesh;
        EXPECT_TRUE(d.plotToMesh(mesh, dot, stroke, 10, 2));
        EXPECT_EQ(mesh.numQuads(), 3);
        display::Rectangle b = mesh.localBounds();
        EXPECT_NEAR(b.x, c.bounds.x, 1e-4);
        EXPECT_NEAR(b.y, c.bounds.y, 1e-4);
        EXPECT_NEAR(b.width, c.bounds.width, 1e-4);
        EXPECT_NEAR(b.height, c.bounds.height, 1e-4);
    }
}

TEST(PlotData, StampsStepByStepIntoTheSameMesh) {
    display::Quad dot(2, 2), stroke(10, 2);
    PlotData d = twoJoinedPoints();
    display::MeshBatch mesh;
    EXPECT_FALSE(d.plotToMesh(mesh, dot, stroke, 10, 1, true, 1));
    EXPECT_EQ(mesh.numQuads(), 1);
    // This step reads only the marker, so no quad is added. The stroke and second dot follow in
    // the next call, which is why the mesh goes from 1 to 3.
    EXPECT_FALSE(d.plotToMesh(mesh, dot, stroke, 10, 1, false, 1));
    EXPECT_EQ(mesh.numQuads(), 1);
    EXPECT_TRUE(d.plotToMesh(mesh, dot, stroke, 10, 1, false, 1));
    EXPECT_EQ(mesh.numQuads(), 3);
}

// The pack's brush art: a dot 60 points across, a stroke 8 x 60 hung from the middle of its
// left end by its record.
TEST(PlotData, StaticVersionIsTheWholeDrawingPivotedOnTheCaptureStageCentre) {
    // Has to come before the PackStage is made, as that supplies the layout records.
    EXPECT_THROW(PlotData().staticVersion(nullptr), std::runtime_error) << "no layout records yet";
    testsupport::PackStage pack;
    auto d = PlotData::plotDataWithProps(15, 1, 1023, 768, 0.5);
    d->addPoint(100, 100, false);
    d->addPoint(200, 100, true);
    // At scale 0.5 the points land at 50,50 and 100,50. With a dot 15 across, the bounds run from
    // 42.5 to 107.5, which is 65 wide.
    auto mesh = d->staticVersion(nullptr, 0xF27575, 0.5);
    // The brush dot is 2 x 15 points across at capture, here at half size: 15 points.
    EXPECT_EQ(mesh->numQuads(), 3);
    EXPECT_FALSE(mesh->touchable());
    // 1023 x 0.5 / 2 is 255.75. The odd width is what makes the rounding visible; the height gives
    // 192 exactly.
    EXPECT_EQ(mesh->pivotX(), 256); // 255.75 to the nearest whole point
    EXPECT_EQ(mesh->pivotY(), 192);
    display::Rectangle b = mesh->localBounds();
    EXPECT_NEAR(b.x, 50 - 7.5, 1e-4);
    EXPECT_NEAR(b.y, 50 - 7.5, 1e-4);
    EXPECT_NEAR(b.width, 50 + 15, 1e-4);
    EXPECT_NEAR(b.height, 15, 1e-4);

    // Placed at the stage centre, the capture stage's centre lies there: the stroke runs
    // from x 306 to 356 at y 242, in the brush colour.
    mesh->setPosition(512, 384);
    pack.stage().addChild(mesh);
    pack.shot("plot-static-version");
    for (double x : {307.0, 331.0, 355.0})
        EXPECT_TRUE(testsupport::colorsNear(pack.screen->rgbAtPoint(x, 242), 0xF27575)) << x;
    // The stroke is 15 thick, so it ends 7.5 above its middle line; 9 above lies just outside and
    // must not show the brush colour.
    EXPECT_FALSE(testsupport::colorsNear(pack.screen->rgbAtPoint(331, 242 - 9), 0xF27575));
}
