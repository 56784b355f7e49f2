/*
 * Follows the shared asset pool from its load list, through a load of small generated files, to
 * the listeners called on completion. The load test builds a temporary asset folder, starts the
 * headless runtime on it and measures a tablet before it loads. The listener test calls
 * onLoadComplete itself and expects the pool not to count as loaded before that.
 */
#include "content/AssetPool.hpp"

#include "platform/runtime/Runtime.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;
using Kind = AssetPool::LoadItem::Kind;

TEST(AssetPool, LoadListIsInItsOrder) {
    std::vector<AssetPool::LoadItem> expected = {
        {Kind::Folder, {"audio", "sfx", "_global"}},
        {Kind::Folder, {"audio", "lang", "all", "_global"}},
        {Kind::Folder, {"audio", "music"}},
        {Kind::File, {"data", "textures.json"}},
        {Kind::File, {"data", "textureTags.json"}},
        {Kind::Atlas, {"global"}},
        {Kind::Atlas, {"fonts"}},
        {Kind::File, {"data", "copy", "copy.json"}},
        {Kind::File, {"data", "combo", "combo-data.json"}},
        {Kind::File, {"data", "cloze", "cloze-data.json"}},
    };
    // The whole list is compared, so a moved, missing or extra item fails as well as a wrong path.
    EXPECT_EQ(AssetPool::loadList(), expected);
}

TEST(AssetPool, InitialLoadHoldsEveryGlobalAsset) {
    runtime::Options o;
    o.headless = true;
    o.assetsDir = freshTempDir("pool");
    runtime::Runtime::ref().init(o);
    measureDevice("tablet");
    const std::string& a = o.assetsDir;
    writeWav(a + "/audio/sfx/_global/click.wav", 50);
    writeWav(a + "/audio/lang/all/_global/tada.wav", 50);
    writeWav(a + "/audio/music/Toy_March_395777.wav", 200);
    // This sound lies beside the _global folder, outside the listed audio folders, so its name
    // must not turn up below.
    writeWav(a + "/audio/sfx/not-global.wav", 50);
    for (const char* f : {"textures.json", "textureTags.json", "copy/copy.json",
                          "combo/combo-data.json", "cloze/cloze-data.json"})
        writeText(a + "/data/" + f, "{\"ok\": true}");
    // The files carry a scale suffix, yet the pool is asked for them by plain name: global~2x is
    // found as global.
    for (const char* atlas : {"global~2x", "global-ui~1.5x", "fonts~2x", "fonts-ui~1.5x"})
        writeAtlas(a + "/textureatlases", atlas, {std::string(atlas) + "-tex"});

    double progress = 0;
    AssetPool::ref().initialLoad([&](double p) { progress = p; });
    // progress is read straight after the call, so the load has to finish before initialLoad
    // returns.
    ASSERT_EQ(progress, 1);
    auto& pool = AssetPool::ref();
    // Names lose folder and extension and come in byte order, which puts the capital T of Toy
    // before click.
    EXPECT_EQ(pool.getSoundNames(),
              (std::vector<std::string>{"Toy_March_395777", "click", "tada"}));
    EXPECT_EQ(pool.getObjectNames(), (std::vector<std::string>{"cloze-data", "combo-data", "copy",
                                                               "textureTags", "textures"}));
    for (const char* atlas : {"global", "global-ui", "fonts", "fonts-ui"})
        EXPECT_TRUE(pool.getTextureAtlas(atlas)) << atlas;
    EXPECT_TRUE(pool.errors().empty());
}

TEST(AssetPool, LoadListenersRunOnceInOrderOrAtOnceWhenLoaded) {
    auto& pool = AssetPool::ref();
    std::vector<int> calls;
    pool.addLoadListener([&] { calls.push_back(1); });
    // The returned value is kept to remove this one listener; a 99 in calls would show that it
    // still ran.
    auto removed = pool.addLoadListener([&] { calls.push_back(99); });
    pool.addLoadListener([&] {
        calls.push_back(2);
        // Added while the waiting ones run: the pool counts as loaded already.
        pool.addLoadListener([&] { calls.push_back(3); });
    });
    pool.removeLoadListeners(removed);
    EXPECT_FALSE(pool.isLoaded());
    EXPECT_TRUE(calls.empty());
    // Listener 2 notes its number before it adds listener 3, so a call made at once still gives 1,
    // 2, 3.
    pool.onLoadComplete();
    EXPECT_TRUE(pool.isLoaded());
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    pool.addLoadListener([&] { calls.push_back(4); });
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
    // A second completion must not replay listeners that have already run.
    pool.onLoadComplete();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
}

} // namespace
