/*
 * Builds the panel from a PSD layout and keeps it working under a full-stage quad that takes no
 * touches. Input arrives by two listeners added in onDidArrive: touches go through onTouch to the
 * base class's applyTouch, with isHit and trigger as the overrides that judge the drag zone, while
 * button triggers go to onTriggered, which picks an action by the button's name. Both listeners
 * are removed in onWillExit, so the scene stops reacting once it begins to exit.
 */
#include "content/scenes/Debug.hpp"

#include "app/core/AssetMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/media/AudioMan.hpp"
#include "app/models/HitZone.hpp"
#include "app/models/MarioTrans.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/managers/LangMan.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/ui/Alert.hpp"

namespace {
const bool registered = Scenes::SCENE_DEBUG.registerScene<Debug>();

// The drawn strip and the hit test both take their edge from here, so they agree. The height is in
// art units and is scaled to the stage: with a stage 1536 high and a factor of 2, the strip starts
// at 1536 - 60 * 2 = 1416.
double stripTop() {
    return Scaler::stageH - Debug::STRIP_HEIGHT * Scaler::defaultCoordSpaceFactor;
}
} // namespace

Debug::Debug(const ConfigData&) : Scene(Scenes::SCENE_DEBUG, BG_COL) {}

Debug::~Debug() = default;

void Debug::enqueueAssets() {
    assets->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, "debug");
    assets->enqueue(AssetMan::buildAssetPath(Config::ASSET_AUDIO_DIR, "example-section"));
    assets->enqueue(
        AssetMan::buildAssetPath(Config::ASSET_AUDIO_DIR, Config::AUDIO_SFX_DIR_NAME, "splash"));
    assets->enqueue(AssetMan::buildAssetPath(Config::ASSET_AUDIO_DIR, Config::AUDIO_LANG_DIR_NAME,
                                             LangMan::ref().prefLangKeyOrRandom(), "splash"));
}

void Debug::build() {
    addStrip();
    DispoHelper::addPSD("debug.psd", *this, {assets.get()});
    addHitZone(std::make_shared<HitZone>(DRAG_ZONE, hitZoneDelegate()));
    placeDragLabel();
    ready();
    // The panel shows as a plain screen; its buttons and strip still react beneath.
    auto cover = std::make_shared<display::Quad>(Scaler::stageW, Scaler::stageH, BG_COL);
    cover->setTouchable(false);
    addChild(cover);
}

void Debug::addStrip() {
    auto strip = std::make_shared<display::Quad>(
        Scaler::stageW, STRIP_HEIGHT * Scaler::defaultCoordSpaceFactor, STRIP_COL);
    strip->setY(stripTop());
    strip->setTouchable(false);
    addChild(strip);
}

void Debug::placeDragLabel() {
    auto label = getChildByName(DRAG_LABEL);
    if (!label) return;
    const double f = Scaler::defaultCoordSpaceFactor;
    // Bounds are measured in the scene's space and the label is shifted by the wanted centre minus
    // the measured one, so the result doesn't depend on where its pivot lies. The left edge ends
    // up LABEL_INSET in from the side, and the centre halfway up the strip, as 30 is half of 60.
    const auto bounds = label->getBounds(this);
    const double centreX = LABEL_INSET * f + bounds.width / 2;
    const double centreY = Scaler::stageH - LABEL_INSET * f;
    label->setX(label->x() + centreX - (bounds.x + bounds.width / 2));
    label->setY(label->y() + centreY - (bounds.y + bounds.height / 2));
    DispoHelper::savePos(*label);
}

void Debug::onDidArrive(bool fromModal) {
    Scene::onDidArrive(fromModal);
    touchListener_ = on<display::TouchEvent>(display::TouchEvent::TOUCH,
                                             [this](display::TouchEvent& e) { onTouch(e); });
    triggerListener_ =
        addEventListener(display::Event::TRIGGERED, [this](display::Event& e) { onTriggered(e); });
}

void Debug::onTouch(display::TouchEvent& event) {
    if (event.touches().empty()) return;
    const auto& touch = event.touches().front();
    if (touch.phase == display::TouchPhase::Hover) return;
    auto pos = touch.getLocation(*this);
    applyTouch(touch.phase, {pos.x, pos.y});
}

bool Debug::isHit(HitZone& zone, const Point& pos) {
    // The zone spans the full width of the stage; a point exactly on the strip's top edge is
    // outside it.
    return zone.key == DRAG_ZONE && pos.y > stripTop();
}

void Debug::trigger(HitZone& zone) {
    if (zone.key != DRAG_ZONE || zone.dragInput != HitZone::DRAG_RIGHT) return;
    Navi::ref().openScene(
        Scenes::SCENE_HOME, false,
        std::make_shared<MarioTrans>(MarioTrans::MARIO_TRANS_SPOT,
                                     Point{Scaler::stageW / 2, Scaler::stageH / 2}, BG_COL));
}

void Debug::onTriggered(display::Event& event) {
    event.stopPropagation();
    auto* from = dynamic_cast<display::DisplayObject*>(event.target());
    if (!from) return;
    if (from->name() == "db-alert-btn") {
        auto alert = ui::Alert::show("Alert title", "Sample alert",
                                     {ui::AlertButton{"Cancel"}, ui::AlertButton{"OK", true}});
        alert->setOwner(shared_from_this());
    } else if (from->name() == "db-sfx-btn") {
        AudioMan::ref().playSFX("bubbles-pop", assets.get());
    }
}

void Debug::stopListening() {
    removeEventListener(touchListener_);
    removeEventListener(triggerListener_);
    // Back to the value the ids hold before arrival, so a stale id isn't removed again later.
    touchListener_ = triggerListener_ = 0;
}

void Debug::onWillExit(bool toModal) {
    Scene::onWillExit(toModal);
    stopListening();
}
