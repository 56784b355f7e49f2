#include "content/scenes/Setup.hpp"

#include "app/analytics/AnalyticsMan.hpp"
#include "app/core/Navi.hpp"
#include "app/models/SceneTrans.hpp"
#include "app/utils/Warning.hpp"
#include "content/AssetPool.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/managers/BadgeMan.hpp"
#include "content/managers/LangMan.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/runtime/Runtime.hpp"

namespace {
const bool registered = Scenes::SCENE_SETUP.registerScene<Setup>();
} // namespace

Setup::Setup(const ConfigData&)
    : Scene(Scenes::SCENE_SETUP, AppTheme::INITIAL_BG_COL, Config::PARALLAXING_ENABLED) {}

void Setup::onAddedToStage() {
    Scene::onAddedToStage();
    AppTheme::ref().setLangKey(LangMan::ref().prefLangKey().value_or(""));
    // The pool's progress may come after the scene has gone.
    AssetPool::ref().initialLoad(
        guarded<Setup, double>([](Setup& self, double ratio) { self.onPoolProgress(ratio); }));
}

void Setup::onPoolProgress(double ratio) {
    if (ratio < 1 || poolLoaded_) return;
    poolLoaded_ = true;
    AssetPool::ref().onLoadComplete();
    ready();
}

void Setup::onDidArrive(bool fromModal) {
    Scene::onDidArrive(fromModal);
    auto pan = std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN);
    // A start straight into the settings or the information screen has closed it: go home,
    // where those screens come from.
    if (fromModal) {
        Navi::ref().openScene(Scenes::SCENE_HOME, false, pan, nullptr);
        return;
    }
    BadgeMan::ref().onCoreAssetsLoaded();
    // The splash's transition is the first screen view.
    AnalyticsMan::ref().beginTracking();
    const SceneClass first = firstScene();
    // Those two only ever open as modal scenes; closed any other way they would have nothing
    // to go back to.
    const bool modal = first == Scenes::SCENE_SETTINGS || first == Scenes::SCENE_INFO;
    Navi::ref().openScene(first, modal, pan, nullptr);
}

SceneClass Setup::firstScene() {
    const std::string& named = runtime::Runtime::ref().options().startScene;
    if (named.empty()) return Scenes::FIRST_SCENE;
    auto chosen = SceneClass::named(named, Scenes::PACKAGE);
    if (chosen.hasFactory()) return chosen;
    Warning::issue("Setup: no scene class \"" + named + "\"; opening the splash");
    return Scenes::FIRST_SCENE;
}
