/*
 * Builds one menu page from config data and runs its visit from arrival to exit. The constructor
 * settles the activity, page index and modules, which asset loading and building then rely on.
 * Children get names with fixed prefixes plus a column index, and later steps find them again by
 * those names: fades, hand-over, tap handling. During a scene change the buttons and texts may
 * live in a shared overlay, so a page hides its own, then swaps them in when it has arrived. Input
 * listeners are added on arrival when neither a badge scene nor an automatic turn is due, and are
 * dropped on exit.
 */
#include "content/scenes/CursiveMenu.hpp"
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
#include "app/models/HitZone.hpp"
#include "app/models/MarioTrans.hpp"
#include "app/models/SceneTrans.hpp"
#include "app/sprites/ConstantHolder.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/managers/BadgeMan.hpp"
#include "content/managers/LangMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/CursiveModule.hpp"
#include "content/models/Module.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/ButtonState.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/display/TouchEvent.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace {

// Registration is a side effect of initialising this constant, so the scene class is known without
// any explicit call.
const bool registered = Scenes::SCENE_CURSIVE_MENU.registerScene<CursiveMenu>();

const std::string& KEY_ACT = MenuHandOver::KEY_ACT;
const std::string& KEY_PAGE_INDEX = MenuHandOver::KEY_PAGE_INDEX;

// A start straight into the menu (the boot scene is current) shows the consonants' first page.
ConfigData startConfig(const ConfigData& configData) {
    // An ordinary arrival keeps its config untouched. On a direct start the incoming data is
    // dropped entirely, so a completed-module key in it has no effect either.
    if (!SceneKit::directStart()) return configData;
    return {{KEY_ACT, AppMan::ACT_KEY_ALPHABET_TRACE_CONSONANTS}, {KEY_PAGE_INDEX, 0}};
}

using SceneKit::textField;

std::shared_ptr<Activity> activityOf(const ConfigData& configData) {
    auto key = textField(configData, KEY_ACT);
    auto act = key ? AppMan::ref().activityForKey(*key) : nullptr;
    // A missing key and an unknown key both end here, so callers may dereference the result
    // without a check.
    if (!act)
        throw std::runtime_error("Activity `" + key.value_or("(null)") +
                                 "` not found in `configData`");
    return act;
}

// The step slot of the pending automatic page turn.
const std::string AUTO_PAN_SLOT = "autoPanDelay";

bool prevIs(const SceneClass& sceneClass) {
    return Navi::ref().prevSceneIsClass(sceneClass);
}

// Joins prefix and column, so "mod-txt-" and 2 give "mod-txt-2". Builders and lookups must both go
// through the same prefixes, or the hand-over will not find the object.
std::string indexed(const std::string& prefix, int i) {
    return prefix + std::to_string(i);
}

// The corner column: half the assumed face at the UI scale plus the gap.
double cornerInset() {
    return AppTheme::BTN_ASSUMED_FACE_SIZE_UI / 2 * Scaler::uiCoordSpaceFactor +
           AppTheme::BTN_GAP * Scaler::defaultCoordSpaceFactor;
}

} // namespace

// Construction ---------------------------------------------------------------------------------

CursiveMenu::CursiveMenu(const ConfigData& configData)
    : Scene(Scenes::SCENE_CURSIVE_MENU, activityOf(startConfig(configData))->bgCol,
            Config::PARALLAXING_ENABLED),
      configData_(startConfig(configData)) {
    // The base class needs the background colour before any member exists, so the activity was
    // already looked up once above; this second lookup keeps it.
    activity = activityOf(configData_);
    if (auto key = textField(configData_, MenuHandOver::KEY_COMPLETED_MODULE)) {
        // The column whose text is flown back by the activity scene. It stays at -1 without a
        // completed module, and a negative value hides no text.
        hideModTxtPosIndex = activity->menuPagePosIndexForModule(*key);
        // The module must be known before its key is stored, because openBadgeAttain looks it up
        // again and uses the result without a null check.
        if (MenuHandOver::completedForFirstTime(configData_) && AppMan::ref().moduleForKey(*key) &&
            BadgeMan::ref().didModuleCompletionTriggerNewBadgeAttainment(*key))
            badgeAttainmentModuleKey = *key;
    }
    // The order matters: the modules and both arrow flags derive from the page index. With 3
    // pages, page 0 gets only the next arrow, page 1 both and page 2 only the previous one; a
    // single page gets neither.
    pageIndex = pageIndexFor(*activity, configData_);
    mods = activity->getModulesForMenuPageIndex(pageIndex);
    prevPageEnabled = pageIndex > 0;
    nextPageEnabled = pageIndex < activity->menuPageCount() - 1;
}

CursiveMenu::~CursiveMenu() = default;

int CursiveMenu::pageIndexFor(const Activity& act, const ConfigData& configData) {
    if (configData.is_object()) {
        auto it = configData.find(KEY_PAGE_INDEX);
        if (it != configData.end() && it->is_number()) {
            // With 4 pages, 2.7 gives page 2 and -0.5 gives page 0, while 4 and -1 are out of
            // range and fall through to the next incomplete module. The range is tested on the
            // double, so a huge value is rejected before the cast to int.
            const double cut = std::trunc(it->get<double>());
            if (cut >= 0 && cut < act.menuPageCount()) return int(cut);
        }
    }
    auto next = act.nextIncompleteModule();
    // max turns a negative index, for a module that has no menu page, into page 0.
    return next ? std::max(0, act.menuPageIndexForModule(*next)) : 0;
}

// Loading and building -------------------------------------------------------------------------

std::string CursiveMenu::pageAtlasName() const {
    // The page index counts from 0 while the atlas numbering starts at the activity's offset: with
    // an offset of 1, page 0 loads the atlas ending in "-menu-1".
    return activity->psdPrefix + "-menu-" +
           std::to_string(pageIndex + activity->menuPsdIndexOffest);
}

void CursiveMenu::enqueueAssets() {
    assets->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, pageAtlasName());
    enqueueSoundFolders();
}

void CursiveMenu::build() {
    // Columns and buttons must exist before hideHandedOver, which looks them up by name and
    // silently skips what it does not find. ready() comes last, when the page is complete.
    for (int i = 0; i < int(mods.size()); ++i)
        buildColumn(i);
    buildButtons();
    hideHandedOver();
    layBgPattern();
    addHitZone(std::make_shared<HitZone>(DRAG_NAV_ZONE, hitZoneDelegate()));
    ready();
}

void CursiveMenu::buildColumn(int i) {
    const Module& module = *mods[size_t(i)];
    auto area = std::make_shared<Btn>("common-square", DispoHelper::AssetMans{assets.get()});
    // The index in the name is how a tap finds its module: onTriggered reads it back as a single
    // digit.
    area->setName(indexed(MOD_BTN_PREFIX, i));
    area->setWidth(MathsUtils::round(Scaler::stageW / 3));
    area->setHeight(Scaler::stageH);
    area->setPosition(MenuHandOver::columnLeftX(i, int(mods.size()), activity->modsPerMenuPage), 0);
    // The tap area covers the full height but is invisible at rest. The state callback raises its
    // alpha to 0.4 while pressed and returns it to 0 in every other state.
    area->setAlpha(0);
    area->body()->setColor(activity->bgCol);
    area->setBlendMode(display::BlendMode::Multiply);
    area->onStateChangeCallback = [](Btn& btn) {
        btn.setAlpha(btn.state() == display::ButtonState::DOWN ? MOD_BTN_DOWN_ALPHA : 0);
    };
    addChild(area);
    // The activity type decides what joins the text: letter and cloze activities get a picture
    // above the tap area, combos get a symbol, and other types show the text alone.
    const std::string& type = activity->actType;
    if (type == Activity::ACT_TYPE_CURSIVE_LETTERS || type == Activity::ACT_TYPE_CLOZE)
        buildPicture(i, module);
    buildText(i, module);
    if (type == Activity::ACT_TYPE_COMBO) {
        auto symbol = std::make_shared<Img>(activity->txPrefix + "-pic-" + module.key,
                                            DispoHelper::AssetMans{assets.get()});
        symbol->setName(indexed(MOD_SYMBOL_PREFIX, i));
        symbol->setColor(activity->cursiveGuideDullCol);
        symbol->setPosition(MenuHandOver::centerXForMod(module),
                            MenuHandOver::comboSymbolYForMod(module));
        addChild(symbol);
    }
}

std::string CursiveMenu::pageTextureFor(const char* infix, const Module& module) const {
    // The closing $ anchors the match at the end of the name, so key "a" does not pick up a
    // texture ending in "-pic-ab". No match comes back as an empty string, which each caller
    // handles in its own way.
    auto name = assets->getTextureNameMatching(std::string(infix) + module.key + "$");
    return name.value_or("");
}

void CursiveMenu::buildPicture(int i, const Module& module) {
    std::string name = pageTextureFor("-pic-", module);
    // A missing picture is replaced by a placeholder, whereas buildText treats a missing text
    // texture as an error and throws.
    if (name.empty()) name = "cv-common-no-sprite";
    auto pic = std::make_shared<Img>(name, DispoHelper::AssetMans{assets.get()});
    pic->setName(indexed(MOD_PIC_PREFIX, i));
    pic->setPosition(MenuHandOver::centerXForMod(module), MenuHandOver::picY());
    addChild(pic);
}

void CursiveMenu::buildText(int i, const Module& module) {
    std::shared_ptr<display::DisplayObject> txt;
    auto* tracing = dynamic_cast<const CursiveModule*>(&module);
    // A finished tracing module shows the child's own drawing instead of the printed text. The
    // cast gives null for other module types, so it has to be tested before plotData is read.
    if (tracing && module.complete() && tracing->plotData()) {
        const auto& drawing = tracing->plotData();
        txt = drawing->staticVersion(assets.get(), activity->cursiveBrushCol,
                                     drawing->guideToCharScale);
    } else {
        const std::string name = pageTextureFor("-txt-", module);
        if (name.empty())
            throw std::runtime_error("Texture `" + activity->txPrefix + "-txt-" + module.key +
                                     "` not found in atlas `" + pageAtlasName() + "`");
        auto img = std::make_shared<Img>(name, DispoHelper::AssetMans{assets.get()});
        // Reached by unfinished modules and by finished ones without a drawing; the latter still
        // look done because they take the brush colour.
        img->setColor(module.complete() ? activity->cursiveBrushCol : activity->cursiveGuideCol);
        txt = img;
    }
    // Drawing and printed text share the same name pattern, so the hand-over need not know which
    // of the two a column holds.
    txt->setName(indexed(MOD_TXT_PREFIX, i));
    txt->setPosition(MenuHandOver::centerXForMod(module), MenuHandOver::txtYForMod(module));
    addChild(txt);
}

std::shared_ptr<Btn> CursiveMenu::addCornerBtn(const std::string& name, double x, double y) {
    auto btn = std::make_shared<Btn>(name, DispoHelper::AssetMans{assets.get()});
    btn->setPosition(MathsUtils::round(x), MathsUtils::round(y));
    btn->onStateChangeCallback = SceneKit::scaleWithPress;
    DispoHelper::savePos(*btn);
    addChild(btn);
    return btn;
}

void CursiveMenu::buildButtons() {
    const double W = Scaler::stageW, H = Scaler::stageH, a = cornerInset();
    addCornerBtn(HOME_BTN, W - a, a);
    addCornerBtn(BACK_BTN, a, a);
    // Arrows are created only toward pages that exist. Code that looks for an arrow must therefore
    // expect it to be absent.
    if (prevPageEnabled) addCornerBtn(PREV_BTN, a, H / 2);
    if (nextPageEnabled) addCornerBtn(NEXT_BTN, W - a, H / 2);
}

std::vector<std::shared_ptr<display::DisplayObject>>
CursiveMenu::childrenNamed(const std::vector<std::string>& names) const {
    std::vector<std::shared_ptr<display::DisplayObject>> found;
    // Missing names are skipped, so callers can ask for both arrows on any page. The result is a
    // separate list, which lets a caller move the objects to another parent while looping over it.
    for (const auto& name : names)
        if (auto child = getChildByName(name)) found.push_back(child);
    return found;
}

// The scene the child comes from flies its own copies into place.
void CursiveMenu::hideHandedOver() {
    std::vector<std::string> flown{HOME_BTN, BACK_BTN};
    if (hideModTxtPosIndex >= 0) flown.push_back(indexed(MOD_TXT_PREFIX, hideModTxtPosIndex));
    MenuHandOver::hideWhatTheActivityFlies(childrenNamed(flown));
    // While this page is being built, a current scene of the same class means the arrival is a
    // page turn. The leaving page's buttons then stand in the overlay, and showing these too would
    // double them during the pan.
    if (!Navi::ref().currentSceneIsClass(Scenes::SCENE_CURSIVE_MENU)) return;
    for (const auto& page : childrenNamed({HOME_BTN, BACK_BTN, PREV_BTN, NEXT_BTN}))
        page->setVisible(false);
}

void CursiveMenu::layBgPattern() {
    SceneKit::layBgPattern(*this, *assets, activity->bgPattternCol, pageAtlasName());
}

// Arrival --------------------------------------------------------------------------------------

void CursiveMenu::onWillArrive(bool fromModal) {
    Scene::onWillArrive(fromModal);
    if (Navi::ref().currentSceneIsClass(Scenes::SCENE_CURSIVE_MENU)) setUpArrowFades();
}

// Where both pages have an arrow the leaving page's stays through the pan; the others fade.
void CursiveMenu::setUpArrowFades() {
    auto& overlay = ConstantHolder::ref();
    // hideHandedOver made the arrows invisible; they become visible again at alpha 0 so that a
    // fade can bring them in. An arrow that does not fade stays at 0 until takeOverFromOverlay.
    for (const auto* name : {&PREV_BTN, &NEXT_BTN})
        if (auto arrow = getChildByName(*name)) arrow->setVisible(true), arrow->setAlpha(0);
    // The overlay tells which arrows the leaving page had, so that page's handOverTo must have run
    // first. Turning from page 0 to page 1 of 3, the overlay holds only the next arrow: the
    // previous one fades in here and the next one stands still.
    const bool heldPrev = overlay.getChildByName(PREV_BTN) != nullptr;
    const bool heldNext = overlay.getChildByName(NEXT_BTN) != nullptr;
    onArriveFadeOutPrev = !prevPageEnabled && heldPrev;
    onArriveFadeInPrev = prevPageEnabled && !heldPrev;
    onArriveFadeOutNext = !nextPageEnabled && heldNext;
    onArriveFadeInNext = nextPageEnabled && !heldNext;
    // Without a fade no listener is added and progressListener_ stays 0.
    if (!(onArriveFadeOutPrev || onArriveFadeInPrev || onArriveFadeOutNext || onArriveFadeInNext))
        return;
    progressListener_ = Navi::ref().addTransitionProgressListener(guarded<CursiveMenu, double>(
        [](CursiveMenu& self, double t) { self.onTransitionProgress(t); }));
}

void CursiveMenu::onTransitionProgress(double t) {
    auto& overlay = ConstantHolder::ref();
    auto fade = [](const std::shared_ptr<display::DisplayObject>& arrow, double alpha) {
        if (arrow) arrow->setAlpha(alpha);
    };
    // Outgoing arrows are the overlay's copies and incoming ones are this page's own. At t = 0.25
    // the first stand at alpha 0.75 and the second at 0.25.
    if (onArriveFadeOutPrev) fade(overlay.getChildByName(PREV_BTN), 1 - t);
    if (onArriveFadeOutNext) fade(overlay.getChildByName(NEXT_BTN), 1 - t);
    if (onArriveFadeInPrev) fade(getChildByName(PREV_BTN), t);
    if (onArriveFadeInNext) fade(getChildByName(NEXT_BTN), t);
}

void CursiveMenu::onDidArrive(bool fromModal) {
    Scene::onDidArrive(fromModal);
    const bool fromPage = prevIs(Scenes::SCENE_CURSIVE_MENU);
    if (fromPage && progressListener_) {
        Navi::ref().removeTransitionProgressListener(progressListener_);
        progressListener_ = 0;
    }
    // Reset first, because chooseAutoMove writes a step only when it finds one. The overlay swap
    // comes before the choice below, so the page shows its own objects whichever branch runs.
    autoMoveOnStep = 0;
    takeOverFromOverlay();
    chooseAutoMove();
    // Exactly one branch runs, and the badge wins over the page turn. In the first two no input is
    // listened for, so a tap cannot compete with the scene change that is due.
    if (badgeAttainmentModuleKey && !badgeAttainmentModuleKey->empty())
        openBadgeAttain();
    else if (autoMoveOnStep != 0)
        startAutoPan();
    else
        takeInput();
    if (prevIs(Scenes::SCENE_HOME))
        AudioMan::ref().playSFX("menu-prompt-" + activity->key, assets.get(), 1, PROMPT_DELAY);
}

// The flown copies stand where this page's own objects are: swap them.
void CursiveMenu::takeOverFromOverlay() {
    std::vector<std::string> flown{HOME_BTN, BACK_BTN};
    // All columns are named here, not just the one hidden on building.
    for (int i = 0; i < int(mods.size()); ++i)
        flown.push_back(indexed(MOD_TXT_PREFIX, i));
    MenuHandOver::takeOverFromActivity(childrenNamed(flown));
    if (!prevIs(Scenes::SCENE_CURSIVE_MENU)) return;
    // Also clears a faded-out arrow that has no counterpart on this page. The page's own buttons
    // are shown in the same call.
    ConstantHolder::ref().purge();
    for (const auto& btn : childrenNamed({HOME_BTN, BACK_BTN}))
        btn->setVisible(true);
    // Alpha is set as well, since an arrow that was held through the pan is still at 0 from
    // setUpArrowFades.
    for (const auto& arrow : childrenNamed({PREV_BTN, NEXT_BTN}))
        arrow->setVisible(true), arrow->setAlpha(1);
}

void CursiveMenu::chooseAutoMove() {
    // A turn is considered only after a completion: back from an activity with a finished module
    // on this page, or back from the badge scene. Arriving from home never moves the page.
    const bool afterCompletion = (MenuHandOver::leftActivityScene() && hideModTxtPosIndex >= 0) ||
                                 prevIs(Scenes::SCENE_BADGE_ATTAIN);
    if (!afterCompletion) return;
    for (const auto& m : mods)
        if (!m->complete()) return;
    auto next = activity->nextIncompleteModule();
    if (!next) return;
    const int page = activity->menuPageIndexForModule(*next);
    // Only a direct neighbour counts. From page 1, a next unfinished module on page 2 gives 1 and
    // one on page 0 gives -1; one on page 3 leaves the step at 0, and the page takes input.
    if (page == pageIndex + 1 && nextPageEnabled)
        autoMoveOnStep = 1;
    else if (page == pageIndex - 1 && prevPageEnabled)
        autoMoveOnStep = -1;
}

void CursiveMenu::openBadgeAttain() {
    auto module = AppMan::ref().moduleForKey(*badgeAttainmentModuleKey);
    std::shared_ptr<SceneTrans> trans;
    if (Config::ENABLE_MARIO_TRANS)
        trans = std::make_shared<MarioTrans>(
            MarioTrans::MARIO_TRANS_TUNNEL,
            Point{MenuHandOver::centerXForMod(module.get()), Scaler::stageH / 2}, 0x000000);
    else
        trans = std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_RIGHT);
    Navi::ref().openScene(Scenes::SCENE_BADGE_ATTAIN, false, trans,
                          {{"modKey", *badgeAttainmentModuleKey}});
}

void CursiveMenu::startAutoPan() {
    const int step = autoMoveOnStep;
    // The step is captured by value, so the queued turn does not depend on the member any more.
    // The named slot is what lets cancelAutoPan stop it when the page is left earlier.
    stepDelay(AUTO_PAN_SLOT, AUTO_PAN_DELAY,
              guarded<CursiveMenu>([step](CursiveMenu& self) { self.turnPage(step); }));
}

bool CursiveMenu::autoPanQueued() const {
    return holdsStep(AUTO_PAN_SLOT);
}

void CursiveMenu::cancelAutoPan() {
    stopStep(AUTO_PAN_SLOT);
}

// Input ----------------------------------------------------------------------------------------

void CursiveMenu::takeInput() {
    listenForInput();
    AdMan::ref().showBannerAtBottom();
    // Pages are counted, and an interstitial considered, only on return from an activity; the
    // counter is raised before the launch is asked for. Arrivals from home or by a page turn show
    // just the banner.
    if (!MenuHandOver::leftActivityScene()) return;
    AdMan::ref().incrementPageCounter();
    AdMan::ref().manuallyLaunchInterstitialIfNeeded();
}

void CursiveMenu::listenForInput() {
    // The ids are kept for stopListening. A second call without it in between would overwrite
    // them, and the first pair could no longer be removed.
    triggerListener_ =
        addEventListener(display::Event::TRIGGERED, [this](display::Event& e) { onTriggered(e); });
    touchListener_ = on<display::TouchEvent>(display::TouchEvent::TOUCH,
                                             [this](display::TouchEvent& e) { onTouch(e); });
    listenForBackKey<CursiveMenu>([](CursiveMenu& self) {
        self.goHome();
        return true;
    });
}

void CursiveMenu::stopListening() {
    removeEventListener(triggerListener_);
    removeEventListener(touchListener_);
    // Both ids go back to 0, the value they also hold when the page is left without having taken
    // input, as on the badge path.
    triggerListener_ = touchListener_ = 0;
    stopBackKey();
}

void CursiveMenu::onTriggered(display::Event& event) {
    event.stopPropagation();
    auto* from = dynamic_cast<display::DisplayObject*>(event.target());
    if (!from) return;
    const std::string& name = from->name();
    if (name == HOME_BTN || name == BACK_BTN) return goHome();
    if (name == PREV_BTN) return turnPage(-1);
    if (name == NEXT_BTN) return turnPage(1);
    if (name.rfind(MOD_BTN_PREFIX, 0) != 0) return;
    const std::string digits = name.substr(MOD_BTN_PREFIX.size());
    // Exactly one digit is accepted: "mod-btn-2" opens column 2, while "mod-btn-" and "mod-btn-12"
    // are ignored. openModule then checks the digit against the number of modules.
    if (digits.size() != 1 || digits[0] < '0' || digits[0] > '9') return;
    openModule(digits[0] - '0');
}

void CursiveMenu::openModule(int column) {
    if (column < 0 || column >= int(mods.size())) return;
    // Set before the scene change starts, because handOverTo uses it to find the text that flies
    // along.
    selectedModIndex = column;
    Navi::ref().openScene(activity->moduleScene, false,
                          std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_DOWN),
                          {{"modKey", mods[size_t(column)]->key}});
}

void CursiveMenu::goHome() {
    MenuHandOver::openHome(*activity);
}

void CursiveMenu::turnPage(int step) {
    // Only the sign of the step counts: 5 moves one page on, and 0 is treated like -1. The flags
    // keep the new index within the activity's pages, which matters for swipes since they do not
    // depend on an arrow being there.
    if (step > 0 ? !nextPageEnabled : !prevPageEnabled) return;
    const Point dir = step > 0 ? SceneTrans::DIR_RIGHT : SceneTrans::DIR_LEFT;
    MenuHandOver::openMenu(MenuHandOver::menuPage(*activity, pageIndex + (step > 0 ? 1 : -1)),
                           std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, dir));
}

void CursiveMenu::onTouch(display::TouchEvent& event) {
    if (event.touches().empty()) return;
    // Only the first touch is followed, converted to this scene's coordinates; further fingers are
    // ignored, and so is hovering.
    const auto& touch = event.touches().front();
    if (touch.phase == display::TouchPhase::Hover) return;
    auto pos = touch.getLocation(*this);
    applyTouch(touch.phase, {pos.x, pos.y});
}

bool CursiveMenu::isHit(HitZone& zone, const Point&) {
    // The position is ignored on purpose of the zone: a swipe may start anywhere on the page, over
    // a column as well.
    return zone.key == DRAG_NAV_ZONE;
}

void CursiveMenu::trigger(HitZone& zone) {
    if (zone.key != DRAG_NAV_ZONE) return;
    // The page follows the finger: dragging right brings in the previous page, dragging left the
    // next. At the first or last page turnPage does nothing.
    if (zone.dragInput == HitZone::DRAG_RIGHT) turnPage(-1);
    if (zone.dragInput == HitZone::DRAG_LEFT) turnPage(1);
}

// Exit -----------------------------------------------------------------------------------------

void CursiveMenu::onWillExit(bool toModal) {
    Scene::onWillExit(toModal);
    AdMan::ref().hideBanner();
    // A queued turn must not fire after the page has been left.
    cancelAutoPan();
    stopListening();
    // For a modal the buttons and texts stay children of this page; they are given away only on a
    // real exit.
    if (!toModal) handOverTo();
}

void CursiveMenu::handOverTo() {
    if (MenuHandOver::toActivityScene()) {
        // The text is null when no module was selected.
        const auto text = selectedModIndex < 0
                              ? nullptr
                              : getChildByName(indexed(MOD_TXT_PREFIX, selectedModIndex));
        MenuHandOver::handOverToActivity(childrenNamed({HOME_BTN, BACK_BTN}), text);
    } else if (Navi::ref().nextSceneIsClass(Scenes::SCENE_CURSIVE_MENU)) {
        // In the overlay the buttons stand still while the pages pan beneath, and the incoming
        // page reads from there which arrows were shown.
        for (const auto& page : childrenNamed({HOME_BTN, BACK_BTN, PREV_BTN, NEXT_BTN}))
            MenuHandOver::moveToOverlay(page);
    }
}

void CursiveMenu::dispose() {
    // Still set if the scene is disposed of before its arrival finished, since onDidArrive is the
    // other place that removes it.
    if (progressListener_) Navi::ref().removeTransitionProgressListener(progressListener_);
    progressListener_ = 0;
    mods.clear();
    Scene::dispose();
}
