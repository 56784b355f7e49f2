/*
 * Checks what the JSON reader accepts and the exact text of the errors it raises. For the error
 * cases, small builders each break one thing in the arm document, and a parameterised test reads
 * the result and compares the whole message. The remaining tests cover the optional texture check,
 * reading from disk, and the example in the format's description, which is loaded and played. The
 * messages quote element names and key indexes, so changes to the arm document can break them.
 */
#include "tests/platform/skeleton/SkeletonFixtures.hpp"
#include "tests/support/TestPaths.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

using namespace skeleton;
using nlohmann::json;
using skeletontest::armDoc;

namespace {

// Only SkeletonError is turned into text; any other exception passes through and fails the test. A
// call that does not throw yields "no error", which matches no expected message.
std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const SkeletonError& e) {
        return e.what();
    }
    return "no error";
}

// Takes the document by value, so the caller's copy stays as it was. "hit" becomes the only
// declared event, and the animation is always named "wave", the name the messages expect.
json withAnimation(json doc, const json& animation) {
    doc["events"] = {{"hit", json::object()}};
    doc["animations"]["wave"] = animation;
    return doc;
}

json rotateKeys(const json& keys) {
    return {{"bones", {{"upper", {{"rotate", keys}}}}}};
}

// The document is held as a function, so it is built when its test runs and not while the table is
// set up. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct BadFile {
    const char* name;
    std::function<json()> doc;
    const char* message;
};

class BadSkeletonFile : public testing::TestWithParam<BadFile> {};

TEST_P(BadSkeletonFile, RaisesAnErrorNamingTheFileAndTheElement) {
    // The document is built outside errorOf, so only an error from reading it can match the
    // message.
    const json doc = GetParam().doc();
    EXPECT_EQ(errorOf([&] { skeletontest::read(doc, "arm.json"); }), GetParam().message);
}

json missingParent() {
    json d = armDoc();
    // Index 2 is "lower", whose proper parent is "upper".
    d["bones"][2]["parent"] = "elbow";
    return d;
}

json parentListedLater() {
    json d = armDoc();
    // After the swap "lower" comes before "upper". The parent exists but has not been read yet,
    // and that gives the same message as a parent that does not exist.
    std::swap(d["bones"][1], d["bones"][2]);
    return d;
}

json unknownSetupAttachment() {
    json d = armDoc();
    d["slots"][1]["attachment"] = "claw";
    return d;
}

json unknownKeyedAttachment() {
    // The innermost pair makes an object, and the braces around it make the list holding that one
    // key, so the message speaks of key 0.
    return withAnimation(armDoc(), {{"slots", {{"arm", {{"attachment", {{{"name", "claw"}}}}}}}}});
}

json slotOnNoBone() {
    json d = armDoc();
    d["slots"][0]["bone"] = "tail";
    return d;
}

json textNumber() {
    json d = armDoc();
    d["bones"][0]["x"] = "left";
    return d;
}

json sizelessRegion() {
    json d = armDoc();
    d["attachments"]["body"]["body"].erase("height");
    return d;
}

json curve(const json& c) {
    // The curve sits on the first key, whose time is left out, so all curve errors name key 0.
    return withAnimation(armDoc(), rotateKeys({{{"angle", 0}, {"curve", c}}, {{"time", 1}}}));
}

json timeGoingBack() {
    return withAnimation(armDoc(), rotateKeys({{{"time", 1}}, {{"time", 0.5}}}));
}

json unknownAnimatedBone() {
    // The key list is empty, so the bone's name is the one thing wrong: an unknown bone is refused
    // even if nothing would move it.
    return withAnimation(armDoc(), {{"bones", {{"elbow", {{"rotate", json::array()}}}}}});
}

json undeclaredEvent() {
    return withAnimation(armDoc(), {{"events", {{{"time", 0}, {"name", "boom"}}}}});
}

json partialDrawOrder() {
    // Two of the six slots are named. A pair of plain strings in braces stays an array, unlike a
    // pair inside an object's list.
    return withAnimation(armDoc(), {{"drawOrder", {{{"order", {"arm", "body"}}}}}});
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadSkeletonFile,
    testing::Values(
        BadFile{"MissingBoneParent", missingParent,
                "arm.json: bone \"lower\": parent \"elbow\" is not a bone listed before it"},
        BadFile{"ParentListedLater", parentListedLater,
                "arm.json: bone \"lower\": parent \"upper\" is not a bone listed before it"},
        BadFile{"UnknownSetupAttachment", unknownSetupAttachment,
                "arm.json: slot \"arm\": unknown attachment \"claw\""},
        BadFile{"UnknownKeyedAttachment", unknownKeyedAttachment,
                "arm.json: animation \"wave\": slot \"arm\" attachment key 0: unknown attachment "
                "\"claw\""},
        BadFile{"SlotOnNoBone", slotOnNoBone, "arm.json: slot \"body\": bone \"tail\" not found"},
        BadFile{"TextForANumber", textNumber, "arm.json: bone \"root\": \"x\" is not a number"},
        BadFile{"RegionWithoutSize", sizelessRegion,
                "arm.json: attachment \"body\" of slot \"body\": a region needs a width and a "
                "height"},
        BadFile{"CurveOfUnknownName", [] { return curve("bouncy"); },
                "arm.json: animation \"wave\": bone \"upper\" rotate key 0: curve must be "
                "\"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]"},
        BadFile{"CurveOfThreeNumbers",
                [] {
                    // An array of the wrong length has its own message, different from the one for
                    // a value that is no curve at all.
                    return curve({0.1, 0.2, 0.3});
                },
                "arm.json: animation \"wave\": bone \"upper\" rotate key 0: curve must be [cx1, "
                "cy1, cx2, cy2]: four numbers"},
        BadFile{"CurveRunningBackInTime",
                [] {
                    // The x controls are 1.5 and 0.5, and the first lies outside 0..1. The y
                    // values, 0 and 1, play no part in this error.
                    return curve({1.5, 0, 0.5, 1});
                },
                "arm.json: animation \"wave\": bone \"upper\" rotate key 0: curve control x "
                "values must lie in 0..1"},
        BadFile{"KeyTimeGoingBack", timeGoingBack,
                "arm.json: animation \"wave\": bone \"upper\" rotate key 1: \"time\" goes back"},
        BadFile{"UnknownAnimatedBone", unknownAnimatedBone,
                "arm.json: animation \"wave\": bone \"elbow\": no such bone"},
        BadFile{"UndeclaredEvent", undeclaredEvent,
                "arm.json: animation \"wave\": \"events\" key 0: event \"boom\" is not declared "
                "in \"events\""},
        BadFile{"PartialDrawOrder", partialDrawOrder,
                "arm.json: animation \"wave\": \"drawOrder\" key 0: \"order\" must name every "
                "slot once"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(SkeletonJson, AMissingTextureIsReportedWithItsAttachment) {
    ReadOptions options;
    // Refuses a single pair, so the error must come from "arm-open". That region is not on show at
    // set-up, which proves that the check also covers alternatives. Regions without an atlas
    // arrive with an empty atlas name.
    options.textureExists = [](const std::string& atlas, const std::string& texture) {
        return atlas.empty() || texture != "arm-arm-open";
    };
    EXPECT_EQ(errorOf([&] { SkeletonJson::read(armDoc(), "arm.json", options); }),
              "arm.json: attachment \"arm-open\" of slot \"arm\": texture \"arm-arm-open\" not "
              "found in atlas \"extras\"");
}

TEST(SkeletonJson, ReadsAFileAndNamesTheSkeletonAfterIt) {
    const std::string dir = testsupport::freshTempDir("skeleton");
    // Each temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(dir + "/arm.json") << armDoc().dump();
    std::ofstream(dir + "/broken.json") << "{\"bones\": [";
    const auto data = SkeletonJson::readFile(dir + "/arm.json");
    EXPECT_EQ(data->name(), "arm");
    // "body", "arm", "arm-open" and "hand" count; the point and the bounding box are not regions.
    EXPECT_EQ(data->regionCount(), 4);
    // Errors carry the path as it was passed in, whereas name() keeps only the file's stem.
    EXPECT_EQ(errorOf([&] { SkeletonJson::readFile(dir + "/broken.json"); }),
              dir + "/broken.json: is not valid JSON");
    EXPECT_EQ(errorOf([&] { SkeletonJson::readFile(dir + "/none.json"); }),
              dir + "/none.json: cannot be read");
}

// The example of the format's description must stay readable.
TEST(SkeletonJson, TheDocumentedExampleReads) {
    std::ifstream in(testsupport::sourceDir() + "/docs/skeleton-format.md");
    ASSERT_TRUE(in) << "docs/skeleton-format.md";
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const auto begin = doc.find("```json\n");
    ASSERT_NE(begin, std::string::npos);
    // The opening fence with its line break is 8 characters long. The search starts after it, as
    // otherwise the opening fence would be found as its own end.
    const auto end = doc.find("```", begin + 8);
    const json example = json::parse(doc.substr(begin + 8, end - begin - 8));
    const auto data = SkeletonJson::read(example, "hero.json");
    EXPECT_TRUE(data->hasAnimation("idle"));
    Skeleton s(data);
    AnimationState state(std::make_shared<AnimationStateData>(data));
    state.setAnimation(0, "idle", true);
    int events = 0;
    // The listener has to be in place before the single step below, which runs through the whole
    // length of the animation and so passes its event keys.
    state.addEventListener("", [&](const TrackEntry&, const Event&) { ++events; });
    state.advance(data->animation("idle").duration(), s);
    EXPECT_GT(events, 0);
}
