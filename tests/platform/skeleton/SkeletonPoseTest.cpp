/*
 * Checks the numbers behind a pose: world transforms of bones, slot vertices, keyed values,
 * curves, draw order and attachment switches, all without drawing. Tests of the set-up pose build
 * a Skeleton straight from the data. Tests of animation add one to a document, load it into a Rig
 * and step its state once, after which bones and slots can be read. Expected positions are worked
 * out by trigonometry from the arm document, where y grows downwards and positive angles turn
 * clockwise on screen.
 */
#include "platform/skeleton/BoundingBoxAttachment.hpp"
#include "platform/skeleton/Curve.hpp"
#include "platform/skeleton/PointAttachment.hpp"
#include "tests/platform/skeleton/SkeletonFixtures.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

using namespace skeleton;
using skeletontest::armDoc;
using skeletontest::dancerDoc;
using skeletontest::Rig;

namespace {

constexpr float kEps = 1e-3f;

float cosd(float d) {
    return std::cos(d * std::numbers::pi_v<float> / 180);
}
float sind(float d) {
    return std::sin(d * std::numbers::pi_v<float> / 180);
}

void expectPoints(const std::vector<float>& actual, const std::vector<float>& expected) {
    // A wrong size ends this helper before the loop can read past the shorter list, but the
    // calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], kEps) << i;
}

// Adds one animation to a document and returns a rig posed at `time` of it.
std::unique_ptr<Rig> posedAt(nlohmann::json doc, const nlohmann::json& animation, float time) {
    // The animation must be added before the Rig is made, because the Rig reads the document in
    // its constructor. A time of 0 still poses the skeleton, so keys at 0 take effect. Bones and
    // slots taken from the rig are valid only while the caller holds it.
    doc["animations"]["test"] = animation;
    auto rig = std::make_unique<Rig>(doc, "arm.json");
    rig->state.setAnimation(0, "test", false);
    rig->step(time);
    return rig;
}

} // namespace

TEST(SkeletonPose, RotationIsInheritedThroughThreeBones) {
    Skeleton s(skeletontest::read(armDoc(), "arm.json")); // set-up pose, not advanced
    const Bone& hand = *s.findBone("hand");
    EXPECT_NEAR(hand.worldRotation(), 90, kEps);
    // The lower arm starts 50 along a bone at 30 degrees, and the hand 40 along one at 60, so the
    // hand stands at about (163.3, 109.6).
    EXPECT_NEAR(hand.worldX(), 100 + 50 * cosd(30) + 40 * cosd(60), kEps);
    EXPECT_NEAR(hand.worldY(), 50 + 50 * sind(30) + 40 * sind(60), kEps);

    auto rig = posedAt(armDoc(), R"({"bones": {"upper": {"rotate": [{"angle": 30}]}}})"_json, 0);
    const Bone& moved = *rig->skeleton.findBone("hand");
    // Keyed angles are added to the set-up rotation. "upper" becomes 30 + 30 = 60, "lower" 90 and
    // the hand 120.
    EXPECT_NEAR(moved.worldRotation(), 120, kEps);
    EXPECT_NEAR(moved.worldX(), 100 + 50 * cosd(60) + 40 * cosd(90), kEps);
    EXPECT_NEAR(moved.worldY(), 50 + 50 * sind(60) + 40 * sind(90), kEps);
}

TEST(SkeletonPose, SlotWorldVerticesFollowAParentRotation) {
    // The root turned to 90 degrees: the whole arm swings a quarter turn about (100, 50).
    auto rig = posedAt(armDoc(), R"({"bones": {"root": {"rotate": [{"angle": 90}]}}})"_json, 0);
    const Bone& hand = *rig->skeleton.findBone("hand"); // world rotation 180
    const float hx = hand.worldX(), hy = hand.worldY();
    // The upper arm now points at 120 degrees and the lower arm at 150. As cos(120) = -sin(30) and
    // cos(150) = -sin(60), the hand lands at about (40.4, 113.3).
    EXPECT_NEAR(hx, 100 - 50 * sind(30) - 40 * sind(60), kEps);
    EXPECT_NEAR(hy, 50 + 50 * cosd(30) + 40 * cosd(60), kEps);
    // A 4 x 2 region centred 10 along the hand, which now points along -x.
    expectPoints(rig->skeleton.findSlot("anim-arm-hand")->worldVertices(),
                 {hx - 8, hy + 1, hx - 12, hy + 1, hx - 12, hy - 1, hx - 8, hy - 1});
    expectPoints(rig->skeleton.findSlot("grip")->worldVertices(), {hx - 2, hy});
    // A quarter turn takes (x, y) to (-y, x), so the corner (10, 10) becomes (-10, 10) and lands
    // at (90, 60).
    expectPoints(rig->skeleton.findSlot("hit")->worldVertices(), {100, 50, 100, 60, 90, 60});
    EXPECT_TRUE(rig->skeleton.findSlot("spare")->worldVertices().empty());
    EXPECT_EQ(rig->skeleton.findSlot("nope"), nullptr);

    // The cast holds because the document gives "grip" the type "point".
    const auto& grip =
        static_cast<const PointAttachment&>(*rig->skeleton.findSlot("grip")->attachment);
    // The point adds its own 90 to the hand's 180. The remainder makes equal angles compare equal,
    // so -90 would pass as well as 270.
    EXPECT_NEAR(std::remainder(grip.worldRotation(hand) - 270, 360.0f), 0, kEps);
}

TEST(SkeletonPose, LengthsAreScaledAtLoad) {
    auto doc = armDoc();
    doc["bones"][0]["x"] = 1024;
    doc["bones"][0]["y"] = 768;
    doc["attachments"]["hit"]["hit"]["vertices"] = {0, 0, 100, 0, 100, 40};
    Skeleton s(skeletontest::read(doc, "arm.json", 0.75f));
    // Bone positions and box vertices shrink alike: 1024 * 0.75 = 768, and the corner at 100 lands
    // at 768 + 75 = 843. Scaling only one of them would shift the box.
    expectPoints(s.findSlot("hit")->worldVertices(), {768, 576, 843, 576, 843, 606});
    EXPECT_NEAR(s.findBone("lower")->data().length, 30, kEps);
}

// The keys are JSON text, parsed inside the test, and the name becomes part of the test's name.
struct KeyCase {
    const char* name;
    const char* keys;
    float time;
    float angle;
};

class KeyedRotation : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyedRotation, PosesTheBoneAtTheKeyedValue) {
    const KeyCase& c = GetParam();
    auto animation = nlohmann::json::object();
    animation["bones"]["spin"]["rotate"] = nlohmann::json::parse(c.keys);
    // "spin" has no set-up rotation, so its local rotation equals the keyed angle with nothing
    // added.
    auto rig = posedAt(dancerDoc(), animation, c.time);
    EXPECT_NEAR(rig->rotation("spin"), c.angle, kEps);
}

const char* const kLinear = R"([{"time": 0, "angle": 0}, {"time": 2, "angle": 100}])";
// The curve belongs to the key it leaves from, so 10 holds right up to the next key at 1.
const char* const kStepped =
    R"([{"time": 0, "angle": 10, "curve": "stepped"}, {"time": 1, "angle": 50}])";
const char* const kBezier =
    R"([{"time": 0, "angle": 0, "curve": [0.6, 0.1, 0.9, 0.5]}, {"time": 1, "angle": 100}])";
// Starts after 0, which leaves a stretch with no key in force; there the bone keeps its set-up
// rotation of 0.
const char* const kLate = R"([{"time": 0.5, "angle": 30}])";

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyedRotation,
    testing::Values(KeyCase{"LinearMidpoint", kLinear, 1, 50},
                    KeyCase{"PastTheLastKeyHolds", kLinear, 3, 100},
                    KeyCase{"SteppedHoldsUntilTheNextKey", kStepped, 0.99f, 10},
                    KeyCase{"SteppedJumpsAtTheNextKey", kStepped, 1, 50},
                    // solved independently: x(t) = 0.5 at t = 0.6446, y there 0.19010
                    KeyCase{"BezierMidpoint", kBezier, 0.5f, 19.0101f},
                    KeyCase{"BeforeTheFirstKeyKeepsTheSetupPose", kLate, 0.25f, 0},
                    KeyCase{"FromTheFirstKeyOn", kLate, 0.5f, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkeletonPose, BezierCurvesMeetTheirEndsAndFollowTheirControls) {
    const Curve symmetric = Curve::bezier(0.42f, 0, 0.58f, 1);
    EXPECT_FLOAT_EQ(symmetric.apply(0), 0);
    EXPECT_FLOAT_EQ(symmetric.apply(1), 1);
    EXPECT_NEAR(symmetric.apply(0.5f), 0.5f, 1e-5);
    // The controls (0.42, 0) and (0.58, 1) mirror each other about (0.5, 0.5), so values at equal
    // distances from the middle add up to 1.
    EXPECT_NEAR(symmetric.apply(0.25f), 1 - symmetric.apply(0.75f), 1e-5);
    // Controls at x = 1/3 and 2/3 make x(t) = t, so y is the plain cubic at t.
    const Curve timeLinear = Curve::bezier(1.0f / 3, 0.8f, 2.0f / 3, 1);
    EXPECT_NEAR(timeLinear.apply(0.5f), 0.375f * 0.8f + 0.375f + 0.125f, 1e-5);
    // Vertical tangents at the ends still solve.
    EXPECT_NEAR(Curve::bezier(0, 1, 1, 0).apply(0.5f), 0.5f, 1e-4);
}

TEST(SkeletonPose, SlotTimelinesDriveWhatIsDrawnAndInWhichOrder) {
    // The keys at 0.5 switch attachments and order together, so one pose before that time and one
    // exactly on it show both sides. The colour alone is interpolated.
    const auto animation = R"({
      "slots": {
        "arm": {"attachment": [{"time": 0.5, "name": "arm-open"}],
                "color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}]},
        "body": {"attachment": [{"time": 0.5, "name": null}]}
      },
      "drawOrder": [{"time": 0.5, "order": ["spare", "hit", "grip", "anim-arm-hand", "arm",
                                            "body"]}]
    })"_json;
    std::vector<std::string> drawn;
    auto before = posedAt(armDoc(), animation, 0.25f);
    // Only slots showing a region are visited, so the point, the box and the empty slot do not
    // appear although they are part of the draw order.
    before->skeleton.forEachRegion(
        [&](const RegionDraw& d) { drawn.push_back(d.region.texture()); });
    EXPECT_EQ(drawn, (std::vector<std::string>{"arm-body", "arm-arm", "hand"}));

    drawn.clear();
    auto after = posedAt(armDoc(), animation, 0.5f);
    std::vector<Color> colors;
    after->skeleton.forEachRegion([&](const RegionDraw& d) {
        drawn.push_back(d.region.atlas() + "/" + d.region.texture());
        colors.push_back(d.color);
    });
    // The new order is the old one reversed. "body" would come last, but its null key has removed
    // its attachment.
    EXPECT_EQ(drawn, (std::vector<std::string>{"/hand", "extras/arm-arm-open"}));
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_NEAR(colors[1].r, 0.5f, kEps);          // keyed colour halfway to black
    // The keyed colour replaces the slot's set-up colour instead of multiplying it. Otherwise the
    // slot's own alpha of 0x80 would bring this down to about 0.126 rather than 0.251.
    EXPECT_NEAR(colors[1].a, 0.5f * 0.502f, kEps); // x the region's own alpha 0x80
}

TEST(SkeletonPose, RegionCornersComeInTextureOrder) {
    Skeleton s(skeletontest::read(armDoc(), "arm.json"));
    std::vector<float> corners;
    s.forEachRegion([&](const RegionDraw& d) {
        // If no slot named "body" is visited, the list stays empty and the size check in
        // expectPoints fails.
        if (d.slot.name() == "body") corners.assign(d.corners.begin(), d.corners.end());
    });
    // The corners run from the top left clockwise on screen: a 40 x 20 region centred on the root
    // at (100, 50).
    expectPoints(corners, {80, 40, 120, 40, 120, 60, 80, 60});
}

TEST(SkeletonPose, SetAttachmentSwitchesOrRaises) {
    Skeleton s(skeletontest::read(armDoc(), "arm.json"));
    s.setAttachment("arm", "arm-open");
    EXPECT_EQ(s.findSlot("arm")->attachment->name(), "arm-open");
    // The name is checked before the slot is changed, so a failed switch leaves "arm-open" in
    // place.
    EXPECT_THROW(s.setAttachment("arm", "nope"), SkeletonError);
    EXPECT_EQ(s.findSlot("arm")->attachment->name(), "arm-open");
    s.setAttachment("arm", "");
    EXPECT_EQ(s.findSlot("arm")->attachment, nullptr);
}
