// The whole app on a word module's road: from the home screen's word card to the words' menu
// page, into the first word, every letter dragged home, the sentence, every word dragged home, and
// back on the menu page with the word shown complete, the completion kept in the database file.
#include "app/display/Img.hpp"
#include "app/sprites/ConstantHolder.hpp"
#include "content/managers/AppMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/ClozeModule.hpp"
#include "content/scenes/Cloze.hpp"
#include "content/scenes/CursiveMenu.hpp"
#include "content/scenes/MenuHandOver.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/SceneProbe.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

namespace {

using testsupport::AppRun;
using testsupport::SceneProbe;

struct Road {
    Road() : dir(testsupport::freshTempDir("e2e-word")) {
        runtime::KeyValueStore db(dir + "/store.db");
        db.set("lang-6", "prefLangKey", std::string("eng"));
        // One word done already: the first word of the menu completes the second, which
        // earns no badge.
        db.set("mod-22-z00", "complete", true);
    }

    // Every piece of the phase from where it lies into its own slot, as a finger would.
    void dragAll(AppRun& app, Cloze& c) {
        for (int i = 0; i < int(SceneProbe::dragItems(c).size()); ++i) {
            const auto& item = SceneProbe::dragItems(c)[std::size_t(i)];
            const Point from{item->x(), item->y()},
                to = SceneProbe::letterPos(c)[std::size_t(i)][8];
            app.touch(int(runtime::TouchPhase::Began), from.x, from.y);
            app.step();
            for (int k = 1; k <= 8; ++k) {
                app.touch(int(runtime::TouchPhase::Moved), from.x + (to.x - from.x) * k / 8,
                          from.y + (to.y - from.y) * k / 8);
                app.step();
            }
            app.touch(int(runtime::TouchPhase::Ended), to.x, to.y);
            app.step(15);
        }
    }

    std::string dir;
};

TEST(WordModuleRoad, MenuToWordToSentenceAndBackWithTheWordComplete) {
    Road road;
    {
        AppRun app(road.dir);
        ASSERT_TRUE(app.runUntilArrived("Home", 20));
        auto module = AppMan::ref().moduleForKey("z03");
        const auto act = module->activity();
        // The words are the last card: a tap on the card right of the middle brings it in,
        // a tap on the middle one opens its menu.
        for (int card = 0; card < 4; ++card) {
            app.tap(512 + 420, 300);
            app.step(40);
        }
        app.tap(512, 300);
        ASSERT_TRUE(app.runUntilArrived("CursiveMenu"));
        // The word's column on the first page, where its picture stands.
        app.tap(MenuHandOver::centerXForMod(*module), MenuHandOver::picY());
        app.step(20);
        app.shot("e2e-word-menu-hands-over");
        ASSERT_TRUE(app.runUntilArrived("Cloze"));
        auto* cloze = app.currentAs<Cloze>();
        ASSERT_EQ(SceneProbe::module(*cloze)->key, "z03");
        // The menu's flying word and buttons are gone; the scene's own stand where they landed.
        EXPECT_EQ(ConstantHolder::ref().numChildren(), 0);
        EXPECT_TRUE(SceneProbe::charImg(*cloze)->visible());
        EXPECT_TRUE(cloze->getChildByName("common-back-btn-ui")->visible());
        app.shot("e2e-word-intro");
        ASSERT_TRUE(app.runUntil([&] { return cloze->dragOpen(); }, 30));
        ASSERT_EQ(SceneProbe::dragItems(*cloze).size(), 2u);
        road.dragAll(app, *cloze);
        ASSERT_TRUE(app.runUntil(
            [&] { return SceneProbe::dragPhase(*cloze) == 1 && cloze->dragOpen(); }, 30));
        ASSERT_EQ(SceneProbe::dragItems(*cloze).size(), 3u); // आम पीला है
        app.shot("e2e-word-sentence");
        road.dragAll(app, *cloze);
        ASSERT_TRUE(app.runUntil([&] { return app.nextName() == "CursiveMenu"; }, 30));
        app.step(18);
        app.shot("e2e-word-flies-to-its-slot");
        ASSERT_TRUE(app.runUntilArrived("CursiveMenu", 30));
        app.step(30);
        auto* menu = app.current();
        const int pos = act->menuPagePosIndexForModule(*module);
        auto txt = std::dynamic_pointer_cast<Img>(
            menu->getChildByName(CursiveMenu::MOD_TXT_PREFIX + std::to_string(pos)));
        ASSERT_TRUE(txt);
        EXPECT_TRUE(txt->visible());
        EXPECT_EQ(txt->color(), act->cursiveBrushCol);
        app.shot("e2e-word-back-on-menu");
    }
    runtime::KeyValueStore db(road.dir + "/store.db");
    EXPECT_EQ(db.get("mod-22-z03", "complete"), runtime::StoreValue(true));
}

} // namespace
