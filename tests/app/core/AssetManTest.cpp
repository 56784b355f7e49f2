/*
 * Checks how the asset manager chooses atlas files for a device, filters texture names and makes
 * its keys. The loading tests first measure a device against a fresh assets folder, then write
 * tiny atlases there, queue them by plain name and load. The chosen variants and scales therefore
 * depend on the measured device alone. The filter and key tests use managers without any files.
 */
#include "app/core/AssetMan.hpp"

#include "app/core/Scaler.hpp"
#include "platform/display/Texture.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <stdexcept>

namespace {

using namespace testsupport;

// A headless runtime whose assets folder is a fresh one, measured as `device`.
std::string assetsFor(const std::string& device) {
    // Initializes the runtime before measuring, and returns the folder so that the caller can
    // write files into it before loading.
    runtime::Options o;
    o.headless = true;
    o.assetsDir = freshTempDir("assets");
    runtime::Runtime::ref().init(o);
    measureDevice(device);
    return o.assetsDir;
}

// Every variant of an atlas and its companion, so that only the choice of files decides.
void writeAllVariants(const std::string& assets, const std::string& atlas) {
    // The companion's texture name ends in "-ui" as well, which lets the test see that names are
    // kept as written.
    std::string dir = assets + "/textureatlases";
    for (const char* v : {"1", "1.5", "2"}) {
        writeAtlas(dir, atlas + "~" + v + "x", {atlas + "-tex"});
        writeAtlas(dir, atlas + "-ui~" + v + "x", {atlas + "-btn-ui"});
    }
}

struct AtlasCase {
    const char* device;
    const char* atlas;
    // Atlas names as the manager lists them, with the variant suffix. The two factors are the
    // expected texture scales of the atlas and of its companion.
    std::set<std::string> loaded;
    double defaultFactor;
    double uiFactor;
    friend std::ostream& operator<<(std::ostream& o, const AtlasCase& c) {
        return o << c.device << " " << c.atlas;
    }
};

class AtlasFileNames : public testing::TestWithParam<AtlasCase> {};

TEST_P(AtlasFileNames, LoadsTheClassVariantAndCompanionAtTheirOwnFactors) {
    const AtlasCase& c = GetParam();
    std::string assets = assetsFor(c.device);
    writeAllVariants(assets, c.atlas);
    AssetMan man;
    // The folder argument has no effect: the files lie in "textureatlases" and are found all the
    // same.
    man.enqueueTextureAtlas("ignored-folder", c.atlas);
    double progress = 0;
    man.loadQueue([&](double p) { progress = p; });
    EXPECT_EQ(progress, 1);
    auto names = man.getTextureAtlasNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), c.loaded);
    // The listed names carry a variant suffix, but lookup works with the plain name, so callers
    // need not know which file was chosen.
    auto atlas = man.getTextureAtlas(c.atlas);
    auto companion = man.getTextureAtlas(std::string(c.atlas) + "-ui");
    ASSERT_TRUE(atlas && companion);
    EXPECT_EQ(atlas->texture()->scale(), c.defaultFactor);
    EXPECT_EQ(companion->texture()->scale(), c.uiFactor);
    EXPECT_TRUE(man.doesTextureExist(std::string(c.atlas) + "-btn-ui"));
    EXPECT_FALSE(man.doesTextureExist(std::string(c.atlas) + "-btn"));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, AtlasFileNames,
    testing::Values(AtlasCase{"desktop", "home", {"home~1x", "home-ui~1x"}, 1, 1},
                    AtlasCase{"tablet", "home", {"home~2x", "home-ui~1.5x"}, 3, 1.75},
                    AtlasCase{"phone", "home", {"home~2x", "home-ui~2x"}, 4.25, 2.75},
                    AtlasCase{
                        "tablet", "lang-gate", {"lang-gate~2x", "lang-gate-ui~1.5x"}, 3, 1.75}),
    [](const auto& info) {
        std::string name = std::string(info.param.device) + "_" + info.param.atlas;
        // Google Test allows no hyphens in parameter names, so "tablet_lang-gate" becomes
        // "tablet_langgate".
        std::erase(name, '-');
        return name;
    });

// The companion comes along with its atlas, so asking for it directly is an error, raised before
// anything is queued.
TEST(AssetMan, AtlasNamedAfterAGraphicsClassIsRefused) {
    assetsFor("tablet");
    AssetMan man;
    try {
        man.enqueueTextureAtlas("textureatlases", "home-ui");
        FAIL() << "queued an atlas named after a class";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No need to load atlas \"home-ui\". All graphic class types are "
                               "loaded automatically");
    }
    EXPECT_EQ(man.numQueuedAssets(), 0);
}

// "stub" lacks only its companion and "nowhere" lacks both files. Neither counts as an error, and
// "white" still loads.
TEST(AssetMan, MissingCompanionOrAtlasIsSkippedAndTheLoadStillEnds) {
    std::string assets = assetsFor("desktop");
    writeAtlas(assets + "/textureatlases", "stub~1x", {"white"});
    AssetMan man;
    man.enqueueTextureAtlas("textureatlases", "stub");
    man.enqueueTextureAtlas("textureatlases", "nowhere");
    std::vector<double> progress;
    man.loadQueue([&](double p) { progress.push_back(p); });
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1);
    // Completion is reported exactly once; a caller that acts on 1 would otherwise act twice.
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0), 1);
    EXPECT_TRUE(man.doesTextureExist("white"));
    EXPECT_EQ(man.getTextureAtlas("stub-ui"), nullptr);
    EXPECT_EQ(man.getTextureAtlas("nowhere"), nullptr);
    EXPECT_TRUE(man.errors().empty());
}

TEST(AssetMan, AssetPathsLieUnderTheAssetsFolder) {
    std::string assets = assetsFor("desktop");
    EXPECT_EQ(AssetMan::buildAssetPath("data", "copy", "copy.json"),
              assets + "/data/copy/copy.json");
    // With no parts the result is the folder itself, without a trailing slash.
    EXPECT_EQ(AssetMan::buildAssetPath(), assets);
}

// An absent include or exclude is nullopt, and -1 for maxResults means no limit.
struct MatchCase {
    const char* label;
    std::optional<std::string> include;
    std::optional<std::string> exclude;
    int maxResults;
    std::vector<std::string> expected;
    friend std::ostream& operator<<(std::ostream& o, const MatchCase& c) { return o << c.label; }
};

class TextureNameFilter : public testing::TestWithParam<MatchCase> {};

TEST_P(TextureNameFilter, TakesNamesInNameOrder) {
    const MatchCase& c = GetParam();
    AssetMan man;
    // Added out of order: the answer follows the names, not the adding.
    for (const char* n : {"song-line-10", "song-line-02", "Song-Line-01", "song-bg", "star"})
        man.addTexture(n, display::Texture::fromColor(1, 1, 0xFFFFFF));
    EXPECT_EQ(man.getTextureNamesMatching(c.include, c.exclude, c.maxResults), c.expected);
}

// Matching ignores case, but sorting does not: capitals come first, so "Song-Line-01" precedes
// "song-bg". In the exclude case "song" finds four names and "line-0" removes two of them,
// whatever their case. Without an include pattern the result is empty, even when an exclude is
// given.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureNameFilter,
    testing::Values(
        MatchCase{"IncludeIgnoresCase",
                  "^song-line-",
                  std::nullopt,
                  -1,
                  {"Song-Line-01", "song-line-02", "song-line-10"}},
        MatchCase{"ExcludeDropsMatches", "song", "line-0", -1, {"song-bg", "song-line-10"}},
        MatchCase{"ExcludeAloneTakesNothing", std::nullopt, "star", -1, {}},
        MatchCase{"NoFilterTakesNothing", std::nullopt, std::nullopt, -1, {}},
        MatchCase{"LimitOfOneIsTheFirstByName", "line", std::nullopt, 1, {"Song-Line-01"}},
        MatchCase{"LimitStopsEarly", "s", std::nullopt, 2, {"Song-Line-01", "song-bg"}},
        MatchCase{"SearchesAnywhereInTheName", "a", std::nullopt, -1, {"star"}},
        MatchCase{"NoMatch", "^moon", std::nullopt, -1, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AssetMan, SingleNameMatchIsTheFirstOrNothing) {
    AssetMan man;
    man.addTexture("b-2", display::Texture::fromColor(1, 1, 0));
    man.addTexture("b-1", display::Texture::fromColor(1, 1, 0));
    EXPECT_EQ(man.getTextureNameMatching("^b-"), "b-1");
    // The exclusion is applied before the first name is taken: "b-1" drops out and "b-2" is the
    // answer.
    EXPECT_EQ(man.getTextureNameMatching("^b-", "1"), "b-2");
    EXPECT_EQ(man.getTextureNameMatching("^c"), std::nullopt);
}

// Creating 500 managers in a tight loop makes many share a millisecond, so a bare timestamp would
// repeat. The key must still be 17 digits long.
TEST(AssetMan, KeysAreTimestampsAndUniqueWithinAMillisecond) {
    std::vector<std::unique_ptr<AssetMan>> managers;
    std::set<std::string> keys;
    for (int i = 0; i < 500; ++i) {
        managers.push_back(std::make_unique<AssetMan>());
        keys.insert(managers.back()->key());
    }
    EXPECT_EQ(keys.size(), managers.size());
    const std::string& first = managers.front()->key();
    ASSERT_EQ(first.size(), 17u) << first;
    EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos);
    // Ties keep the timestamp in front.
    EXPECT_EQ(managers.back()->key().substr(0, 8), first.substr(0, 8));
}

TEST(AssetMan, DefaultsAreSixteenBitWithoutMipmaps) {
    AssetMan man;
    EXPECT_EQ(man.textureFormat(), AssetMan::TEXTURE_FORMAT_16BIT);
    EXPECT_FALSE(man.useMipmaps());
    // The second constructor argument replaces the default format.
    EXPECT_EQ(AssetMan(false, 32).textureFormat(), 32);
}

} // namespace
