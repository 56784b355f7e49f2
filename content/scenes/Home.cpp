/*
 * Lays out the menu, then lets its parts drive each other through callbacks. PageScroll reports
 * index, floating index and press changes to this scene, which passes them on to the cards, opens
 * an activity or moves the carousel. Treasure and BadgeListManager call each other through lambdas
 * made in makeChest. Touch and trigger listeners live from onDidArrive to onWillExit, which also
 * stops the actions of the chest and the badges. The corner buttons take one of two routes to
 * their scenes: the trigger event, or the hold locks when these are on.
 */
#include "content/scenes/Home.hpp"
#include "content/scenes/MenuHandOver.hpp"
#include "content/scenes/SceneKit.hpp"

#include "app/ads/AdMan.hpp"
#include "app/core/AssetMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "app/models/SceneTrans.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/managers/LangMan.hpp"
#include "content/models/Activity.hpp"
#include "content/sprites/ActivityCard.hpp"
#include "content/sprites/BadgeListManager.hpp"
#include "content/sprites/HoldLock.hpp"
#include "content/sprites/PageScroll.hpp"
#include "content/sprites/Treasure.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/TouchEvent.hpp"

namespace {

const bool registered = Scenes::SCENE_HOME.registerScene<Home>();

const std::string ATLAS = "home";
const std::string PSD = "home.psd";
const std::string CHEST_PSD = "treasure-chest.psd";
const std::string SLIDE_SFX = "home-slide";
const std::string PROMPT_SFX = "home-prompt";
const std::string HOLD_LOCK_DOT = "home-parent-gate-dot";
constexpr double HOLD_LOCK_DOT_SCALE = 0.5;

// The pattern is tiled by the scene, the dot belongs to the hold locks, and the cards build
// their own layers.
const std::vector<DispoHelper::NameFilter> HOME_EXCLUDES = {
    "-bg-pattern$", "^home-parent-gate-dot$", "^home-card-icon-[0-9]+$",
    "^(home-page-bg|home-page-lines|home-page-side|home-page-shadow)$", "^home-star-[01]$"};

} // namespace

Home::Home(const ConfigData& configData)
    : Scene(Scenes::SCENE_HOME, BG_COL),
      selectActivityKey(SceneKit::textField(configData, MenuHandOver::KEY_SELECT_ACTIVITY)) {}

Home::~Home() = default;

void Home::enqueueAssets() {
    assets->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, ATLAS);
    enqueueSoundFolders();
}

void Home::build() {
    DispoHelper::addPSD(PSD, *this, {assets.get()}, {}, HOME_EXCLUDES);
    DispoHelper::addPSD(CHEST_PSD, *this, {assets.get()}, {},
                        {"^" + BadgeListManager::CLOSE_TX + "$"});
    AppMan::ref().makeBgPattern(*this, std::string("home-bg-pattern"), assets.get(),
                                BG_PATTERN_GRID, 0, BG_PATTERN_ROT_RANGE);
    // The corner buttons are layers of the PSD, so this must follow addPSD. makeCarousel sets
    // activityCardCenterY, which makeChest passes on, so those two can't be swapped.
    placeCornerButtons();
    makeCarousel();
    makeChest();
    ready();
}

void Home::placeCornerButtons() {
    const double f = Scaler::defaultCoordSpaceFactor, gap = AppTheme::BTN_GAP * f;
    auto settings = getChildByName<Btn>(SETTINGS_BTN);
    auto info = getChildByName<Btn>(INFO_BTN);
    // Worked out from the settings button alone and used for both, so the two get the same height
    // on the stage.
    const double y = MathsUtils::round(settings->height() / 2 + gap);
    settings->setPosition(MathsUtils::round(Scaler::stageW - settings->width() / 2 - gap), y);
    info->setPosition(MathsUtils::round(info->width() / 2 + gap), y);
    for (const auto& btn : {settings, info})
        DispoHelper::savePos(*btn);
    // The flag is read here, while the scene is built; changing it later has no effect on this
    // Home. Guarded buttons don't get the press scaling set below.
    if (holdLockEnabled) {
        addHoldLocks({settings, info});
        return;
    }
    for (const auto& btn : {settings, info}) {
        btn->onStateChangeCallback = SceneKit::scaleWithPress;
    }
}

void Home::addHoldLocks(const std::vector<std::shared_ptr<Btn>>& btns) {
    // Makes the two callbacks each lock takes: one opens the corner scene straight away, the other
    // sends the user through the parental gate first. The name of the lock's button decides which
    // scene it is.
    auto opener = [this](bool behindGate) {
        return guarded<Home, HoldLock&>([behindGate](Home& self, HoldLock& lock) {
            if (lock.btn) self.openCornerScene(lock.btn->name(), behindGate);
        });
    };
    for (const auto& btn : btns) {
        auto dot = std::make_shared<Img>(HOLD_LOCK_DOT, DispoHelper::AssetMans{assets.get()});
        dot->setScale(HOLD_LOCK_DOT_SCALE);
        holdLocks.push_back(HoldLock::create(btn, opener(false), dot, opener(true)));
    }
}

void Home::makeCarousel() {
    const double f = Scaler::defaultCoordSpaceFactor;
    activityCardCenterY = MathsUtils::round(Scaler::stageH / 2 - CARD_CENTER_LIFT * f);
    Img measure("home-page-bg", {assets.get()});
    // Cards stand one page width apart, starting from the middle of the stage: with art 500 wide,
    // a gap of 30 and a factor of 1 the pitch is 530, so on a stage 1024 wide the centres are at
    // 512, 1042 and 1572.
    const double pageW = MathsUtils::round(measure.width() + PAGE_GAP * f);
    pageScroll = std::make_shared<PageScroll>();
    pageScroll->settleInDragDirMode = true;
    const auto& acts = AppMan::ref().activities;
    int start = 0;
    for (int i = 0; i < int(acts.size()); ++i) {
        // An absent or unknown key leaves the carousel starting at the first card.
        if (selectActivityKey && acts[size_t(i)]->key == *selectActivityKey) start = i;
        activityCards.push_back(std::make_unique<ActivityCard>(
            *pageScroll,
            Point{MathsUtils::round(Scaler::stageW / 2 + i * pageW), activityCardCenterY}, i,
            assets.get(), acts[size_t(i)]));
    }
    addChild(pageScroll);
    // The page width given here must be the pitch the cards were placed with, or a settled page
    // would not have its card in the middle.
    pageScroll->setup(
        pageW, int(acts.size()), start, measure.y(), measure.y() + measure.height(),
        [this](int i) { onCardIndexChanged(i); }, false, 0.0, Scaler::stageW,
        [this](double fi) { onCardFloatingIndexUpdate(fi); },
        [this](int page, display::TouchPhase phase, bool drag) {
            onCardPressStateChange(page, phase, drag);
        },
        [this] { resetCardDownState(); });
}

void Home::makeChest() {
    // The callback reads badgeListManager only when it runs. That pointer is null until the next
    // statement, so the callback must not fire while the Treasure is being constructed.
    treasure = std::make_unique<Treasure>(*this, [this] { badgeListManager->goSpewTreasure(); });
    badgeListManager = std::make_unique<BadgeListManager>(
        *this, assets.get(), [this] { treasure->updateUnlockedChestOnChestUpperMoved(); },
        [this] { treasure->goRelock(); }, activityCardCenterY);
}

// --- the carousel --------------------------------------------------------------------------

void Home::onCardPressStateChange(int page, display::TouchPhase phase, bool dragDetected) {
    // Only the selected card takes the down state, and a release clears it on every card, even
    // when the release ends a drag. A release without a drag opens the selected card, while on
    // another card it only selects it, so opening a side card takes two taps. Pages outside the
    // list are ignored.
    const int cards = int(activityCards.size());
    if (phase == display::TouchPhase::Began) {
        if (page >= 0 && page < cards && page == pageScroll->selectedIndex())
            activityCards[size_t(page)]->setDownState(true);
        return;
    }
    if (phase != display::TouchPhase::Ended) return;
    resetCardDownState();
    if (dragDetected || page < 0 || page >= cards) return;
    if (page == pageScroll->selectedIndex()) {
        openActivity(page);
        return;
    }
    pageScroll->setSelectedIndex(page);
    playSlide();
}

void Home::openActivity(int index) {
    if (Config::BTN_SFX_ENABLED)
        AudioMan::ref().playSFX(Config::BTN_SFX_NAME, nullptr, Config::BTN_SFX_VOLUME);
    const auto& act = activityCards[size_t(index)]->activity;
    Navi::ref().openScene(act->menuScene, false,
                          std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_DOWN),
                          {{MenuHandOver::KEY_ACT, act->key}});
}

void Home::resetCardDownState() {
    for (const auto& card : activityCards)
        card->setDownState(false);
}

void Home::onCardIndexChanged(int index) {
    // lastSelIndex starts at -1, so the first index reported counts as a change and asks for the
    // sound too.
    if (index != lastSelIndex) playSlide();
    lastSelIndex = index;
}

void Home::onCardFloatingIndexUpdate(double floatingIndex) {
    for (const auto& card : activityCards)
        card->onFloatingIndexChange(floatingIndex);
}

void Home::playSlide() {
    auto& audio = AudioMan::ref();
    // A tap on a side card asks for this sound directly, and the index change that follows may ask
    // again through onCardIndexChanged; the check keeps the sound from doubling.
    if (!audio.isSoundQueuedOrPlaying(SLIDE_SFX))
        audio.playSFX(SLIDE_SFX, assets.get(), SLIDE_VOLUME);
}

// --- corner buttons ------------------------------------------------------------------------

void Home::onTriggered(display::Event& event) {
    event.stopPropagation();
    auto* from = dynamic_cast<display::DisplayObject*>(event.target());
    // Guarded buttons open only through their locks.
    if (from && holdLocks.empty()) openCornerScene(from->name(), true);
}

// Names other than those of the two corner buttons do nothing, since triggers from elsewhere in
// the scene can reach this method too. Both routes open the scene with the same flag and pan; only
// the gate in front differs.
void Home::openCornerScene(const std::string& btnName, bool behindGate) {
    const bool settings = btnName == SETTINGS_BTN;
    if (!settings && btnName != INFO_BTN) return;
    const SceneClass& cls = settings ? Scenes::SCENE_SETTINGS : Scenes::SCENE_INFO;
    const Point dir = settings ? SceneTrans::DIR_RIGHT : SceneTrans::DIR_LEFT;
    if (behindGate)
        openBehindGate(cls, dir);
    else
        Navi::ref().openScene(cls, true, std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, dir));
}

void Home::openBehindGate(const SceneClass& sceneClass, const Point& dir) {
    auto& lang = LangMan::ref();
    // The scene opens later, from the gate's callback, so the class and direction are copied into
    // it rather than held by reference.
    Navi::ref().promptForCallbackWithParentGate(
        guarded<Home>([sceneClass, dir](Home&) {
            Navi::ref().openScene(sceneClass, true,
                                  std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, dir));
        }),
        lang.localString("ask_an_adult_for_help"), lang.localString("select_the_number_divisible"));
}

// --- arrival and exit ----------------------------------------------------------------------

void Home::onWillArrive(bool fromModal) {
    Scene::onWillArrive(fromModal);
    // Done ahead of the early return below, so the locks close again on every arrival, whatever
    // scene came before.
    for (const auto& lock : holdLocks)
        lock->relock();
    // The settings may have reset progress or changed the language.
    if (!fromModal || !Navi::ref().currentSceneIsClass(Scenes::SCENE_SETTINGS)) return;
    for (const auto& card : activityCards)
        card->refreshProgress();
    badgeListManager->refreshProgress();
}

void Home::onDidArrive(bool fromModal) {
    Scene::onDidArrive(fromModal);
    touchListener_ = on<display::TouchEvent>(
        display::TouchEvent::TOUCH, [this](display::TouchEvent& e) { pageScroll->onTouch(e); });
    treasure->resumeActions();
    badgeListManager->resumeActions();
    triggerListener_ =
        addEventListener(display::Event::TRIGGERED, [this](display::Event& e) { onTriggered(e); });
    auto& ads = AdMan::ref();
    // everLoaded is static, so the prompt and the start of page-load tracking happen once per run,
    // not once per Home. The early return means a first arrival doesn't add to the page counter
    // here.
    if (!everLoaded) {
        everLoaded = true;
        ads.beginTrackingPageLoads();
        AudioMan::ref().playSFX(PROMPT_SFX, assets.get(), 1, PROMPT_DELAY);
        ads.manuallyLaunchInterstitialIfNeeded();
        return;
    }
    if (fromModal) return;
    auto& navi = Navi::ref();
    // Only a return from one of these three scenes counts as a page; coming back from a modal or
    // from another scene leaves the counter alone.
    if (navi.prevSceneIsClass(Scenes::SCENE_CURSIVE) ||
        navi.prevSceneIsClass(Scenes::SCENE_COMBO) || navi.prevSceneIsClass(Scenes::SCENE_CLOZE)) {
        ads.incrementPageCounter();
        ads.manuallyLaunchInterstitialIfNeeded();
    }
}

void Home::onWillExit(bool toModal) {
    Scene::onWillExit(toModal);
    removeEventListener(touchListener_);
    touchListener_ = 0;
    treasure->cancelActionsAndReset();
    badgeListManager->cancelActions();
    removeEventListener(triggerListener_);
    triggerListener_ = 0;
}

void Home::dispose() {
    // Both pointers are null if the scene is disposed before build has made them; the lists of
    // locks and cards are then simply empty.
    if (treasure) treasure->dispose();
    if (badgeListManager) badgeListManager->dispose();
    for (const auto& lock : holdLocks)
        lock->dispose();
    holdLocks.clear();
    for (const auto& card : activityCards)
        card->dispose();
    Scene::dispose();
}
