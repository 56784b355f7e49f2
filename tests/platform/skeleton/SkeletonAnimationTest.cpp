/*
 * Each test draws a skeleton in software onto a 200 x 200 stage and checks single pixels, bounds,
 * touches or lifetime against positions worked out by hand from the bone document. The fixture
 * paints a small atlas, hands it to the animation through a lookup that records each request, and
 * puts the animation on the stage. Time reaches it only once it is added to the main Juggler. So a
 * test that expects motion must set an animation on the state, add the object to the clock,
 * advance the clock and then draw, in that order before reading pixels.
 */
#include "platform/skeleton/SkeletonAnimation.hpp"

#include "platform/display/Engine.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextureAtlas.hpp"
#include "tests/platform/skeleton/SkeletonFixtures.hpp"
#include "tests/support/SoftwareScreen.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

using namespace skeleton;
using display::Juggler;
using nlohmann::json;
using testsupport::colorsNear;
using testsupport::hexColor;
using testsupport::SoftwareScreen;

namespace {

constexpr std::uint32_t BACKGROUND = 0x202020;
constexpr std::uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, YELLOW = 0xFFFF00;
constexpr std::uint32_t MAGENTA = 0xFF00FF, CYAN = 0x00FFFF, WHITE = 0xFFFFFF, ORANGE = 0xFF8000;

// One sheet of swatches: five 8 x 8 colours in a row (a gap before white) and "quads", a 16 x 16
// square with a different colour in each quarter, so a flipped or twisted quad shows.
std::shared_ptr<display::TextureAtlas> swatchAtlas() {
    const int w = 64, h = 16;
    // Pixels start fully transparent, so the parts of the sheet that neither loop paints stay
    // empty.
    std::vector<std::uint32_t> px(w * h, 0);
    const std::uint32_t row[7] = {RED, GREEN, BLUE, YELLOW, 0, 0, WHITE};
    // x / 8 picks the swatch: x = 20 gives index 2, blue. Columns 32 to 47 are skipped because the
    // second loop paints them over the full 16 rows.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 56; ++x)
            if (x < 32 || x >= 48) px[y * w + x] = 0xFF000000 | row[x / 8];
    for (int y = 0; y < 16; ++y)
        for (int x = 32; x < 48; ++x) {
            const std::uint32_t q[4] = {MAGENTA, CYAN, WHITE, ORANGE};
            // The index counts quarters row by row: x = 41, y = 3 gives 0 * 2 + 1, cyan at the top
            // right, and x = 35, y = 9 gives 2, white at the bottom left.
            px[y * w + x] = 0xFF000000 | q[(y >= 8) * 2 + (x >= 40)];
        }
    auto atlas =
        std::make_shared<display::TextureAtlas>(display::Texture::fromPixels(px.data(), w, h));
    const char* names[] = {"red", "green", "blue", "yellow"};
    for (int i = 0; i < 4; ++i)
        atlas->addRegion(names[i], {8.0 * i, 0, 8, 8});
    atlas->addRegion("white", {48, 0, 8, 8});
    atlas->addRegion("quads", {32, 0, 16, 16});
    // Green trimmed out of a 16 x 16 picture whose border was empty.
    atlas->addRegion("trim", {8, 0, 8, 8}, display::Rectangle{-4, -4, 16, 16});
    return atlas;
}

// A stick figure with its hips at (100, 150): legs down, a blue torso, a yellow head and an
// arm of three bones pointing right, ending in the "quads" hand. "wave" raises the upper arm
// (-90) and bends the forearm back level (+90) over one second.
json figureDoc() {
    // Children add their offsets to the parent's: the arm starts at 100 + 15, 150 - 40 - 25 =
    // (115, 85), the forearm at (145, 85) and the hand at (169, 85). Positive angles turn
    // clockwise on screen because y grows downwards, so 90 points a leg down and -90 raises the
    // arm. The pixel and bounds checks below rest on these numbers, so moving a bone means working
    // them out again.
    return R"({
      "bones": [
        {"name": "root", "x": 100, "y": 150},
        {"name": "torso", "parent": "root", "y": -40},
        {"name": "head", "parent": "torso", "y": -45},
        {"name": "arm", "parent": "torso", "x": 15, "y": -25},
        {"name": "forearm", "parent": "arm", "x": 30},
        {"name": "hand", "parent": "forearm", "x": 24},
        {"name": "legL", "parent": "root", "x": -8, "rotation": 90},
        {"name": "legR", "parent": "root", "x": 8, "rotation": 90}
      ],
      "slots": [
        {"name": "legL", "bone": "legL", "attachment": "leg"},
        {"name": "legR", "bone": "legR", "attachment": "leg"},
        {"name": "torso", "bone": "torso", "attachment": "torso"},
        {"name": "head", "bone": "head", "attachment": "head"},
        {"name": "arm", "bone": "arm", "attachment": "arm"},
        {"name": "forearm", "bone": "forearm", "attachment": "forearm"},
        {"name": "hand", "bone": "hand", "attachment": "hand"}
      ],
      "attachments": {
        "legL": {"leg": {"texture": "green", "x": 20, "width": 40, "height": 10}},
        "legR": {"leg": {"texture": "green", "x": 20, "width": 40, "height": 10}},
        "torso": {"torso": {"texture": "blue", "width": 30, "height": 60}},
        "head": {"head": {"texture": "yellow", "width": 24, "height": 24}},
        "arm": {"arm": {"texture": "red", "x": 15, "width": 30, "height": 8}},
        "forearm": {"forearm": {"texture": "red", "x": 12, "width": 24, "height": 6}},
        "hand": {"hand": {"texture": "quads", "x": 6, "width": 12, "height": 12}}
      },
      "events": {"hit": {}},
      "animations": {
        "wave": {"duration": 1, "bones": {
          "arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": -90}]},
          "forearm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}
        }},
        "beat": {"duration": 1, "events": [{"time": 0.1, "name": "hit"}]}
      }
    })"_json;
}

// Needs a variable or member named screen in scope. The expected colour is made opaque first, and
// the comparison has a tolerance of 3 to absorb rounding in blending. Coordinates are evaluated
// more than once, so pass plain values.
#define EXPECT_RGB(x, y, rgb)                                                                      \
    EXPECT_TRUE(colorsNear(screen.pixelAtPoint(x, y), 0xFF000000 | (rgb), 3))                      \
        << "at (" << (x) << ", " << (y) << ") " << hexColor(screen.pixelAtPoint(x, y))

// Every test gets a new screen, atlas and lookup record, so counts in one test cannot carry over
// from another.
struct SkeletonAnimationTest : ::testing::Test {
    SoftwareScreen screen{200, 200};
    std::shared_ptr<display::TextureAtlas> atlas = swatchAtlas();
    // Atlas name and texture name of each request, in the order they were made; an empty atlas
    // name stands for the skeleton's own atlas.
    std::vector<std::pair<std::string, std::string>> lookups;

    SkeletonAnimationTest() { stage().setColor(BACKGROUND); }
    display::Stage& stage() { return *screen.engine().stage(); }

    // The returned function captures this and must not outlive the fixture. It records the request
    // before answering, so failed lookups count too. Any named atlas yields null, which lets a
    // test provoke the missing texture error.
    TextureLookup lookup() {
        return [this](const std::string& atlasName, const std::string& texture) {
            lookups.emplace_back(atlasName, texture);
            return atlasName.empty() ? atlas->getTexture(texture) : nullptr;
        };
    }
    // The file name matters, as the skeleton's name in error messages comes from it. If the
    // constructor throws, addChild is not reached and the stage stays unchanged. On success the
    // stage shares ownership with the returned pointer.
    std::shared_ptr<SkeletonAnimation> spawn(const json& doc = figureDoc()) {
        auto anim =
            std::make_shared<SkeletonAnimation>(skeletontest::read(doc, "figure.json"), lookup());
        stage().addChild(anim);
        return anim;
    }
    // Keeps the picture for a look when PELMORA_SHOTS names a folder.
    void keep(const std::string& name) {
        if (const char* dir = std::getenv("PELMORA_SHOTS"))
            screen.savePng(std::string(dir) + "/" + name + ".png");
    }
    // Valid only for a skeleton at the origin and unscaled. The hand region is 12 x 12, centred 6
    // past the hand bone at (169, 85), so it covers x 169 to 181 and y 79 to 91, and each sample
    // lies 3 pixels from the centre lines.
    void expectSetupArm() {
        EXPECT_RGB(130, 85, RED);     // upper arm, level
        EXPECT_RGB(172, 82, MAGENTA); // the hand's four quarters, unturned
        EXPECT_RGB(178, 82, CYAN);
        EXPECT_RGB(172, 88, WHITE);
        EXPECT_RGB(178, 88, ORANGE);
    }
};

} // namespace

TEST_F(SkeletonAnimationTest, SetupPoseIsDrawnInOneCallWhereTheBonesPutIt) {
    auto anim = spawn();
    screen.draw();
    keep("skeleton-figure-setup");
    EXPECT_RGB(100, 110, BLUE);  // torso
    EXPECT_RGB(100, 60, YELLOW); // head
    // The leg is 40 x 10 and centred 20 along a bone turned by 90, so it covers x 87 to 97 and y
    // 150 to 190. The other leg starts at x = 103, which leaves the gap sampled at x = 100.
    EXPECT_RGB(92, 185, GREEN);  // a leg turned to point down
    EXPECT_RGB(108, 160, GREEN);
    EXPECT_RGB(100, 175, BACKGROUND); // between the legs
    expectSetupArm();
    EXPECT_EQ(screen.engine().drawCalls(), 1) << "regions of one atlas share a batch";
}

TEST_F(SkeletonAnimationTest, TheClockPosesItAtAKeyAndNothingElseMovesIt) {
    auto anim = spawn();
    anim->state().setAnimation(0, "wave", false);
    // The animation is set but the object is not on the clock yet, so this second must leave both
    // the pose and its track time alone.
    Juggler::main().advanceTime(1);
    screen.draw();
    expectSetupArm(); // not on the clock: it holds the set-up pose

    Juggler::main().add(anim);
    // A count of 0 shows that the skeleton is not treated as one of its own tweens. If this call
    // took it off the clock, the next advance would not reach the raised pose.
    EXPECT_EQ(Juggler::main().removeTweens(anim.get()), 0u) << "stopping its tweens keeps it";
    // The track is still at 0, so one second lands on the key at time 1. The arm then runs from
    // (115, 85) up to (115, 55), and the forearm starts there.
    Juggler::main().advanceTime(1); // the last key
    screen.draw();
    keep("skeleton-figure-wave");
    EXPECT_RGB(130, 85, BACKGROUND);
    EXPECT_RGB(115, 70, RED); // upper arm raised
    EXPECT_RGB(127, 55, RED); // forearm level again, from (115, 55)
    EXPECT_RGB(142, 52, MAGENTA);
    EXPECT_RGB(148, 52, CYAN);
    EXPECT_RGB(142, 58, WHITE);
    EXPECT_RGB(148, 58, ORANGE);

    Juggler::main().remove(anim);
    // Choosing another animation does not by itself change the pose. With the object off the
    // clock, the raised arm must still be there after the advance.
    anim->state().setAnimation(0, "beat", false); // keys no bone: back to the set-up pose
    Juggler::main().advanceTime(0.5);
    screen.draw();
    EXPECT_RGB(115, 70, RED) << "off the clock it keeps its last pose";
}

TEST_F(SkeletonAnimationTest, PositionScaleAndRotationPlaceTheSkeleton) {
    auto anim = spawn();
    anim->setPosition(200, 0);
    anim->setScale(0.5);
    // Scaling comes first, then the turn, then the move. The torso centre (100, 110) becomes (50,
    // 55), turns to (-55, 50) and lands at (145, 50).
    anim->setRotation(std::numbers::pi / 2); // local (x, y) lands at (200 - y / 2, x / 2)
    screen.draw();
    keep("skeleton-figure-turned");
    EXPECT_RGB(145, 50, BLUE);        // torso centre (100, 110)
    EXPECT_RGB(157.5, 65, RED);       // upper arm (130, 85)
    EXPECT_RGB(100, 110, BACKGROUND); // where the torso stood unmoved
    // No texture orientation here: the software renderer draws a quad turned by exactly a right
    // angle as a flipped copy (an Image too); the unturned poses check the hand's quarters.
}

TEST_F(SkeletonAnimationTest, AlphaBlendsAndTheClipCutsDrawingAndTouches) {
    stage().setColor(0x000000);
    auto anim = spawn();
    anim->setAlpha(0.5);
    // The skeleton stands at the stage origin, so the clip's right edge at x = 100 runs down the
    // middle of the torso, which covers x 85 to 115.
    anim->setClipRect(display::Rectangle{0, 0, 100, 200});
    screen.draw();
    // Half of blue 255 over black gives about 128, which is 0x80. Black is used here so the
    // background adds nothing to the sum.
    EXPECT_RGB(90, 110, 0x000080);
    EXPECT_RGB(110, 110, 0x000000);
    EXPECT_EQ(stage().hitTest({90, 110}), anim.get());
    // The point lies on the torso but outside the clip, so the touch falls through to the stage.
    EXPECT_EQ(stage().hitTest({110, 110}), &stage());
}

TEST_F(SkeletonAnimationTest, DrawOrderAndSlotColourFollowThePose) {
    // The back square covers x 30 to 70 and the front one x 40 to 80, both at y 30 to 70. So (50,
    // 50) lies in both and tells their order, while (75, 50) lies in the front one alone and tells
    // its colour.
    json doc = R"({
      "bones": [{"name": "root", "x": 50, "y": 50}],
      "slots": [{"name": "back", "bone": "root", "attachment": "back"},
                {"name": "front", "bone": "root", "attachment": "front"}],
      "attachments": {
        "back": {"back": {"texture": "red", "width": 40, "height": 40}},
        "front": {"front": {"texture": "white", "x": 10, "width": 40, "height": 40}}
      },
      "animations": {"swap": {
        "duration": 1,
        "drawOrder": [{"time": 0, "order": ["front", "back"]}],
        "slots": {"front": {"color": [{"time": 0, "color": "00ff0080"}]}}
      }}
    })"_json;
    auto anim = spawn(doc);
    screen.draw();
    EXPECT_RGB(50, 50, WHITE) << "the later slot on top";
    Juggler::main().add(anim);
    anim->state().setAnimation(0, "swap", false);
    Juggler::main().advanceTime(0.1);
    screen.draw();
    EXPECT_RGB(50, 50, RED) << "swapped";
    // Alpha 0x80 is about 0.5: green gives 255 * 0.5 + 32 * 0.5, about 0x90, and red and blue keep
    // half of the background's 0x20, which is 0x10.
    EXPECT_RGB(75, 50, 0x109010) << "the tinted slot at half alpha over the background";
}

TEST_F(SkeletonAnimationTest, ATrimmedSubTextureFillsOnlyItsPartOfTheImageBox) {
    // The attachment gives no texture, so its own name, "trim", is looked up. The 16 x 16 frame is
    // stretched to 40 x 40, a factor of 2.5, so the 4 empty pixels on each side become 10 and
    // green covers 40 to 60 inside the box from 30 to 70.
    auto anim = spawn(R"({
      "bones": [{"name": "root", "x": 50, "y": 50}],
      "slots": [{"name": "s", "bone": "root", "attachment": "trim"}],
      "attachments": {"s": {"trim": {"width": 40, "height": 40}}}
    })"_json);
    screen.draw();
    EXPECT_RGB(50, 50, GREEN);
    EXPECT_RGB(41, 59, GREEN);
    EXPECT_RGB(37, 50, BACKGROUND);
    EXPECT_RGB(50, 63, BACKGROUND);
    EXPECT_EQ(anim->bounds(), (display::Rectangle{30, 30, 40, 40})) << "the whole image box";
}

TEST_F(SkeletonAnimationTest, TexturesAreLookedUpOncePerRegionInTheirAtlas) {
    json doc = figureDoc();
    // "open" is not the attachment the hand slot shows at set-up, yet the constructor must still
    // reject it: textures are resolved for every region, not just for those on view. The braces
    // form a JSON object because each inner pair starts with a string.
    doc["attachments"]["hand"]["open"] = {
        {"texture", "palm"}, {"atlas", "extras"}, {"width", 4}, {"height", 4}};
    try {
        spawn(doc);
        FAIL() << "a texture missing from its atlas";
    } catch (const SkeletonError& e) {
        EXPECT_STREQ(e.what(), "skeleton \"figure\": region \"open\": texture \"palm\" not "
                               "found in atlas \"extras\"");
    }

    // The failed spawn above recorded its requests as well, so the list is emptied before
    // counting.
    lookups.clear();
    auto anim = spawn();
    EXPECT_EQ(lookups.size(), 7u) << "one per region attachment";
    EXPECT_EQ(std::count(lookups.begin(), lookups.end(),
                         std::pair<std::string, std::string>{"", "green"}),
              2)
        << "each leg's own region";
    Juggler::main().add(anim);
    anim->state().setAnimation(0, "wave", true);
    // Three frames of a moving pose would add requests if drawing or posing resolved textures by
    // name.
    for (int frame = 0; frame < 3; ++frame) {
        Juggler::main().advanceTime(0.1);
        screen.draw();
    }
    EXPECT_EQ(lookups.size(), 7u) << "drawing looks nothing up";

    doc["attachments"]["torso"]["torso"]["texture"] = "grey";
    EXPECT_THROW(spawn(doc), SkeletonError) << "a missing texture of the skeleton's own atlas";
}

TEST_F(SkeletonAnimationTest, BoundsCoverTheDrawnRegionsForHitTests) {
    auto anim = spawn();
    // The left edge is the torso at 85 and the right one the hand at 181; the top is the head at
    // 53 and the bottom the legs at 190. That gives 96 x 137.
    EXPECT_EQ(anim->getBounds(anim.get()), (display::Rectangle{85, 53, 96, 137}));
    anim->setPosition(-50, 10);
    EXPECT_EQ(anim->getBounds(&stage()), (display::Rectangle{35, 63, 96, 137}));
    EXPECT_EQ(stage().hitTest({50, 120}), anim.get());
    // Moving by -50 puts the left edge at 35, so x = 30 lies just outside it.
    EXPECT_EQ(stage().hitTest({30, 120}), &stage());

    // The slot names no attachment, so there is no region to measure.
    auto bare =
        spawn(R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}]})"_json);
    EXPECT_TRUE(bare->getBounds(bare.get()).isEmpty());
    EXPECT_EQ(bare->hitTest({0, 0}), nullptr) << "nothing shown, nothing to touch";
}

TEST_F(SkeletonAnimationTest, DisposedByAListenerMidFrameNoOtherNoticeReachesIt) {
    std::weak_ptr<SkeletonAnimation> weak;
    int hits = 0, late = 0;
    {
        auto anim = spawn();
        weak = anim;
        Juggler::main().add(anim);
        anim->state().setAnimation(0, "beat", false);
        // The listener is stored in the animation's own state, so capturing a shared_ptr would let
        // the object keep itself alive and weak could not expire.
        auto* raw = anim.get();
        anim->state().addEventListener("hit", [&hits, raw](const TrackEntry&, const Event&) {
            ++hits;
            raw->removeFromParent(true); // the scene drops it: only the clock still holds it
        });
        anim->state().addEventListener("hit", [&late](const TrackEntry&, const Event&) { ++late; });
        anim->state().addCompleteListener([&late](const TrackEntry&) { ++late; });
    }
    // The inner scope has ended, so the stage and the clock are the owners left. The first
    // listener gives up the stage's share while the state is still delivering, which means the
    // object must survive until this call has unwound.
    Juggler::main().advanceTime(1.5); // the event and the completion in one frame
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(late, 0) << "listeners after the disposing one hear nothing";
    EXPECT_TRUE(weak.expired()) << "the clock let go of it";
    EXPECT_EQ(Juggler::main().size(), 0u);
    Juggler::main().advanceTime(1);
    screen.draw();
    EXPECT_RGB(100, 110, BACKGROUND);
}

TEST_F(SkeletonAnimationTest, DisposeLeavesTheClockAtOnceEvenAsItsLastOwner) {
    auto anim = spawn();
    Juggler::main().add(anim);
    std::weak_ptr<SkeletonAnimation> weak = anim;
    SkeletonAnimation* raw = anim.get();
    stage().removeChild(raw);
    anim.reset(); // the clock holds the last reference
    // Leaving the clock releases the last reference while dispose is still running on the object.
    // After this line raw dangles and must not be used; only weak may be asked.
    raw->dispose();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(Juggler::main().size(), 0u);
}
