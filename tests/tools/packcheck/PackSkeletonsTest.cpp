// The pack's skeleton files as the runtime reads them: every region resolves in the atlas its
// scene spawns it with, the animations the scenes queue play, and each first animation (the
// greeting, the reveals) comes to rest where the art lies.
#include "platform/skeleton/AnimationState.hpp"
#include "platform/skeleton/Skeleton.hpp"
#include "platform/skeleton/SkeletonError.hpp"
#include "platform/skeleton/SkeletonJson.hpp"
#include "tests/support/TestPaths.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace skeleton;
namespace fs = std::filesystem;

namespace {

struct Spawn {
    std::string skeleton;
    std::string atlas;
    std::vector<std::string> tracks; // track i plays tracks[i]; the last one loops
};

void PrintTo(const Spawn& spawn, std::ostream* out) {
    *out << spawn.skeleton;
}

const std::vector<Spawn> SPAWNS = {
    {"splashphant", "splash", {"main", "add"}},
    {"title", "splash", {"in"}},
    {"subtitle", "splash", {"in"}},
    {"hero", "anim", {"idle"}},
    {"attainphant", "badge-attain", {"main", "add"}},
    // Tracing modules: a letter with its word's picture, one without a word, a shape.
    {"c10", "cursive-c10", {"feature", "add_feature"}},
    {"c47", "cursive-c47", {"idle", "add_idle"}},
    {"d14", "drawing-d14", {"idle", "add_idle"}},
};

// Sub-texture names of an atlas at its double-size variant.
std::set<std::string> atlasTextures(const std::string& atlas) {
    std::ifstream in(testsupport::assetsDir() + "/textureatlases/" + atlas + "~2x.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::set<std::string> names;
    const std::string s = text.str(), key = "name=\"";
    for (auto at = s.find(key); at != std::string::npos; at = s.find(key, at + 1)) {
        auto from = at + key.size();
        names.insert(s.substr(from, s.find('"', from) - from));
    }
    return names;
}

std::shared_ptr<const SkeletonData> readSpawned(const Spawn& spawn) {
    const auto own = atlasTextures(spawn.atlas);
    ReadOptions options;
    options.scale = 0.5f;
    options.textureExists = [&](const std::string& atlas, const std::string& texture) {
        return (atlas.empty() ? own : atlasTextures(atlas)).count(texture) != 0;
    };
    return SkeletonJson::readFile(testsupport::assetsDir() + "/anim/" + spawn.skeleton + ".json",
                                  options);
}

std::vector<std::array<float, 8>> regionCorners(const Skeleton& skeleton) {
    std::vector<std::array<float, 8>> out;
    skeleton.forEachRegion([&](const RegionDraw& draw) { out.push_back(draw.corners); });
    return out;
}

class PackSkeletonsTest : public ::testing::TestWithParam<Spawn> {};

TEST_P(PackSkeletonsTest, ReadsInItsAtlasAndPlaysWhatTheSceneQueues) {
    const Spawn& spawn = GetParam();
    std::shared_ptr<const SkeletonData> data;
    ASSERT_NO_THROW(data = readSpawned(spawn));
    ASSERT_GT(data->regionCount(), 0);
    Skeleton skeleton(data);
    AnimationState state(std::make_shared<AnimationStateData>(data));
    for (std::size_t track = 0; track < spawn.tracks.size(); ++track)
        state.setAnimation(int(track), spawn.tracks[track], track + 1 == spawn.tracks.size());
    for (int frame = 0; frame < 240; ++frame) {
        state.advance(1.0f / 60, skeleton);
        for (const auto& corners : regionCorners(skeleton))
            for (float v : corners)
                ASSERT_TRUE(std::isfinite(v)) << spawn.skeleton << " frame " << frame;
    }
}

TEST_P(PackSkeletonsTest, FirstAnimationComesToRestInTheSetupPose) {
    const Spawn& spawn = GetParam();
    auto data = readSpawned(spawn);
    Skeleton setup(data), played(data);
    AnimationState state(std::make_shared<AnimationStateData>(data));
    const Animation& animation = data->animation(spawn.tracks.front());
    state.setAnimation(0, animation.name(), false);
    state.advance(animation.duration() + 0.1f, played);
    auto want = regionCorners(setup), got = regionCorners(played);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR(got[i][k], want[i][k], 0.25f) << spawn.skeleton << " region " << i;
}

INSTANTIATE_TEST_SUITE_P(Scenes, PackSkeletonsTest, ::testing::ValuesIn(SPAWNS),
                         [](const auto& info) { return info.param.skeleton; });

// Any skeleton the pack makes, spawned by a scene or not yet, is one the runtime reads.
TEST(PackSkeletonFilesTest, EveryFileReads) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(testsupport::assetsDir() + "/anim")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        EXPECT_NO_THROW(SkeletonJson::readFile(entry.path().string())) << entry.path();
    }
    EXPECT_GE(files, int(SPAWNS.size()));
}

} // namespace
