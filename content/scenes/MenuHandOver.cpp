/*
 * Carries objects across a scene change by parking them on the shared overlay and tweening them to
 * where the next scene draws its own copies. Which half acts depends on the navigator: the leaving
 * scene is current while the next one is built, previous once that has arrived, and the arriving
 * scene is next while the old one exits. The targets come from stage size, scale factors and
 * layout records, so neither scene has to ask the other for positions. The class holds no state of
 * its own; the overlay holds the objects and tweens until the arriving side purges it.
 */
#include "content/scenes/MenuHandOver.hpp"

#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/models/SceneTrans.hpp"
#include "app/sprites/ConstantHolder.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/Scenes.hpp"
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/display/Tween.hpp"

namespace {

using DO = display::DisplayObject;

// Half of a 155-point letter at the resting scale: the letter's centre sits that far above the
// line the art aligns it to.
constexpr double HALF_RESTING_CHAR_H = 65.875;

// Whether a navigator query (current, next or previous) names one of the activity scenes.
template <class Query> bool isActivityScene(Query is) {
    // The one list of activity scenes. The three queries below pass in their own navigator test,
    // so a scene added here counts for building, arriving and leaving alike.
    return is(Scenes::SCENE_CURSIVE) || is(Scenes::SCENE_CLOZE) || is(Scenes::SCENE_COMBO);
}

// Empty pointers are skipped, so a caller may list objects that it has not made.
void setVisible(const MenuHandOver::Objects& objects, bool visible) {
    for (const auto& object : objects)
        if (object) object->setVisible(visible);
}

std::shared_ptr<SceneTrans> panUp() {
    return std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_UP);
}

// A tween over the pan, held by the overlay so that its purge stops it.
display::Tween& overlayTween(const std::shared_ptr<DO>& object) {
    // The local pointer ends with this function, so the returned reference is good just as long as
    // the overlay or the juggler keeps the tween. Use it at once to add properties and do not
    // store it.
    auto tween = display::Juggler::main().tween(object, AppTheme::SCENE_TRANSITION_DURATION_PAN,
                                                display::Transitions::EASE_IN_OUT);
    ConstantHolder::ref().registerTween(tween);
    return *tween;
}

} // namespace

// The way back -------------------------------------------------------------------------------

ConfigData MenuHandOver::menuPageOf(const Module& module) {
    // The activity is used without a null check, so the module must belong to one.
    const auto act = module.activity();
    return {{KEY_PAGE_INDEX, act->menuPageIndexForModule(module)}, {KEY_ACT, act->key}};
}

ConfigData MenuHandOver::menuPageAfterCompletion(const Module& module, bool firstTime) {
    ConfigData data = menuPageOf(module);
    data[KEY_COMPLETED_MODULE] = module.key;
    data[KEY_FIRST_TIME] = firstTime;
    return data;
}

ConfigData MenuHandOver::menuPage(const Activity& activity, int pageIndex) {
    return {{KEY_PAGE_INDEX, pageIndex}, {KEY_ACT, activity.key}};
}

void MenuHandOver::openMenu(const ConfigData& data, std::shared_ptr<SceneTrans> trans) {
    Navi::ref().openScene(Scenes::SCENE_CURSIVE_MENU, false, trans ? std::move(trans) : panUp(),
                          data);
}

void MenuHandOver::openHome(const Activity& activity) {
    Navi::ref().openScene(Scenes::SCENE_HOME, false, panUp(),
                          ConfigData{{KEY_SELECT_ACTIVITY, activity.key}});
}

// The type is tested before the value is read, so data that is no object, a missing key, the text
// "true" and the number 1 all give false.
bool MenuHandOver::completedForFirstTime(const ConfigData& configData) {
    if (!configData.is_object()) return false;
    auto it = configData.find(KEY_FIRST_TIME);
    return it != configData.end() && it->is_boolean() && it->get<bool>();
}

// The activity scenes' half -------------------------------------------------------------------

void MenuHandOver::hideWhatTheMenuFlies(const Objects& flown) {
    if (Navi::ref().currentSceneIsClass(Scenes::SCENE_CURSIVE_MENU)) setVisible(flown, false);
}

// Purging and showing happen in one call, so the flown copy gives way to the scene's own without a
// frame in which both or neither are there.
void MenuHandOver::takeOverFromMenu(const Objects& flown) {
    if (!Navi::ref().prevSceneIsClass(Scenes::SCENE_CURSIVE_MENU)) return;
    ConstantHolder::ref().purge();
    setVisible(flown, true);
}

// The result tells the caller whether to go on with flyToSlot; it does not depend on whether any
// button was moved.
bool MenuHandOver::handOverToMenu(bool toModal, const Objects& buttons) {
    if (toModal || !Navi::ref().nextSceneIsClass(Scenes::SCENE_CURSIVE_MENU)) return false;
    for (const auto& button : buttons)
        if (button) moveToOverlay(button);
    return true;
}

void MenuHandOver::flyToSlot(const std::shared_ptr<DO>& object, const Module& module,
                             std::optional<double> scale) {
    // The move comes first, because the tween starts from the object's current coordinates and
    // these must be in the overlay's space, like the target.
    moveToOverlay(object);
    const auto to =
        ConstantHolder::ref().globalToLocal({centerXForMod(module), txtYForMod(module)});
    auto& tween = overlayTween(object);
    tween.animate(object, &DO::x, &DO::setX, to.x).animate(object, &DO::y, &DO::setY, to.y);
    // The start value is read from scaleX alone, so an object with unequal scales would not ease
    // evenly on both axes.
    if (scale) tween.animate(object, &DO::scaleX, &DO::setScale, *scale);
}

// The menu's half ----------------------------------------------------------------------------

bool MenuHandOver::fromActivityScene() {
    return isActivityScene([](const SceneClass& c) { return Navi::ref().currentSceneIsClass(c); });
}

bool MenuHandOver::leftActivityScene() {
    return isActivityScene([](const SceneClass& c) { return Navi::ref().prevSceneIsClass(c); });
}

bool MenuHandOver::toActivityScene() {
    return isActivityScene([](const SceneClass& c) { return Navi::ref().nextSceneIsClass(c); });
}

void MenuHandOver::hideWhatTheActivityFlies(const Objects& flown) {
    if (fromActivityScene()) setVisible(flown, false);
}

// Counterpart of takeOverFromMenu; the purge also ends the flight tweens that overlayTween
// registered.
void MenuHandOver::takeOverFromActivity(const Objects& flown) {
    if (!leftActivityScene()) return;
    ConstantHolder::ref().purge();
    setVisible(flown, true);
}

// The combination scene shows its letter at its resting place and scale, the others theirs at
// the stage centre.
void MenuHandOver::handOverToActivity(const Objects& buttons, const std::shared_ptr<DO>& text) {
    for (const auto& button : buttons)
        if (button) moveToOverlay(button);
    if (!text) return;
    // Renamed before the move, so the text is already known by this name when it joins the
    // overlay.
    text->setName(FLOWN_CHAR_NAME);
    moveToOverlay(text);
    const double W = Scaler::stageW, H = Scaler::stageH;
    auto* img = dynamic_cast<Img*>(text.get());
    // The combination target needs a texture name to look up its layout record, so a text that is
    // not an Img flies to the stage centre with its scale unchanged, even on the way to that
    // scene.
    const bool toCombo = Navi::ref().nextSceneIsClass(Scenes::SCENE_COMBO) && img;
    const auto to = ConstantHolder::ref().globalToLocal(
        {MathsUtils::round(W / 2), toCombo ? charY(img->textureName()) : MathsUtils::round(H / 2)});
    auto& tween = overlayTween(text);
    tween.animate(text, &DO::x, &DO::setX, to.x).animate(text, &DO::y, &DO::setY, to.y);
    // The axes are tweened apart, so each starts from its own value. For the other scenes no scale
    // is animated.
    if (toCombo)
        tween.animate(text, &DO::scaleX, &DO::setScaleX, CHAR_RESTING_SCALE)
            .animate(text, &DO::scaleY, &DO::setScaleY, CHAR_RESTING_SCALE);
}

// The stage position is taken before addChild, since that call changes the parent and with it the
// meaning of x and y. A child at (20, 30) in an unscaled parent at (100, 50) stands at (120, 80),
// which is then expressed in the overlay's space. Just the position is converted: scale or
// rotation inherited from the old parent is not carried over. The object must not be null.
void MenuHandOver::moveToOverlay(const std::shared_ptr<DO>& object) {
    auto& holder = ConstantHolder::ref();
    const auto* parent = object->parent();
    const auto global = parent ? parent->localToGlobal({object->x(), object->y()})
                               : display::Point{object->x(), object->y()};
    const auto local = holder.globalToLocal(global);
    holder.addChild(object);
    object->setPosition(local.x, local.y);
}

// Slot geometry ------------------------------------------------------------------------------

double MenuHandOver::columnLeftX(int posIndex, int numMods, unsigned modsPerPage) {
    // Column width follows the page's capacity, while the columns in use are centred as a group.
    // With a stage 1000 wide, capacity 4 and 3 modules, columns are 250 wide and start at 125, 375
    // and 625. The capacity must not be zero; centerXForMod checks that before it calls.
    const double W = Scaler::stageW;
    const double c = W / modsPerPage;
    return MathsUtils::round(W / 2 - numMods * c / 2 + posIndex * c);
}

double MenuHandOver::centerXForMod(const Module* module) {
    const double W = Scaler::stageW;
    auto act = module ? module->activity() : nullptr;
    if (!act || act->modsPerMenuPage == 0) return MathsUtils::round(W / 2);
    const int p = act->menuPageIndexForModule(*module);
    const int q = act->menuPagePosIndexForModule(*module);
    const int n = int(act->getModulesForMenuPageIndex(p).size());
    if (p < 0 || q < 0 || n == 0) return MathsUtils::round(W / 2);
    const double c = W / act->modsPerMenuPage;
    // Half a column is added to the rounded left edge, so the centre agrees with the press area
    // laid out from the same edge. In the example of columnLeftX the centres are 250, 500 and 750.
    return MathsUtils::round(columnLeftX(q, n, act->modsPerMenuPage) + c / 2);
}

// Starts from a base line at two thirds of the stage height, lifts it, then adds the image's
// offset from the aligned art line. With height 900, both factors 1 and a record y of 500: 600 -
// 40 - 20 = 540. The two lifts use different scale factors, so they cannot be merged into one
// constant.
double MenuHandOver::txtYForMod(const Module* module) {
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

// The same scheme about one third of the height, without lifts: height 900, factor 1 and a record
// y of 258 give 300 + 50 = 350.
double MenuHandOver::comboSymbolYForMod(const Module* module) {
    const double H = Scaler::stageH;
    if (!module || !module->activity()) return H;
    auto y = recordArtY(*module, "-pic-");
    if (!y) return H;
    return MathsUtils::round(H / 3 + (*y - SYMBOL_ALIGN_ART_Y) * Scaler::defaultCoordSpaceFactor);
}

double MenuHandOver::picY() {
    return MathsUtils::round(Scaler::stageH / 3);
}

// The art offset is multiplied by the resting scale because the letter is drawn smaller than its
// art. With height 900, factor 1 and a record y of 500: 450 - 17 - 65.875 = 367.125, rounded to
// 367. The fallback here is 0, unlike the stage height that the slot functions return.
double MenuHandOver::charY(const std::string& txName) {
    // Without a "y" the answer is 0, as without a record; other malformed fields still raise.
    const auto table = DispoHelper::textureInfoTable();
    if (!table || !table->is_object()) return 0;
    const auto record = table->find(txName);
    if (record == table->end() || !record->is_object() || !record->contains("y")) return 0;
    auto info = DispoHelper::textureInfo(txName);
    const double f = Scaler::defaultCoordSpaceFactor;
    return MathsUtils::round(Scaler::stageH / 2 +
                             CHAR_RESTING_SCALE * (info->y - TXT_ALIGN_ART_Y) * f -
                             HALF_RESTING_CHAR_H * f);
}

// The record's name is the activity's prefix, the infix and the module key joined, so "-txt-" and
// "-pic-" select two images of one module. No table, activity, record or numeric y gives no value,
// and each caller chooses its own fallback.
std::optional<double> MenuHandOver::recordArtY(const Module& module, const char* infix) {
    auto table = DispoHelper::textureInfoTable();
    auto act = module.activity();
    if (!table || !table->is_object() || !act) return std::nullopt;
    auto it = table->find(act->txPrefix + infix + module.key);
    if (it == table->end() || !it->is_object()) return std::nullopt;
    auto y = it->find("y");
    if (y == it->end() || !y->is_number()) return std::nullopt;
    return y->get<double>();
}
