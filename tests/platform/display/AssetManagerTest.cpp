#include "platform/display/AssetManager.hpp"

#include "platform/display/DecodePool.hpp"

#include "platform/display/Image.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Texture.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/runtime/SoundSystem.hpp"
#include "tests/support/SoftwareScreen.hpp"
#include "tests/support/TestPaths.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

using namespace display;
using testsupport::SoftwareScreen;

namespace {

void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps line ends as given. The temporary stream closes at the end of the
    // statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << text;
}

// A PNG of w x h pixels: the left half red, the right half green.
void writePng(const std::string& path, int w, int h) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The pitch is a row's length in bytes and may be more than w * 4, so it is divided by 4 to
    // step in 32-bit pixels. The colours are ARGB with full alpha.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
                x < w / 2 ? 0xFFFF0000 : 0xFF00FF00;
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// A short mono 16-bit WAV of silence.
void writeWav(const std::string& path) {
    std::vector<std::uint8_t> d;
    // WAV numbers are little-endian, so the lowest byte goes first: 22050 is 0x5622 and is written
    // as 22 56 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        d.push_back(std::uint8_t(v)), d.push_back(std::uint8_t(v >> 8));
    };
    // 2205 samples at 22050 per second last a tenth of a second.
    const std::uint32_t samples = 2205, rate = 22050;
    d.insert(d.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows this field: 36 bytes of headers and 4410 of samples, 4446
    // in all.
    u32(36 + samples * 2);
    d.insert(d.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format chunk: 16 bytes long, PCM, one channel, the sample rate, bytes per second, 2
    // bytes per sample frame, 16 bits per sample.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    d.insert(d.end(), {'d', 'a', 't', 'a'});
    u32(samples * 2);
    d.resize(d.size() + samples * 2, 0);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(d.data()), d.size());
}

// "pic-a" is a trimmed region: its 20 x 20 pixels sit in a 28 x 24 frame, 4 pixels from the left
// and 2 from the top, which leaves 4 empty on the right and 2 below. The names are out of order on
// purpose of the sorting check.
const char* ATLAS_XML = R"(<?xml version="1.0" encoding="UTF-8"?>
<TextureAtlas imagePath="pics~2x.atf">
  <SubTexture name="pic-b" x="0" y="0" width="20" height="20"/>
  <SubTexture name="pic-a" x="20" y="0" width="20" height="20" frameX="-4" frameY="-2" frameWidth="28" frameHeight="24"/>
  <SubTexture name="other" x="0" y="20" width="40" height="20"/>
</TextureAtlas>
)";

// googletest builds a new fixture for each test, so both lists start empty.
struct AssetManagerTest : ::testing::Test {
    std::string dir = testsupport::freshTempDir("assets");
    std::vector<std::string> errors;
    std::vector<double> progress;

    // The error handler goes in before loadQueue, since without an engine the whole load runs
    // inside that call. Both callbacks capture the fixture, which outlives a manager local to the
    // test body.
    void load(AssetManager& am) {
        am.setErrorHandler([this](const std::string& e) { errors.push_back(e); });
        am.loadQueue([this](double p) { progress.push_back(p); });
    }
    std::string path(const std::string& rel) const { return dir + "/" + rel; }
};

} // namespace

TEST_F(AssetManagerTest, AtlasNamesScaleAndSharedTexture) {
    SoftwareScreen screen(64, 64);
    writePng(path("atlases/pics~2x.atf"), 40, 40); // PNG data behind the app's extension
    writeText(path("atlases/pics~2x.xml"), ATLAS_XML);
    AssetManager am;
    // This has to come before enqueue, because a queued file keeps the factor that was set at that
    // moment.
    am.setScaleFactor(2);
    am.enqueue(path("atlases"));
    load(am);
    while (am.isLoading())
        screen.engine().advanceTime(0.016);

    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_NE(am.getTextureAtlas("pics~2x"), nullptr);
    EXPECT_EQ(am.getTexture("pics~2x"), nullptr) << "the atlas image is not a texture of its own";
    // The XML lists "pic-b" first, so this order shows that the names come back sorted.
    EXPECT_EQ(am.getTextureNames(), (std::vector<std::string>{"other", "pic-a", "pic-b"}));
    EXPECT_EQ(am.getTextureNames("pic-"), (std::vector<std::string>{"pic-a", "pic-b"}));

    auto a = am.getTexture("pic-a");
    EXPECT_DOUBLE_EQ(a->width(), 14) << "frame of 28 pixels at factor 2";
    EXPECT_DOUBLE_EQ(a->height(), 12);
    EXPECT_DOUBLE_EQ(am.getTexture("other")->width(), 20);
    // Both regions lie in one atlas image and share its GPU texture.
    EXPECT_EQ(a->gpu(), am.getTexture("pic-b")->gpu());

    // "pic-b" is the red left half; "pic-a" the green right half inside its frame.
    auto img = screen.engine().stage()->addChild(std::make_shared<Image>(a));
    screen.draw();
    // The frame's 4 empty pixels on the left are 2 points at factor 2, so x = 1 still shows the
    // background, while x = 5 falls on the region.
    EXPECT_EQ(screen.rgbAtPoint(1, 5), 0x000000u) << "2 points of frame margin";
    EXPECT_EQ(screen.rgbAtPoint(5, 5), 0x00FF00u);
    img->setTexture(am.getTexture("pic-b"));
    screen.draw();
    EXPECT_EQ(screen.rgbAtPoint(5, 5), 0xFF0000u);
}

TEST_F(AssetManagerTest, EachFileKeepsTheScaleFactorOfItsQueueing) {
    writePng(path("one.png"), 40, 40);
    writePng(path("two.png"), 40, 40);
    AssetManager am;
    am.enqueue(path("one.png"));
    am.setScaleFactor(4);
    am.enqueue(path("two.png"));
    // The first file was queued at the default factor and keeps 40 pixels as 40 points; the second
    // is 40 / 4 = 10 points wide.
    load(am); // no engine: loads at once
    EXPECT_DOUBLE_EQ(am.getTexture("one")->width(), 40);
    EXPECT_DOUBLE_EQ(am.getTexture("two")->width(), 10);
}

TEST_F(AssetManagerTest, MissingFilesAndFoldersAreSkippedAndProgressReachesOne) {
    SoftwareScreen screen(8, 8);
    writeText(path("data/a.json"), R"({"k": [1, 2]})");
    // A lone brace is malformed JSON, so loading this hidden file would show up as an error.
    writeText(path("data/.hidden.json"), "{");
    writeText(path("data/b.json"), R"({"k": 3})");
    AssetManager am;
    am.enqueue(path("data"));
    am.enqueue(path("no-such-file.json"));
    am.enqueue(path("no-such-folder"));
    writeText(path("gone.json"), "{}");
    am.enqueue(path("gone.json"));
    // The two paths above were missing when queued; this one was there then and is gone when
    // loading starts. None of them counts as an error.
    std::filesystem::remove(path("gone.json")); // vanishes before loading
    load(am);
    EXPECT_TRUE(progress.empty()) << "loading waits for the next frame";
    // The limit of 10 frames keeps a load that gets stuck from hanging the test.
    for (int i = 0; i < 10 && am.isLoading(); ++i)
        screen.engine().advanceTime(0.016);

    EXPECT_TRUE(errors.empty());
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    // Completion is reported exactly once, and the values before it do not go backwards.
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0), 1);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ((*am.getObject("a"))["k"][1], 2);
    EXPECT_EQ(am.getObjectNames(), (std::vector<std::string>{"a", "b"}));
}

// On a fixed clock a frame's share is set by the files' sizes, never by how long they take.
TEST_F(AssetManagerTest, AFixedClockLoadsByBytesAFrame) {
    SoftwareScreen screen(8, 8);
    screen.engine().setFixedClock(true);
    const auto third = AssetManager::FRAME_BUDGET_BYTES / 3;
    for (auto [name, bytes] : {std::pair{"a", third},
                               {"b", third},
                               {"c", third},
                               {"d", AssetManager::FRAME_BUDGET_BYTES * 2},
                               {"e", 10}}) {
        std::string json(bytes, ' ');
        json.front() = '[', json.back() = ']';
        writeText(path(std::string("data/") + name + ".json"), json);
    }
    AssetManager am;
    am.enqueue(path("data"));
    load(am);
    for (int i = 0; i < 10 && am.isLoading(); ++i)
        screen.engine().advanceTime(0.016);

    // Three thirds fall just short of the budget, so the fourth file, larger than the whole
    // budget, joins the first frame; the last file has a frame to itself.
    EXPECT_EQ(progress, (std::vector<double>{4.0 / 6, 1.0}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(AssetManagerTest, EmptyQueueStillReportsCompletion) {
    AssetManager am;
    load(am);
    EXPECT_EQ(progress, std::vector<double>{1.0});
}

TEST_F(AssetManagerTest, BadFilesNameThemselvesAndTheRestLoads) {
    SoftwareScreen screen(8, 8);
    // The stray bracket stands on the third line of the text, which is where the message is
    // expected to point.
    writeText(path("bad.json"), "{\n  \"a\": 1,\n  \"b\": ]\n}");
    writeText(path("bad.xml"), "<TextureAtlas>\n<SubTexture name=\"x\"\n</TextureAtlas>");
    // The XML is well formed, but the image it names is not written, so the failure lies in the
    // atlas and not in its syntax.
    writeText(
        path("lonely.xml"),
        R"(<TextureAtlas imagePath="lonely.png"><SubTexture name="l" x="0" y="0" width="2" height="2"/></TextureAtlas>)");
    writeText(path("broken.png"), "not a png at all");
    writeText(path("good.json"), "[1]");
    AssetManager am;
    for (auto f : {"bad.json", "bad.xml", "lonely.xml", "broken.png", "good.json"})
        am.enqueue(path(f));
    load(am);
    while (am.isLoading())
        screen.engine().advanceTime(0.016);

    ASSERT_EQ(errors.size(), 4u);
    // True if a single message contains both texts, whatever its place in the list.
    auto has = [&](const std::string& a, const std::string& b) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(a) != std::string::npos && e.find(b) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("bad.json:3:", "malformed JSON")) << errors[0];
    EXPECT_TRUE(has("bad.xml:", "malformed XML")) << errors[1];
    EXPECT_TRUE(has("lonely.xml", "lonely.png\" is missing")) << errors[2];
    EXPECT_TRUE(has("broken.png", "does not decode")) << errors[3];
    EXPECT_NE(am.getObject("good"), nullptr);
    // The manager keeps the same messages, in the same order, as it passed to the handler.
    EXPECT_EQ(am.errors(), errors);
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

TEST_F(AssetManagerTest, SoundsByFileNameAndPurgeReleasesEverything) {
    if (!runtime::SoundSystem::ref().isOpen()) GTEST_SKIP() << "no audio device";
    std::filesystem::create_directories(path("sfx"));
    writeWav(path("sfx/click.wav"));
    writeText(path("sfx/data.json"), "{}");
    AssetManager am;
    am.enqueue(path("sfx"));
    load(am);
    ASSERT_NE(am.getSound("click"), nullptr);
    EXPECT_EQ(am.getSoundNames(), std::vector<std::string>{"click"});
    // The weak pointer does not keep the sound alive, so its expiry after purge shows that the
    // manager let go of the last reference.
    std::weak_ptr<runtime::Sound> weak = am.getSound("click");
    am.purge();
    EXPECT_EQ(am.getSound("click"), nullptr);
    EXPECT_EQ(am.getObject("data"), nullptr);
    EXPECT_TRUE(weak.expired());
}

// The mixer sets up its decoder for a kind of file on the first such file; garbled sounds,
// taken for another kind, decode side by side on the workers. The mixer keeps its decoders
// over a close, so each round also quits it, for the set-up to happen again.
TEST_F(AssetManagerTest, GarbledSoundsDecodeSideBySideOnAFreshMixer) {
    std::mt19937 rng(42);
    for (int i = 0; i < 8; ++i) {
        std::string bytes(2048, '\0');
        for (auto& c : bytes)
            c = char(rng());
        writeText(path("sfx/garbled" + std::to_string(i) + ".mp3"), bytes);
    }
    writeWav(path("sfx/click.wav"));
    struct Workers {
        Workers() { DecodePool::ref().setThreads(4); }
        ~Workers() { DecodePool::ref().setThreads(2); }
    } workers;
    for (int round = 0; round < 40; ++round) {
        runtime::SoundSystem::resetForTests();
        Mix_Quit();
        if (!runtime::SoundSystem::ref().isOpen()) GTEST_SKIP() << "no audio device";
        AssetManager am;
        am.enqueue(path("sfx"));
        load(am);
        ASSERT_EQ(am.getSoundNames(), std::vector<std::string>{"click"}) << "round " << round;
    }
}

TEST_F(AssetManagerTest, PurgeDuringLoadStopsIt) {
    SoftwareScreen screen(8, 8);
    for (const char* f : {"d0.json", "d1.json", "d2.json"})
        writeText(path(f), "{}");
    AssetManager am;
    am.enqueue(dir);
    load(am);
    am.purge();
    // The purge came before the first frame, so this step finds nothing to load and reports no
    // progress, not even the final 1.0.
    screen.engine().advanceTime(0.016);
    EXPECT_FALSE(am.isLoading());
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(am.getObjectNames().empty());
}

namespace {

// Pictures big enough that their decodes are still on the workers a frame after the load starts.
struct MidLoad : AssetManagerTest {
    static constexpr int PICTURES = 6;
    SoftwareScreen screen{8, 8};
    MidLoad() {
        screen.engine().setFixedClock(false); // frames that take only what is decoded
        for (int i = 0; i < PICTURES; ++i)
            writePng(path("pics/p" + std::to_string(i) + ".png"), 1024, 1024);
    }
    void startLoad(AssetManager& am) {
        am.enqueue(path("pics"));
        load(am);
        screen.engine().advanceTime(0.016);
    }
    void finish(AssetManager& am) {
        while (am.isLoading())
            screen.engine().advanceTime(0.016);
    }
};

} // namespace

// Leaving a load half done, by a purge or by dropping the manager (a scene left mid-load),
// leaves no decode of its files queued or running, and no progress comes later.
TEST_F(MidLoad, APurgeOrAManagerGoneLeavesNoWorkerOnItsFiles) {
    for (bool purge : {true, false}) {
        progress.clear();
        auto am = std::make_unique<AssetManager>();
        startLoad(*am);
        ASSERT_TRUE(am->isLoading());
        if (purge)
            am->purge();
        else
            am.reset();
        EXPECT_EQ(DecodePool::ref().busy(), 0) << (purge ? "purge" : "manager gone");
        for (int i = 0; i < 5; ++i)
            screen.engine().advanceTime(0.016);
        EXPECT_TRUE(progress.empty() || progress.back() < 1);
        if (am) {
            EXPECT_TRUE(am->getTextureNames().empty());
        }
    }
}

// Errors come in queue order with their texts, whichever decode ends first, and a caller that
// stops the load at its first error stops it there.
TEST_F(MidLoad, ErrorsComeInQueueOrderAndAPurgeOnTheFirstStopsTheLoad) {
    writeText(path("pics/p0.png"), "not a png");
    writeText(path("pics/p3.png"), "nor this");
    writeText(path("pics/p9.json"), "{");
    AssetManager am;
    startLoad(am);
    finish(am);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("p0.png: image does not decode ("), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("p3.png: image does not decode ("), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("p9.json:1:2: malformed JSON"), std::string::npos) << errors[2];
    EXPECT_EQ(am.getTextureNames().size(), size_t(PICTURES - 2));

    errors.clear();
    progress.clear();
    AssetManager stopping;
    stopping.enqueue(path("pics"));
    stopping.setErrorHandler([&](const std::string& e) {
        errors.push_back(e);
        stopping.purge();
    });
    stopping.loadQueue([this](double p) { progress.push_back(p); });
    finish(stopping);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(DecodePool::ref().busy(), 0);
}

// The runtime's shutdown ends the workers mid-load; a load still running then finishes on the
// frame loop, and the next load starts them again.
TEST_F(MidLoad, ShutdownEndsTheWorkersAndALoadStillFinishes) {
    runtime::Runtime::ref(); // the workers end with it
    AssetManager am;
    startLoad(am);
    ASSERT_TRUE(DecodePool::ref().running());
    runtime::Runtime::ref().shutdown();
    EXPECT_FALSE(DecodePool::ref().running());
    finish(am);
    EXPECT_EQ(am.getTextureNames().size(), size_t(PICTURES));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);

    AssetManager again;
    again.enqueue(path("pics/p1.png"));
    again.loadQueue([](double) {});
    EXPECT_TRUE(DecodePool::ref().running());
    finish(again);
    EXPECT_NE(again.getTexture("p1"), nullptr);
}

namespace {

// A windowed frame that may spend no time takes one band of a picture, so a picture of four
// bands goes up over four frames. Each quarter of its rows has a colour of its own.
struct Banded : AssetManagerTest {
    static constexpr int SIDE = 1024;
    static constexpr std::uint32_t QUARTERS[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    SoftwareScreen screen{64, 64};
    Banded() {
        static_assert(SIDE * SIDE * 4 == 4 * AssetManager::BAND_BYTES);
        screen.engine().setFixedClock(false);
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, SIDE, SIDE, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                static_cast<std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
                    QUARTERS[y / (SIDE / 4)];
        IMG_SavePNG(s, path("big.png").c_str());
        SDL_FreeSurface(s);
    }
    // The load started and its decode done: the next frames only upload.
    void startLoad(AssetManager& am) {
        am.setFrameBudget(0);
        am.enqueue(path("big.png"));
        load(am);
        while (DecodePool::ref().busy() > 0)
            SDL_Delay(1);
    }
};

} // namespace

TEST_F(Banded, APictureGoesUpABandAFrameAndShowsWhole) {
    AssetManager am;
    startLoad(am);
    int frames = 0;
    for (; am.isLoading() && frames < 10; ++frames) {
        EXPECT_EQ(am.getTexture("big"), nullptr) << "handed out half up, frame " << frames;
        screen.engine().advanceTime(0.016);
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(progress, std::vector<double>{1.0});
    auto img = screen.engine().stage()->addChild(std::make_shared<Image>(am.getTexture("big")));
    img->setScale(64.0 / SIDE);
    screen.draw();
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(screen.pixelAtPoint(32, q * 16 + 8), QUARTERS[q]) << "quarter " << q;
}

// A purge or the manager's end between two bands drops the half-uploaded picture: nothing is
// handed out and no progress comes later.
TEST_F(Banded, APurgeOrAManagerGoneBetweenBandsDropsThePicture) {
    for (bool purge : {true, false}) {
        progress.clear();
        auto am = std::make_unique<AssetManager>();
        startLoad(*am);
        screen.engine().advanceTime(0.016);
        ASSERT_TRUE(am->isLoading()) << "one band of four is up";
        if (purge)
            am->purge();
        else
            am.reset();
        for (int i = 0; i < 5; ++i)
            screen.engine().advanceTime(0.016);
        EXPECT_TRUE(progress.empty()) << (purge ? "purge" : "manager gone");
        if (am) {
            EXPECT_FALSE(am->isLoading());
            EXPECT_TRUE(am->getTextureNames().empty());
        }
    }
}
