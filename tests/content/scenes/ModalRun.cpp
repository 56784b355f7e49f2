/*
 * Takes a fresh app through splash and home to a modal screen, then offers taps by position and
 * reads by child name. The constructor returns only once the screen has arrived, so tests can act
 * on it straight away. Taps go to the middle of a target's bounds, through the same touch path as
 * a finger.
 */
#include "tests/content/scenes/ModalRun.hpp"

#include "app/core/Navi.hpp"
#include "app/core/Scene.hpp"
#include "app/models/SceneTrans.hpp"
#include "content/Scenes.hpp"
#include "content/managers/LangMan.hpp"
#include "content/sprites/TabBtn.hpp"

#include <gtest/gtest.h>

namespace testsupport {

ModalRun::ModalRun(const SceneClass& screenClass, const std::string& lang, bool fromRight,
                   const std::vector<std::string>& args)
    : app("", args) {
    // Must come before the tap that leaves the splash: without a language the splash goes to the
    // gate, and home would never arrive.
    LangMan::ref().setPrefLangKey(lang);
    EXPECT_TRUE(app.runUntilArrived("Splash"));
    app.tap(300, 300);
    EXPECT_TRUE(app.runUntilArrived("Home"));
    auto dir = fromRight ? SceneTrans::DIR_RIGHT : SceneTrans::DIR_LEFT;
    Navi::ref().openScene(screenClass, true,
                          std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, dir));
    EXPECT_TRUE(app.runUntilArrived(screenClass.name()));
}

void ModalRun::tapChild(const std::string& name) {
    auto child = app.current()->getChildByName(name);
    // On a missing child this leaves tapChild only; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(child) << name;
    auto b = child->getBounds(nullptr);
    app.tap(b.x + b.width / 2, b.y + b.height / 2);
}

void ModalRun::tapBtn(const TabBtn& btn) {
    auto b = btn.getBounds();
    app.tap(b.x + b.width / 2, b.y + b.height / 2);
}

// False for a hidden child and for one that does not exist. Only the child's own visible flag is
// read.
bool ModalRun::shown(const std::string& childName) {
    auto child = app.current()->getChildByName(childName);
    return child && child->visible();
}

runtime::StoreValue ModalRun::stored(const std::string& store, const std::string& field) const {
    runtime::KeyValueStore db(app.dataDir + "/store.db");
    return db.get(store, field);
}

} // namespace testsupport
