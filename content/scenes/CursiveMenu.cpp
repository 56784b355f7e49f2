#include "content/scenes/CursiveMenu.hpp"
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
#include "content/scenes/Combo.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/ButtonState.hpp"
#include "platform/display/DelayedCall.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/Transitions.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace {

const bool registered = Scenes::SCENE_CURSIVE_MENU.registerScene<CursiveMenu>();

const std::string KEY_ACT = "actKey";
const std::string KEY_PAGE_INDEX = "pageIndex";
const std::string KEY_COMPLETED_MODULE = "completedModuleKey";
const std::string KEY_FIRST_TIME = "moduleCompletedForFirstTime";

// A start straight into the menu (the boot scene is current) shows the consonants' first page.
ConfigData startConfig(const ConfigData& configData) {
    if (!Navi::ref().currentSceneIsClass(Scenes::SCENE_SETUP)) return configData;
    return {{KEY_ACT, AppMan::ACT_KEY_ALPHABET_TRACE_CONSONANTS}, {KEY_PAGE_INDEX, 0}};
}

using SceneKit::textField;

std::shared_ptr<Activity> activityOf(const ConfigData& configData) {
    auto key = textField(configData, KEY_ACT);
    auto act = key ? AppMan::ref().activityForKey(*key) : nullptr;
    if (!act)
        throw std::runtime_error("Activity `" + key.value_or("(null)") +
                                 "` not found in `configData`");
    return act;
}

// Whether a navigator query (current, next or previous) names one of the activity scenes.
template <class Query> bool isActivityScene(Query is) {
    return is(Scenes::SCENE_CURSIVE) || is(Scenes::SCENE_CLOZE) || is(Scenes::SCENE_COMBO);
}

bool prevIs(const SceneClass& sceneClass) {
    return Navi::ref().prevSceneIsClass(sceneClass);
}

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
    activity = activityOf(configData_);
    if (auto key = textField(configData_, KEY_COMPLETED_MODULE)) {
        hideModTxtPosIndex = activity->menuPagePosIndexForModule(*key);
        if (completedForFirstTime(configData_) && AppMan::ref().moduleForKey(*key) &&
            BadgeMan::ref().didModuleCompletionTriggerNewBadgeAttainment(*key))
            badgeAttainmentModuleKey = *key;
    }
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
            const double cut = std::trunc(it->get<double>());
            if (cut >= 0 && cut < act.menuPageCount()) return int(cut);
        }
    }
    auto next = act.nextIncompleteModule();
    return next ? std::max(0, act.menuPageIndexForModule(*next)) : 0;
}

bool CursiveMenu::completedForFirstTime(const ConfigData& configData) {
    if (!configData.is_object()) return false;
    auto it = configData.find(KEY_FIRST_TIME);
    return it != configData.end() && it->is_boolean() && it->get<bool>();
}

// Loading and building -------------------------------------------------------------------------

std::string CursiveMenu::pageAtlasName() const {
    return activity->psdPrefix + "-menu-" +
           std::to_string(pageIndex + activity->menuPsdIndexOffest);
}

void CursiveMenu::onAddedToStage() {
    Scene::onAddedToStage();
    newAssets();
    assets->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, pageAtlasName());
    enqueueSoundFolders();
    loadThenBuild();
}

void CursiveMenu::build() {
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
    area->setName(indexed(MOD_BTN_PREFIX, i));
    area->setWidth(MathsUtils::round(Scaler::stageW / 3));
    area->setHeight(Scaler::stageH);
    area->setPosition(columnLeftX(i, int(mods.size()), activity->modsPerMenuPage), 0);
    area->setAlpha(0);
    area->body()->setColor(activity->bgCol);
    area->setBlendMode(display::BlendMode::Multiply);
    area->onStateChangeCallback = [](Btn& btn) {
        btn.setAlpha(btn.state() == display::ButtonState::DOWN ? MOD_BTN_DOWN_ALPHA : 0);
    };
    addChild(area);
    const std::string& type = activity->actType;
    if (type == Activity::ACT_TYPE_CURSIVE_LETTERS || type == Activity::ACT_TYPE_CLOZE)
        buildPicture(i, module);
    buildText(i, module);
    if (type == Activity::ACT_TYPE_COMBO) {
        auto symbol = std::make_shared<Img>(activity->txPrefix + "-pic-" + module.key,
                                            DispoHelper::AssetMans{assets.get()});
        symbol->setName(indexed(MOD_SYMBOL_PREFIX, i));
        symbol->setColor(activity->cursiveGuideDullCol);
        symbol->setPosition(centerXForMod(module), comboSymbolYForMod(module));
        addChild(symbol);
    }
}

std::string CursiveMenu::pageTextureFor(const char* infix, const Module& module) const {
    auto name = assets->getTextureNameMatching(std::string(infix) + module.key + "$");
    return name.value_or("");
}

void CursiveMenu::buildPicture(int i, const Module& module) {
    std::string name = pageTextureFor("-pic-", module);
    if (name.empty()) name = "cv-common-no-sprite";
    auto pic = std::make_shared<Img>(name, DispoHelper::AssetMans{assets.get()});
    pic->setName(indexed(MOD_PIC_PREFIX, i));
    pic->setPosition(centerXForMod(module), picY());
    addChild(pic);
}

void CursiveMenu::buildText(int i, const Module& module) {
    std::shared_ptr<display::DisplayObject> txt;
    auto* tracing = dynamic_cast<const CursiveModule*>(&module);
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
        img->setColor(module.complete() ? activity->cursiveBrushCol : activity->cursiveGuideCol);
        txt = img;
    }
    txt->setName(indexed(MOD_TXT_PREFIX, i));
    txt->setPosition(centerXForMod(module), txtYForMod(module));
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
    if (prevPageEnabled) addCornerBtn(PREV_BTN, a, H / 2);
    if (nextPageEnabled) addCornerBtn(NEXT_BTN, W - a, H / 2);
}

// The scene the child comes from flies its own copies into place.
void CursiveMenu::hideHandedOver() {
    auto hide = [this](const std::string& name) {
        if (auto child = getChildByName(name)) child->setVisible(false);
    };
    const Navi& navi = Navi::ref();
    if (isActivityScene([&](const SceneClass& c) { return navi.currentSceneIsClass(c); })) {
        hide(HOME_BTN), hide(BACK_BTN);
        if (hideModTxtPosIndex >= 0) hide(indexed(MOD_TXT_PREFIX, hideModTxtPosIndex));
    } else if (navi.currentSceneIsClass(Scenes::SCENE_CURSIVE_MENU)) {
        for (const auto* name : {&HOME_BTN, &BACK_BTN, &PREV_BTN, &NEXT_BTN})
            hide(*name);
    }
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
    for (const auto* name : {&PREV_BTN, &NEXT_BTN})
        if (auto arrow = getChildByName(*name)) arrow->setVisible(true), arrow->setAlpha(0);
    const bool heldPrev = overlay.getChildByName(PREV_BTN) != nullptr;
    const bool heldNext = overlay.getChildByName(NEXT_BTN) != nullptr;
    onArriveFadeOutPrev = !prevPageEnabled && heldPrev;
    onArriveFadeInPrev = prevPageEnabled && !heldPrev;
    onArriveFadeOutNext = !nextPageEnabled && heldNext;
    onArriveFadeInNext = nextPageEnabled && !heldNext;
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
    autoMoveOnStep = 0;
    if (leftActivityScene() || fromPage) takeOverFromOverlay();
    chooseAutoMove();
    if (badgeAttainmentModuleKey && !badgeAttainmentModuleKey->empty())
        openBadgeAttain();
    else if (autoMoveOnStep != 0)
        startAutoPan();
    else
        takeInput();
    if (prevIs(Scenes::SCENE_HOME))
        AudioMan::ref().playSFX("menu-prompt-" + activity->key, assets.get(), 1, PROMPT_DELAY);
}

bool CursiveMenu::leftActivityScene() const {
    return isActivityScene(prevIs);
}

// The flown copies stand where this page's own objects are: swap them.
void CursiveMenu::takeOverFromOverlay() {
    ConstantHolder::ref().purge();
    for (const auto* name : {&HOME_BTN, &BACK_BTN})
        if (auto btn = getChildByName(*name)) btn->setVisible(true);
    if (leftActivityScene()) {
        for (int i = 0; i < int(mods.size()); ++i)
            if (auto txt = getChildByName(indexed(MOD_TXT_PREFIX, i))) txt->setVisible(true);
        return;
    }
    for (const auto* name : {&PREV_BTN, &NEXT_BTN})
        if (auto arrow = getChildByName(*name)) arrow->setVisible(true), arrow->setAlpha(1);
}

void CursiveMenu::chooseAutoMove() {
    const bool afterCompletion =
        (leftActivityScene() && hideModTxtPosIndex >= 0) || prevIs(Scenes::SCENE_BADGE_ATTAIN);
    if (!afterCompletion) return;
    for (const auto& m : mods)
        if (!m->complete()) return;
    auto next = activity->nextIncompleteModule();
    if (!next) return;
    const int page = activity->menuPageIndexForModule(*next);
    if (page == pageIndex + 1 && nextPageEnabled)
        autoMoveOnStep = 1;
    else if (page == pageIndex - 1 && prevPageEnabled)
        autoMoveOnStep = -1;
}

void CursiveMenu::openBadgeAttain() {
    auto module = AppMan::ref().moduleForKey(*badgeAttainmentModuleKey);
    std::shared_ptr<SceneTrans> trans;
    if (Config::ENABLE_MARIO_TRANS)
        trans = std::make_shared<MarioTrans>(MarioTrans::MARIO_TRANS_TUNNEL,
                                             Point{centerXForMod(module.get()), Scaler::stageH / 2},
                                             0x000000);
    else
        trans = std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_RIGHT);
    Navi::ref().openScene(Scenes::SCENE_BADGE_ATTAIN, false, trans,
                          {{"modKey", *badgeAttainmentModuleKey}});
}

void CursiveMenu::startAutoPan() {
    const int step = autoMoveOnStep;
    autoPanDelay = display::Juggler::main().delayedCall(
        guarded<CursiveMenu>([step](CursiveMenu& self) { self.turnPage(step); }), AUTO_PAN_DELAY,
        sharedPtr());
}

void CursiveMenu::cancelAutoPan() {
    stopClocked(autoPanDelay);
}

// Input ----------------------------------------------------------------------------------------

void CursiveMenu::takeInput() {
    listenForInput();
    AdMan::ref().showBannerAtBottom();
    if (!leftActivityScene()) return;
    AdMan::ref().incrementPageCounter();
    AdMan::ref().manuallyLaunchInterstitialIfNeeded();
}

void CursiveMenu::listenForInput() {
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
    if (digits.size() != 1 || digits[0] < '0' || digits[0] > '9') return;
    openModule(digits[0] - '0');
}

void CursiveMenu::openModule(int column) {
    if (column < 0 || column >= int(mods.size())) return;
    selectedModIndex = column;
    Navi::ref().openScene(activity->moduleScene, false,
                          std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_DOWN),
                          {{"modKey", mods[size_t(column)]->key}});
}

void CursiveMenu::goHome() {
    Navi::ref().openScene(Scenes::SCENE_HOME, false,
                          std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_UP),
                          {{"selectActivityKey", activity->key}});
}

void CursiveMenu::turnPage(int step) {
    if (step > 0 ? !nextPageEnabled : !prevPageEnabled) return;
    const Point dir = step > 0 ? SceneTrans::DIR_RIGHT : SceneTrans::DIR_LEFT;
    Navi::ref().openScene(
        Scenes::SCENE_CURSIVE_MENU, false, std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, dir),
        {{KEY_PAGE_INDEX, pageIndex + (step > 0 ? 1 : -1)}, {KEY_ACT, activity->key}});
}

void CursiveMenu::onTouch(display::TouchEvent& event) {
    if (event.touches().empty()) return;
    const auto& touch = event.touches().front();
    if (touch.phase == display::TouchPhase::Hover) return;
    auto pos = touch.getLocation(*this);
    applyTouch(touch.phase, {pos.x, pos.y});
}

bool CursiveMenu::isHit(HitZone& zone, const Point&) {
    return zone.key == DRAG_NAV_ZONE;
}

void CursiveMenu::trigger(HitZone& zone) {
    if (zone.key != DRAG_NAV_ZONE) return;
    if (zone.dragInput == HitZone::DRAG_RIGHT) turnPage(-1);
    if (zone.dragInput == HitZone::DRAG_LEFT) turnPage(1);
}

// Exit -----------------------------------------------------------------------------------------

void CursiveMenu::onWillExit(bool toModal) {
    Scene::onWillExit(toModal);
    AdMan::ref().hideBanner();
    cancelAutoPan();
    stopListening();
    if (!toModal) handOverTo();
}

void CursiveMenu::handOverTo() {
    const Navi& navi = Navi::ref();
    if (isActivityScene([&](const SceneClass& c) { return navi.nextSceneIsClass(c); })) {
        moveToOverlay(HOME_BTN), moveToOverlay(BACK_BTN);
        flySelectedText();
    } else if (navi.nextSceneIsClass(Scenes::SCENE_CURSIVE_MENU)) {
        for (const auto* name : {&HOME_BTN, &BACK_BTN, &PREV_BTN, &NEXT_BTN})
            moveToOverlay(*name);
    }
}

void CursiveMenu::moveToOverlay(const std::string& name, const std::string& asName) {
    auto child = getChildByName(name);
    if (!child) return;
    if (!asName.empty()) child->setName(asName);
    ConstantHolder::ref().addChild(child);
}

void CursiveMenu::flySelectedText() {
    if (selectedModIndex < 0) return;
    auto txt = getChildByName(indexed(MOD_TXT_PREFIX, selectedModIndex));
    if (!txt) return;
    moveToOverlay(txt->name(), FLOWN_CHAR_NAME);
    const double W = Scaler::stageW, H = Scaler::stageH;
    auto tween = display::Juggler::main().tween(txt, AppTheme::SCENE_TRANSITION_DURATION_PAN,
                                                display::Transitions::EASE_IN_OUT);
    tween->animate(txt, &display::DisplayObject::x, &display::DisplayObject::setX,
                   MathsUtils::round(W / 2));
    auto* img = dynamic_cast<Img*>(txt.get());
    if (Navi::ref().nextSceneIsClass(Scenes::SCENE_COMBO) && img) {
        tween->animate(txt, &display::DisplayObject::y, &display::DisplayObject::setY,
                       Combo::charY(img->textureName()));
        tween->animate(txt, &display::DisplayObject::scaleX, &display::DisplayObject::setScaleX,
                       Combo::CHAR_RESTING_SCALE);
        tween->animate(txt, &display::DisplayObject::scaleY, &display::DisplayObject::setScaleY,
                       Combo::CHAR_RESTING_SCALE);
    } else {
        tween->animate(txt, &display::DisplayObject::y, &display::DisplayObject::setY,
                       MathsUtils::round(H / 2));
    }
    ConstantHolder::ref().registerTween(tween);
}

void CursiveMenu::dispose() {
    if (progressListener_) Navi::ref().removeTransitionProgressListener(progressListener_);
    progressListener_ = 0;
    mods.clear();
    Scene::dispose();
}

// Slot geometry --------------------------------------------------------------------------------

double CursiveMenu::columnLeftX(int posIndex, int numMods, unsigned modsPerPage) {
    const double W = Scaler::stageW;
    const double c = W / modsPerPage;
    return MathsUtils::round(W / 2 - numMods * c / 2 + posIndex * c);
}

double CursiveMenu::centerXForMod(const Module* module) {
    const double W = Scaler::stageW;
    auto act = module ? module->activity() : nullptr;
    if (!act || act->modsPerMenuPage == 0) return MathsUtils::round(W / 2);
    const int p = act->menuPageIndexForModule(*module);
    const int q = act->menuPagePosIndexForModule(*module);
    const int n = int(act->getModulesForMenuPageIndex(p).size());
    if (p < 0 || q < 0 || n == 0) return MathsUtils::round(W / 2);
    const double c = W / act->modsPerMenuPage;
    return MathsUtils::round(columnLeftX(q, n, act->modsPerMenuPage) + c / 2);
}

double CursiveMenu::txtYForMod(const Module* module) {
    const double H = Scaler::stageH;
    auto act = module ? module->activity() : nullptr;
    if (!act) return H;
    const double f = Scaler::defaultCoordSpaceFactor;
    double base = 2 * H / 3;
    if (act->actType == Activity::ACT_TYPE_COMBO) base -= COMBO_TXT_LIFT * f;
    base -= UI_TXT_LIFT * Scaler::uiCoordSpaceFactor;
    auto y = recordArtY(*module, "-txt-");
    if (!y) return H;
    return MathsUtils::round(base + (*y - TXT_ALIGN_ART_Y) * f);
}

double CursiveMenu::comboSymbolYForMod(const Module* module) {
    const double H = Scaler::stageH;
    if (!module || !module->activity()) return H;
    auto y = recordArtY(*module, "-pic-");
    if (!y) return H;
    return MathsUtils::round(H / 3 + (*y - SYMBOL_ALIGN_ART_Y) * Scaler::defaultCoordSpaceFactor);
}

double CursiveMenu::picY() {
    return MathsUtils::round(Scaler::stageH / 3);
}

std::optional<double> CursiveMenu::recordArtY(const Module& module, const char* infix) {
    auto table = DispoHelper::textureInfoTable();
    auto act = module.activity();
    if (!table || !table->is_object() || !act) return std::nullopt;
    auto it = table->find(act->txPrefix + infix + module.key);
    if (it == table->end() || !it->is_object()) return std::nullopt;
    auto y = it->find("y");
    if (y == it->end() || !y->is_number()) return std::nullopt;
    return y->get<double>();
}
