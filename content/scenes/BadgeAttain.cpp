/*
 * Plays the award as a chain in which a skeleton event, a callback from the chest or the badge
 * list, a tween's end or a short wait starts the next step. build() lays everything out under a
 * black cover, and onDidArrive() sets the mascot and the cover's fade going. The badge's tweens
 * and the waits sit in named step slots that stopSteps() empties together. The cover's tween lies
 * outside them and has to be stopped through stopCover().
 */
#include "content/scenes/BadgeAttain.hpp"
#include "content/scenes/SceneKit.hpp"

#include "app/animation/AnimHelper.hpp"
#include "app/core/AssetMan.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "app/models/MarioTrans.hpp"
#include "app/utils/MathsUtils.hpp"
#include "app/utils/RandomSource.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/managers/BadgeMan.hpp"
#include "content/managers/LangMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"
#include "content/scenes/MenuHandOver.hpp"
#include "content/sprites/BadgeListManager.hpp"
#include "content/sprites/Treasure.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/skeleton/SkeletonAnimation.hpp"

#include <stdexcept>

namespace {

const bool registered = Scenes::SCENE_BADGE_ATTAIN.registerScene<BadgeAttain>();

const std::string CHEST_PSD = "treasure-chest.psd";
const std::string MASCOT_PLACING_PREFIX = "anim-attainphant-";
const std::string BADGE_TARGET = "ba-badge-target";
// The step slots: the badge's running step and the scene's waiting step.
const std::string tw = "tw";
const std::string delay0 = "delay0";

display::Juggler& frameClock() {
    return display::Juggler::main();
}

} // namespace

BadgeAttain::BadgeAttain(const ConfigData& configData)
    : Scene(Scenes::SCENE_BADGE_ATTAIN, BG_COL),
      modKey(SceneKit::modKeyOf(configData, BOOT_MOD_KEY).value_or("")) {
    // A start straight into the award takes the first vowel as just finished.
    if (SceneKit::directStart()) AppMan::ref().moduleForKey(BOOT_MOD_KEY)->setComplete(true);
}

BadgeAttain::~BadgeAttain() = default;

void BadgeAttain::enqueueAssets() {
    assets->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, ATLAS);
    assets->enqueue(AssetMan::buildAssetPath(Config::ASSET_ANIM_DIR, MASCOT + ".json"));
    // Before a language is chosen the voices come from one drawn at random, never from none.
    enqueueSoundFolders();
}

// The chest and the badge list call each other through callbacks that read the members only when
// run. The chest can therefore be built first, as long as no callback fires before the list
// exists.
void BadgeAttain::build() {
    DispoHelper::addPSD(CHEST_PSD, *this, {assets.get()}, {},
                        {"^" + BadgeListManager::CLOSE_TX + "$"});
    treasure = std::make_unique<Treasure>(
        *this, [this] { onChestUnlocked(); }, false, [this] { onChestRelocked(); }, true);
    treasure->autoHideOffStage();
    // The rounded stage middle, raised by 30 art points: a stage 768 high with a factor of 1 gives
    // 384 - 30 = 354.
    const double cardY =
        MathsUtils::round(Scaler::stageH / 2) - CARD_CENTER_LIFT * Scaler::defaultCoordSpaceFactor;
    badgeListManager = std::make_unique<BadgeListManager>(
        *this, assets.get(), [this] { treasure->updateUnlockedChestOnChestUpperMoved(); },
        [this] { treasure->goRelock(); }, cardY, false, [this] { onSpewComplete(); }, modKey);
    makeMascot();
    makeBadge();
    // Added last, so the black lies over all the children made before it.
    q = std::make_shared<display::Quad>(Scaler::stageW, Scaler::stageH, 0x000000);
    addChild(q);
    ready();
}

// Without a placing texture the mascot stays where it was spawned. It is not on the frame clock
// yet, so it stands still until onDidArrive().
void BadgeAttain::makeMascot() {
    phanty = AnimHelper::spawnAnim(MASCOT, *assets, ATLAS);
    if (auto placing = assets->getTextureNameMatching("^" + MASCOT_PLACING_PREFIX))
        AnimHelper::positionSkelBySlotToTx(*phanty, *placing);
    addChild(phanty);
    mascotListener_ = phanty->state().addEventListener(
        "", [this](const skeleton::TrackEntry&, const skeleton::Event& e) { onMascotEvent(e); });
}

void BadgeAttain::makeBadge() {
    const auto& badgeMan = BadgeMan::ref();
    const int index = badgeMan.latestAttainedBadgeIndexForActivityAssociatedWithModule(modKey);
    // The menu opens the award only after a badge is earned; anything else is a wiring error.
    if (index < 0 || index >= int(badgeMan.badgeTxs.size()))
        throw std::runtime_error("BadgeAttain: no badge earned for module \"" + modKey + "\"");
    badge = std::make_shared<Img>(badgeMan.badgeTxs[size_t(index)],
                                  DispoHelper::AssetMans{assets.get()});
    // Never put on stage: this image is made only to read where the badge belongs.
    const Img target(BADGE_TARGET, {assets.get()});
    badge->setPosition(target.x(), target.y());
    badge->setVisible(false);
    addChild(badge);
}

// --- the sequence --------------------------------------------------------------------------

void BadgeAttain::onDidArrive(bool fromModal) {
    Scene::onDidArrive(fromModal);
    auto& audio = AudioMan::ref();
    // Remembered so that onWillExit() resumes the music only if it was on before the award.
    resumeBgMusicOnExit = audio.bgEnabled();
    if (resumeBgMusicOnExit) audio.pauseBgLoop();
    // The two animations use separate tracks, so onSpewComplete() can replace the one on track 0
    // and leave track 1 running.
    phanty->state().setAnimation(0, "main", false);
    phanty->state().addAnimation(1, "add", true);
    // From here on the skeleton advances, and only then can its "in" event come, which brings the
    // chest and the badge.
    frameClock().add(phanty);
    audio.playSFX("badge-drums-short", assets.get());
    fadeCoverIn();
}

// The end callback holds a plain this, which is why dispose() must stop the cover's tween.
void BadgeAttain::fadeCoverIn() {
    stopCover();
    coverTw = frameClock().tween(q, COVER_FADE_IN_DUR, display::Transitions::EASE_OUT_BACK);
    coverTw->animate(q, &display::DisplayObject::alpha, &display::DisplayObject::setAlpha, 0)
        .setDelay(COVER_FADE_IN_DELAY)
        .onComplete([this] {
            // Both delays count from the end of the fade. With 0.2 + 0.8 s of fade, the angels
            // come about 2 s after it was started and the exclamation about 6 s after.
            auto& audio = AudioMan::ref();
            audio.playSFX("badge-angels", assets.get(), 1, ANGELS_DELAY);
            audio.playSFX("badge-exclaim", assets.get(), 1, EXCLAIM_DELAY);
            q->setVisible(false);
        });
}

void BadgeAttain::onMascotEvent(const skeleton::Event& event) {
    if (event.name != "in") return;
    treasure->autoBringOnStage(CHEST_ROLL_IN_DELAY);
    stopSteps();
    badge->setVisible(true);
    // Starts from nothing; EASE_OUT_BACK overshoots full size a little before it settles at 1.
    badge->setScale(0);
    stepTween(tw, badge, BADGE_POP_DUR, display::Transitions::EASE_OUT_BACK)
        .animate(badge, &display::DisplayObject::scaleX, &display::DisplayObject::setScaleX, 1)
        .animate(badge, &display::DisplayObject::scaleY, &display::DisplayObject::setScaleY, 1);
}

void BadgeAttain::onChestUnlocked() {
    badgeListManager->goSpewTreasure();
    AudioMan::ref().playSFX("badge-drums", assets.get());
}

// Once the badge has landed, badge is empty, so a further call changes nothing.
void BadgeAttain::onSpewComplete() {
    const auto pos = badgeListManager->getAttainBadgePos();
    if (!pos || !badge) return;
    phanty->state().setAnimation(0, "throw", false);
    stopSteps();
    // The last child is drawn on top, so the badge flies over the chest and the other badges.
    setChildIndex(badge.get(), numChildren() - 1);
    stepTween(tw, badge, BADGE_FLIGHT_DUR, display::Transitions::EASE_IN_OUT)
        .animate(badge, &display::DisplayObject::x, &display::DisplayObject::setX, pos->x)
        .animate(badge, &display::DisplayObject::y, &display::DisplayObject::setY, pos->y)
        .setDelay(BADGE_FLIGHT_DELAY)
        .onComplete(then(&BadgeAttain::onBadgeLanded));
}

void BadgeAttain::onBadgeLanded() {
    stopStep(tw);
    // The flying copy goes in the same call that switches its slot to the attained state, so the
    // badge seems to stay where it landed.
    badge->removeFromParent(true);
    badge.reset();
    badgeListManager->showAttainState();
    badgeListManager->exitBadges0();
    auto& audio = AudioMan::ref();
    audio.playSFX("tada", nullptr, 0.5);
    // Chooses between two recordings: a 1 gives "general-positive-feedback-1-" followed by the
    // language key.
    const int which = RandomSource::shared().nextInt(0, 1);
    audio.playSFX("general-positive-feedback-" + std::to_string(which) + "-" +
                      LangMan::ref().prefLangKeyOrRandom(),
                  nullptr, 1, PRAISE_DELAY);
}

// The chest leaves after a short gap, and the end of its way out calls onChestGone().
void BadgeAttain::onChestRelocked() {
    stopSteps();
    stepDelay(delay0, STEP_GAP,
              [this] { treasure->autoHideOffStage(true, then(&BadgeAttain::onChestGone)); });
}

void BadgeAttain::onChestGone() {
    after(STEP_GAP, &BadgeAttain::fadeCoverOut);
}

void BadgeAttain::fadeCoverOut() {
    stopSteps();
    stopCover();
    // The cover has been hidden since the fade in. It is made fully clear before it is shown, so
    // the black rises from nothing instead of flashing up.
    q->setAlpha(0);
    q->setVisible(true);
    coverTw = frameClock().tween(q, COVER_FADE_OUT_DUR, display::Transitions::EASE_OUT_BACK);
    coverTw->animate(q, &display::DisplayObject::alpha, &display::DisplayObject::setAlpha, 1)
        .onComplete(guarded<BadgeAttain>(
            [](BadgeAttain& self) { self.after(STEP_GAP, &BadgeAttain::moveOn); }));
}

void BadgeAttain::moveOn() {
    auto module = AppMan::ref().moduleForKey(modKey);
    std::shared_ptr<SceneTrans> trans;
    if (Config::ENABLE_MARIO_TRANS)
        trans = std::make_shared<MarioTrans>(
            MarioTrans::MARIO_TRANS_SPOT,
            Point{MenuHandOver::centerXForMod(*module), Scaler::stageH / 2}, 0x000000);
    else
        trans = std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_LEFT);
    // The false stands where the Cloze scene passes whether the module was completed for the first
    // time; that award has just been shown.
    MenuHandOver::openMenu(MenuHandOver::menuPageAfterCompletion(*module, false), trans);
}

// --- steps and lifetime --------------------------------------------------------------------

void BadgeAttain::after(double delay, void (BadgeAttain::*step)()) {
    // Empties all the step slots, not just the waiting one, so at most one step is pending
    // afterwards.
    stopSteps();
    stepDelay(delay0, delay, step);
}

void BadgeAttain::stopCover() {
    stopClocked(coverTw);
}

// Runs on exit and again on disposal, hence the test for a mascot and the zeroed listener id.
void BadgeAttain::stopMascot() {
    if (!phanty) return;
    if (mascotListener_) phanty->state().removeListener(mascotListener_);
    mascotListener_ = 0;
    frameClock().remove(phanty);
}

// The cover's tween is left alone here, so the black stays as it is until dispose().
void BadgeAttain::onWillExit(bool toModal) {
    Scene::onWillExit(toModal);
    stopSteps();
    stopMascot();
    if (resumeBgMusicOnExit) AudioMan::ref().resumeBgLoop();
    resumeBgMusicOnExit = false;
}

void BadgeAttain::dispose() {
    // Steps and fades stop before the chest and the list are disposed of, so no late step can call
    // into them. Both are tested because they exist only after build().
    stopSteps();
    stopCover();
    if (treasure) treasure->dispose();
    if (badgeListManager) badgeListManager->dispose();
    stopMascot();
    Scene::dispose();
}
