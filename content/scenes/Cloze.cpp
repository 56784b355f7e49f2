/*
 * Runs a drag puzzle in two rounds: letters into a word, then words into a sentence. An intro of
 * chained steps (seq0, seq1, seq3) leads to beginDragExercise(), where a figure walks across and
 * scatters the pieces; the end of its walk opens the dragging. When all pieces are placed, the
 * first round goes on to beginWordDrag(), which refills the piece lists with words, and the second
 * completes the module and flies one word back to the menu. Pieces, shadows, drag properties,
 * sizes, paths and placed flags share one index, so they must be filled and cleared together.
 */
#include "content/scenes/Cloze.hpp"

#include "app/animation/AnimHelper.hpp"
#include "app/core/AssetMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "app/utils/ColorUtils.hpp"
#include "app/utils/MathsUtils.hpp"
#include "app/utils/RandomSource.hpp"
#include "app/utils/RectUtils.hpp"
#include "content/AssetPool.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/managers/LangMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/ClozeModule.hpp"
#include "content/scenes/MenuHandOver.hpp"
#include "content/scenes/SceneKit.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/EnterFrameEvent.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/skeleton/SkeletonAnimation.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

const bool registered = Scenes::SCENE_CLOZE.registerScene<Cloze>();

const std::string FIRST_SCENE_MOD_KEY = "z10";
const std::string HOME_BTN = "common-home-btn-ui";
const std::string BACK_BTN = "common-back-btn-ui";
const std::string PHANTY_SKEL = "czphant";
const std::string CLOZE_DATA = "cloze-data";
const std::string PROMPT_LETTERS = "cloze-drag-prompt-letters";
const std::string PROMPT_WORDS = "cloze-drag-prompt-words";
const std::string CURSIVE_ATLAS_PREFIX = "cursive";
constexpr double PROMPT_DELAY = 0.5;
constexpr double CROSSFADE_TIME = 0.6;
constexpr double DEG = std::numbers::pi / 180;
// The pending steps of the presentation: the tween that leads a step, the one that moves with
// it, the crossfade, the letter animation's drop, and a step's wait.
const std::string tw0 = "tw0", tw1 = "tw1", tw2 = "tw2", tw3 = "tw3", seqDelay = "seqDelay";

using SceneKit::f;
using SceneKit::H;
using SceneKit::rnd;
using SceneKit::u;
using SceneKit::W;

display::Juggler& juggler() {
    return display::Juggler::main();
}

// Uniform in [-range / 2, range / 2].
double spread(double range) {
    return (RandomSource::shared().next() - 0.5) * range;
}
bool coin() {
    return RandomSource::shared().next() < 0.5;
}

std::string modKeyOf(const ConfigData& configData) {
    // Without a key the text "(null)" is looked up instead, so the error thrown by
    // clozeModuleFor() has something to name.
    return SceneKit::modKeyOf(configData, FIRST_SCENE_MOD_KEY).value_or("(null)");
}

// A module of another kind fails as well, because the cast then gives null.
std::shared_ptr<ClozeModule> clozeModuleFor(const std::string& key) {
    auto module = std::dynamic_pointer_cast<ClozeModule>(AppMan::ref().moduleForKey(key));
    if (!module) throw std::runtime_error("Module `" + key + "` not found in `configData`");
    return module;
}

// Runs while the base class is being constructed, before the module member is set, so it looks the
// module up by itself. A missing module gives 0 here, and clozeModuleFor() reports it right
// afterwards.
std::uint32_t bgColOf(const ConfigData& configData) {
    auto module = AppMan::ref().moduleForKey(modKeyOf(configData));
    auto act = module ? module->activity() : nullptr;
    return act ? act->bgCol : 0;
}

// Tweens an object's uniform scale, reaching it weakly.
template <class T>
display::Tween& animateScale(display::Tween& tween, const std::shared_ptr<T>& object, double end) {
    std::weak_ptr<T> weak = object;
    return tween.animate(
        [weak] {
            // Once the object is gone it reads as scale 0 and writes are dropped, so the tween may
            // outlive it. Only the x scale is read, so both axes should be equal at the start.
            auto o = weak.lock();
            return o ? o->scaleX() : 0.0;
        },
        [weak](double v) {
            if (auto o = weak.lock()) o->setScale(v);
        },
        end);
}

} // namespace

Cloze::Cloze(const ConfigData& configData)
    : Scene(Scenes::SCENE_CLOZE, bgColOf(configData)),
      module(clozeModuleFor(modKeyOf(configData))) {}

Cloze::~Cloze() = default;

// The module holds its activity weakly, so this getter and the two below need the catalogue to be
// still alive.
std::uint32_t Cloze::brushCol() const {
    return module->activity()->cursiveBrushCol;
}
std::uint32_t Cloze::brushColLight() const {
    return module->activity()->cursiveBrushColLight;
}
std::uint32_t Cloze::guideCol() const {
    return module->activity()->cursiveGuideCol;
}

// ---------------------------------------------------------------------------------------------
// Loading and building

void Cloze::enqueueAssets() {
    const std::string& key = module->key;
    const std::string& letter = module->cursiveModuleKey;
    assets->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR,
                                module->activity()->psdPrefix + "-" + key);
    assets->enqueue(AssetMan::buildAssetPath(Config::ASSET_ANIM_DIR, PHANTY_SKEL + ".json"));
    // A module may have no letter of its own. No letter atlas is loaded then, and addSprite()
    // later runs its waits without an animation.
    if (!letter.empty()) {
        assets->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR,
                                    CURSIVE_ATLAS_PREFIX + "-" + letter);
    }
    enqueueSounds();
}

void Cloze::enqueueSounds() {
    using C = Config;
    const std::string& key = module->key;
    const std::string& letter = module->cursiveModuleKey;
    enqueueSoundFolders();
    if (!letter.empty()) {
        assets->enqueue(AssetMan::buildAssetPath(C::ASSET_ANIM_DIR, letter + ".json"));
        assets->enqueue(
            AssetMan::buildAssetPath(C::ASSET_AUDIO_DIR, C::AUDIO_SFX_DIR_NAME, "_anim-" + letter));
    }
    auto item = [&](const std::string& folder, const std::string& file) {
        assets->enqueue(AssetMan::buildAssetPath(C::ASSET_AUDIO_DIR, C::AUDIO_LANG_DIR_NAME,
                                                 C::AUDIO_ALL_LANG_DIR_NAME, folder,
                                                 file + C::AUDIO_STANDARD_EXT));
    };
    item("_cloze-items", key + "-sentence");
    // Queues the names for the largest possible number of words, because the words are counted by
    // their textures, which are not loaded yet.
    for (int i = 0; i < MAX_NUM_WORDS; ++i)
        item("_cloze-items", wordSoundName(i));
    // Has to come before the loop below, which reads the keys it fills in.
    loadWordData();
    for (const auto& letterKey : letterCursiveKeys)
        item("_cursive-letters", letterKey);
}

std::string Cloze::wordSoundName(int index) const {
    return module->key + "-word-" + std::to_string(index);
}

void Cloze::loadWordData() {
    auto data = AssetPool::ref().getObject(CLOZE_DATA);
    if (!data || !data->contains(module->key))
        throw std::runtime_error("Module `" + module->key + "` has no entry in `" + CLOZE_DATA +
                                 "`");
    // Emptied first, so that a second loading does not append the keys again and shift them
    // against the pieces.
    letterCursiveKeys.clear();
    letterIsComboLookup.clear();
    for (const auto& entry : data->at(module->key).at("chars")) {
        std::string key = entry.get<std::string>();
        // Exactly one star marks a combination: "a*b" becomes "ab" and counts as one, while "*a*"
        // becomes "a" and does not, because a second star is found.
        const auto star = key.find('*');
        const bool combo =
            star != std::string::npos && key.find('*', star + 1) == std::string::npos;
        key.erase(std::remove(key.begin(), key.end(), '*'), key.end());
        if (combo) letterIsComboLookup.insert(key);
        // Repeated keys stay in the list, since playPickSound() finds the key by the index of the
        // piece.
        letterCursiveKeys.push_back(key);
    }
}

void Cloze::build() {
    const std::string& key = module->key;
    charImg = std::make_shared<Img>("cz-menu-" + key, DispoHelper::AssetMans{assets.get()});
    charImg->setPosition(rnd(W() / 2), rnd(H() / 2));
    addChild(charImg);
    // Taken at the image's natural size. The intro's scales and the last flight back to the menu
    // are both worked out from it.
    menuCharBounds = boundsOf(*charImg);
    buildLetters();
    const bool complete = module->complete();
    // A completed module starts in the brush colour at once; otherwise seq3() fades the guide from
    // the guide colour to the brush colour.
    guide->setColor(complete ? brushCol() : guideCol());
    charImg->setColor(complete ? brushCol() : guideCol());
    makeCornerButtons();
    MenuHandOver::hideWhatTheMenuFlies(menuFlown());
    SceneKit::layBgPattern(*this, *assets, module->activity()->bgPattternCol,
                           module->activity()->psdPrefix + "-" + module->key);
    // Needs the word already centred by buildLetters(), because the pieces' present positions are
    // taken as their slots.
    calculateDragItemPositions(boundsOf(*guide));
    // The word whose image ends in "-x" is the active one: images 0, 1-x and 2 give index 1. It is
    // looked up here, before any word piece exists, because seq0() speaks that word. The search
    // ends at the first missing number, so the images must be numbered without gaps.
    for (int i = 0; i < 100; ++i) {
        const std::string base = "cz-word-" + key + "-" + std::to_string(i);
        if (assets->doesTextureExist(base + "-x"))
            activeWordIndex = i;
        else if (!assets->doesTextureExist(base))
            break;
    }
    pushUIBtnsToTop();
    ready();
}

Rect Cloze::boundsOf(const display::DisplayObject& object) {
    const auto b = object.bounds();
    return {b.x, b.y, b.width, b.height};
}

// Adds one entry to each list, so that index i means the same piece in all of them. The shadow is
// added to the stage first and therefore lies under its piece.
std::shared_ptr<Img> Cloze::makeDragItem(const std::string& textureName, int index) {
    const DispoHelper::AssetMans mans{assets.get()};
    auto shadow = std::make_shared<Img>(textureName, mans);
    shadow->setName("letter-shadow-" + std::to_string(index));
    shadow->setColor(SHADOW_COL);
    shadow->setAlpha(SHADOW_ALPHA);
    shadow->setVisible(false);
    centerPivotOfTLRegClip(*shadow);
    auto item = std::make_shared<Img>(textureName, mans);
    item->setName("letter-" + std::to_string(index));
    item->setVisible(false);
    centerPivotOfTLRegClip(*item);
    addChild(shadow);
    addChild(item);
    dragItemShadows.push_back(shadow);
    dragItems.push_back(item);
    dragProps.push_back(std::make_shared<DragProps>());
    // The sizes are kept from now, while the piece is upright; once it is tilted, its width and
    // height would be those of a larger bounding box.
    itemW_.push_back(item->width());
    itemH_.push_back(item->height());
    return item;
}

void Cloze::buildLetters() {
    const std::string prefix = "cz-char-" + module->key + "-";
    // Takes the images 0, 1, 2 and so on up to the first missing number. A word without image 0
    // cannot be played and throws.
    for (int i = 0; i < 100; ++i) {
        const std::string name = prefix + std::to_string(i);
        if (!DispoHelper::textureInfo(name)) break;
        makeDragItem(name, i);
    }
    if (dragItems.empty())
        throw std::runtime_error("Word `" + module->key + "` has no letter image " + prefix + "0");
    registerClonedDragItems();
    std::vector<Rect> boxes;
    for (const auto& item : dragItems)
        boxes.push_back(boundsOf(*item));
    guide = makeGuide(dragItems, RectUtils::joinRects(boxes));
    guide->setVisible(false);
    // The guide goes under all the pieces, so that they are drawn over the outline they have to
    // fill.
    insertBelowFirstShadow(guide);
    centreOnStage();
}

// Bakes the given pieces into one mesh whose origin is the top left corner of the box: a piece at
// x 130 in a box that starts at 100 is stamped at 30. Null entries are left out, which
// beginWordDrag() uses to make a sentence without its active word.
std::shared_ptr<display::MeshBatch> Cloze::makeGuide(const std::vector<std::shared_ptr<Img>>& imgs,
                                                     const Rect& box) {
    auto batch = std::make_shared<display::MeshBatch>();
    for (const auto& img : imgs) {
        if (!img) continue;
        // Stamped white: the batch carries the tint.
        const auto col = img->color();
        img->setColor(0xFFFFFF);
        batch->addMesh(
            *img, img->transformationMatrix().then(display::Matrix::translation(-box.x, -box.y)));
        img->setColor(col);
    }
    batch->setPosition(box.x, box.y);
    // The box is passed on instead of being measured, because a guide with a piece left out may be
    // smaller. With the same box, both sentence guides get the same centre and can replace each
    // other in place.
    centerPivotOfTLRegClip(*batch, Rect{0, 0, box.width, box.height});
    return batch;
}

// One shift, worked out from the guide, is applied to the guide, the pieces and the shadows alike,
// so the pieces stay exactly on their outlines. With a stage 1024 wide and the guide at x 500,
// everything moves by 12.
Rect Cloze::centreOnStage() {
    const double dx = rnd(W() / 2 - guide->x()), dy = rnd(H() / 2 - guide->y());
    guide->setPosition(guide->x() + dx, guide->y() + dy);
    for (auto* list : {&dragItems, &dragItemShadows})
        for (const auto& img : *list)
            if (img) img->setPosition(img->x() + dx, img->y() + dy);
    for (const auto& item : dragItems)
        if (item) item->setColor(brushCol());
    return {dx, dy, 0, 0};
}

void Cloze::insertBelowFirstShadow(const std::shared_ptr<display::DisplayObject>& object) {
    // With no shadow on stage the object goes on top of the children. The clamp in the last line
    // keeps the index valid when taking the object out has made the list shorter.
    int index = numChildren();
    for (const auto& shadow : dragItemShadows)
        if (shadow && getChildIndex(shadow.get()) >= 0)
            index = std::min(index, getChildIndex(shadow.get()));
    if (getChildIndex(object.get()) >= 0) removeChild(object);
    addChildAt(object, std::min(index, numChildren()));
}

// Moves the pivot to the middle and shifts the position by the same way times the scale, so the
// picture does not move. At scale 2 and a width of 160 on stage, the unscaled width is 80: the
// pivot goes to 40 and the position moves by 80. Rotation is not allowed for, so the object has to
// be upright.
void Cloze::centerPivotOfTLRegClip(display::DisplayObject& object, const std::optional<Rect>& box) {
    const auto b = object.bounds();
    const double w = box ? box->width : b.width / std::abs(object.scaleX());
    const double h = box ? box->height : b.height / std::abs(object.scaleY());
    const double px = rnd(w / 2) - object.pivotX(), py = rnd(h / 2) - object.pivotY();
    object.setPivot(object.pivotX() + px, object.pivotY() + py);
    object.setPosition(object.x() + px * object.scaleX(), object.y() + py * object.scaleY());
}

void Cloze::makeCornerButtons() {
    // The distance of a button's centre from the side and from the top: half its face plus a gap.
    const double a = AppTheme::BTN_ASSUMED_FACE_SIZE_UI / 2 * u() + AppTheme::BTN_GAP * f();
    const std::vector<std::pair<std::string, double>> corners = {{HOME_BTN, rnd(W() - a)},
                                                                 {BACK_BTN, rnd(a)}};
    for (const auto& [name, x] : corners) {
        auto btn = std::make_shared<Btn>(name, DispoHelper::AssetMans{assets.get()});
        btn->setPosition(x, rnd(a));
        DispoHelper::savePos(*btn);
        btn->onStateChangeCallback = SceneKit::scaleWithPress;
        addChild(btn);
    }
}

// Called again after pieces or the letter animation have been put on top, since they would
// otherwise cover the buttons.
void Cloze::pushUIBtnsToTop() {
    for (const auto& name : {BACK_BTN, HOME_BTN})
        if (auto btn = getChildByName(name)) setChildIndex(btn.get(), numChildren() - 1);
}

MenuHandOver::Objects Cloze::menuFlown() const {
    return {getChildByName(HOME_BTN), getChildByName(BACK_BTN), charImg};
}

// ---------------------------------------------------------------------------------------------
// The drag exercise: look-alikes and the scatter

void Cloze::registerClonedDragItems() {
    const int n = int(dragItems.size());
    dragItemClones.assign(std::size_t(n), {});
    // Items that show one picture form a group; every item may fill any slot of its group,
    // so that three or more identical pieces can always all be placed.
    std::vector<int> group(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        group[std::size_t(i)] = i;
    // Follows the links to the lowest index of the group, which stands for the whole group.
    auto root = [&](int i) {
        while (group[std::size_t(i)] != i)
            i = group[std::size_t(i)];
        return i;
    };
    for (int h = 0; h < n; ++h) {
        const auto& clone = dragItems[std::size_t(h)]->infoRef().clone;
        if (clone.empty()) continue;
        for (int p = 0; p < n; ++p) {
            if (dragItems[std::size_t(p)]->textureName() != clone) continue;
            const int a = root(h), b = root(p);
            // The higher root is linked to the lower one, so links only ever lead downwards and
            // root() must come to an end. If pieces 2 and 4 both name the picture of piece 0, all
            // three end in group 0, and the list of piece 2 becomes 0 and 4.
            group[std::size_t(std::max(a, b))] = std::min(a, b);
            break;
        }
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && root(i) == root(j)) dragItemClones[std::size_t(i)].push_back(j);
}

namespace {

struct Row {
    std::vector<int> items;
    double width = 0;
};

double rowWidth(const std::vector<int>& items, const std::vector<double>& widths) {
    double sum = 0;
    for (int i : items)
        sum += widths[std::size_t(i)];
    return sum;
}

// Counts a gap before, between and after the items: widths of 100, 200 and 300 with gaps of 20
// need 600 + 4 * 20 = 680.
bool rowFits(const std::vector<int>& items, const std::vector<double>& widths) {
    return rowWidth(items, widths) + double(items.size() + 1) * Cloze::POS_GAP * f() <= W();
}

// Goes from the back and swaps each place with an earlier one or itself, which gives every order
// the same chance.
std::vector<int> shuffled(std::vector<int> items) {
    for (std::size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[std::size_t(RandomSource::shared().nextInt(0, int(i) - 1))]);
    return items;
}

// Items in index order split into lines: a new line where an item stands more than half
// its height away from the last item of the line before.
std::vector<std::vector<int>> wordLines(const std::vector<Point>& slots,
                                        const std::vector<double>& heights) {
    std::vector<std::vector<int>> lines;
    for (int i = 0; i < int(slots.size()); ++i) {
        // An item 80 high opens a new line when it stands more than 40 above or below the item
        // before it. A line gets an item as soon as it is opened, so its last element can be read
        // without a test.
        if (lines.empty() ||
            std::abs(slots[std::size_t(i)].y - slots[std::size_t(lines.back().back())].y) >
                heights[std::size_t(i)] / 2)
            lines.emplace_back();
        lines.back().push_back(i);
    }
    return lines;
}

std::pair<std::vector<int>, std::vector<int>> splitRows(const std::vector<std::vector<int>>& lines,
                                                        int n, const std::vector<double>& widths) {
    const bool flip = coin();
    // For a word of two lines, the upper row gets as many pieces as one of those lines, chosen by
    // the coin. Otherwise it gets half, rounded down: 7 pieces split into 3 and 4.
    const std::size_t upperCount =
        lines.size() == 2 ? (flip ? lines[0].size() : lines[1].size()) : std::size_t(n / 2);
    std::vector<int> all(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        all[std::size_t(i)] = i;
    std::vector<int> upper, lower;
    // Random splits are tried until both rows fit beside their gaps, at most 100 times, so that a
    // very wide set cannot hang the scene.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto order = shuffled(all);
        upper.assign(order.begin(), order.begin() + long(upperCount));
        lower.assign(order.begin() + long(upperCount), order.end());
        if (rowFits(upper, widths) && rowFits(lower, widths)) return {upper, lower};
    }
    // The fallback for two lines keeps each line together and only mixes within it. For any other
    // word the last split is used even though it is too wide, and its pieces then stand closer
    // than the usual gap.
    if (lines.size() == 2) {
        upper = shuffled(flip ? lines[1] : lines[0]);
        lower = shuffled(flip ? lines[0] : lines[1]);
    }
    return {upper, lower};
}

} // namespace

// Gives each piece a path whose first entry is its scattered place and whose last is its slot in
// the word. The walk runs through it from the back to the front, and the drag later compares the
// piece with the last entry.
void Cloze::calculateDragItemPositions(const Rect& wordBounds) {
    const int n = int(dragItems.size());
    std::vector<Point> slots;
    for (const auto& item : dragItems)
        slots.push_back(item ? Point{item->x(), item->y()} : Point{});
    const auto [upper, lower] = splitRows(wordLines(slots, itemH_), n, itemW_);
    const Rect& box = wordBounds;
    letterPos.assign(std::size_t(n), {});
    auto place = [&](const std::vector<int>& row, bool isUpper) {
        // What the pieces leave free is shared out evenly: three pieces of 600 together on a stage
        // 1000 wide get gaps of (1000 - 600) / 4 = 100. An empty row divides by 1 and places
        // nothing.
        const double g = (W() - rowWidth(row, itemW_)) / double(row.size() + 1);
        const bool highOnEven = coin();
        double x = g;
        for (std::size_t j = 0; j < row.size(); ++j) {
            const int i = row[j];
            const double w = itemW_[std::size_t(i)], h = itemH_[std::size_t(i)];
            // The strip at the top and the bottom in which pick() takes no touches.
            const double band = TOP_UI_SAFE_Y * u();
            double high, low;
            if (isUpper) {
                high = band + h / 2, low = box.y - h / 2;
                // When there is too little room, both heights become the one next to the word.
                // With a band of 100, a piece 80 high and the word starting at 150, high is 140
                // and low is 110, so both become 110: the piece keeps off the word rather than off
                // the band.
                if (low < high) high = low;
            } else {
                high = box.y + box.height + h / 2, low = H() - band - h / 2;
                if (low < high) low = high;
            }
            // Neighbours alternate between the two heights, and the coin decides which one the row
            // begins with.
            const bool takesHigh = (j % 2 == 0) == highOnEven;
            constexpr int last = LETTER_BOUNCE_COUNT - 1;
            auto& path = letterPos[std::size_t(i)];
            path[0] = {x + w / 2, takesHigh ? high : low};
            path[last] = slots[std::size_t(i)];
            for (int k = 1; k < last; ++k) {
                // The entries between lie on a straight line at even distances: if last were 4,
                // entry 1 would stand a quarter of the way from the scattered place to the slot.
                const double t = double(k) / last;
                path[std::size_t(k)] = {path[0].x + (path[last].x - path[0].x) * t,
                                        path[0].y + (path[last].y - path[0].y) * t};
            }
            x += w + g;
        }
    };
    place(upper, true);
    place(lower, false);
}

// ---------------------------------------------------------------------------------------------
// The walk

void Cloze::beginDragExercise(int phase) {
    // Clears whatever the round before has left of the figure, the shaking and the touch listener.
    killDragTweens();
    dragPhase = phase;
    startPhanty();
}

// The figure walks from beyond the left edge to beyond the right one. Its "hit" events move the
// pieces, while the end of the walk tween opens the drag and removes the figure. The walk must
// therefore last for at least LETTER_BOUNCE_COUNT hits, or the pieces would not reach their
// scattered places.
void Cloze::startPhanty() {
    phanty = AnimHelper::spawnAnim(PHANTY_SKEL, *assets,
                                   module->activity()->psdPrefix + "-" + module->key);
    phanty->setPosition(-PHANTY_BOUNDS_WIDTH * f(), rnd(H() / 2));
    addChild(phanty);
    phanty->state().setAnimation(0, "main", true);
    phantyHitListener_ = phanty->state().addEventListener(
        "hit", guarded<Cloze, const skeleton::TrackEntry&, const skeleton::Event&>(
                   [](Cloze& self, const auto&, const auto&) { self.onPhantyHit(); }));
    juggler().add(phanty);
    bounceCount = 0;
    walkTw_ = juggler().tween(phanty, PHANTY_WALK_DURATION);
    walkTw_
        ->animate(phanty, &display::DisplayObject::x, &display::DisplayObject::setX,
                  W() + PHANTY_BOUNDS_WIDTH * f())
        .onComplete(then(&Cloze::openDrag));
    // Starts far beyond the time of a shake, so the stage stays still until a hit sets the timer
    // to 0.
    shudderTimer = 100;
    shakeListener_ = on<display::EnterFrameEvent>(
        display::Event::ENTER_FRAME,
        [this](display::EnterFrameEvent& e) { onShakeFrame(e.passedTime()); });
}

void Cloze::onShakeFrame(double passedTime) {
    shudderTimer += passedTime;
    // The root canvas is shaken, not just this scene, so it has to be put back to 0, 0 when the
    // walk ends early; killDragTweens() does that.
    auto root = Navi::ref().rootCanvas();
    if (!root) return;
    if (shudderTimer < PHANTY_HIT_PERIOD / 2)
        root->setPosition(spread(SHUDDER_MAG), spread(SHUDDER_MAG));
    else
        root->setPosition(0, 0);
}

void Cloze::onPhantyHit() {
    // The very first hit is only counted: it makes no sound, no shake and no move.
    if (bounceCount > 0) {
        AudioMan::ref().playSFX("cloze-bounce", assets.get(), 0.6);
        shudderTimer = 0;
    }
    if (bounceCount >= 1 && bounceCount < LETTER_BOUNCE_COUNT) {
        if (bounceCount == 1) {
            for (auto* list : {&dragItems, &dragItemShadows})
                for (const auto& img : *list)
                    if (img) img->setVisible(true);
        }
        // The path is walked from the word outwards. If the count were 5, the second to the fifth
        // hit would ask for steps 3, 2, 1 and 0, and step 0 is the scattered place.
        moveItemsToStep(LETTER_BOUNCE_COUNT - 1 - bounceCount);
        // As the pieces come off the word, the guide beneath them turns into the pale outline to
        // be filled.
        if (bounceCount == 1) guide->setColor(guideCol());
    }
    // Stops at the limit, so that later hits still sound and shake but no longer move the pieces.
    if (bounceCount < LETTER_BOUNCE_COUNT) ++bounceCount;
}

void Cloze::moveItemsToStep(int step) {
    const double drop = LETTER_SHADOW_OFFSET_Y * f();
    for (std::size_t i = 0; i < dragItems.size(); ++i) {
        auto item = dragItems[i];
        auto shadow = dragItemShadows[i];
        if (!item) continue;
        Point target = letterPos[i][std::size_t(step)];
        // The range is the full width of the spread: a value of 10 gives a tilt between -5 and 5
        // degrees. The piece and its shadow share one tilt.
        const double tilt = spread(step == 0 ? PLACE_ROT_OFF : PLACE_ROT_OFF_INTER) * DEG;
        // From the third piece on, the piece is first set higher and its shadow lower, which makes
        // it seem to jump off the ground before it glides to its target.
        if (i >= 2) {
            item->setY(item->y() - drop);
            shadow->setY(shadow->y() + drop);
        }
        // The first piece goes exactly to its point on the path; the others land at random close
        // to theirs.
        if (i >= 1)
            target = {target.x + spread(LETTER_RAND_RANGE), target.y + spread(LETTER_RAND_RANGE)};
        auto move = [&](const std::shared_ptr<Img>& img, double dy) {
            // A move from the hit before may still be running and would pull the piece towards its
            // old target.
            juggler().removeTweens(img.get());
            juggler()
                .tween(img, PHANTY_HIT_PERIOD / 2, display::Transitions::EASE_OUT)
                ->animate(img, &display::DisplayObject::x, &display::DisplayObject::setX, target.x)
                .animate(img, &display::DisplayObject::y, &display::DisplayObject::setY,
                         target.y + dy)
                .animate(img, &display::DisplayObject::rotation,
                         &display::DisplayObject::setRotation, tilt);
        };
        move(item, 0);
        move(shadow, drop);
    }
}

// Ends the walk and the dragging, and may be called when neither is running. Tweens on the pieces
// are not touched here; killItemTweens() and releaseDragItems() deal with those.
void Cloze::killDragTweens() {
    if (auto root = Navi::ref().rootCanvas()) root->setPosition(0, 0);
    removeEventListener(shakeListener_);
    shakeListener_ = 0;
    if (phanty) {
        phanty->state().removeListener(phantyHitListener_);
        juggler().remove(phanty);
        phanty->removeFromParent(true);
        phanty.reset();
    }
    stopClocked(walkTw_);
    inDrag = false;
    removeEventListener(touchListener_);
    touchListener_ = 0;
}

void Cloze::openDrag() {
    killDragTweens();
    // Both lists start afresh in each round. One tells which pieces are placed, the other which
    // slots are taken, and with identical pieces the two can differ.
    dragItemsInPlace.assign(dragItems.size(), false);
    dragSlotIndexesInPlace.assign(dragItems.size(), false);
    inDrag = false;
    dragIndex = -1;
    const auto& prompt = dragPhase == DRAG_PHASE_LETTERS_TO_WORD ? PROMPT_LETTERS : PROMPT_WORDS;
    AudioMan::ref().playSFX(prompt, assets.get(), 1, PROMPT_DELAY);
    // Touches are listened to only from here on, so nothing can be picked up while the pieces are
    // being scattered.
    touchListener_ = on<display::TouchEvent>(display::TouchEvent::TOUCH,
                                             [this](display::TouchEvent& e) { onTouch(e); });
}

// ---------------------------------------------------------------------------------------------
// The drag: pick, move, drop

void Cloze::onTouch(display::TouchEvent& event) {
    if (event.touches().empty()) return;
    // Only the first touch of an event is followed. Its place is taken in the scene's coordinates,
    // which are those of the pieces.
    const auto& touch = event.touches().front();
    const auto loc = touch.getLocation(*this);
    const Point p{loc.x, loc.y};
    switch (touch.phase) {
    case display::TouchPhase::Began:
        pick(p);
        break;
    case display::TouchPhase::Moved:
        if (inDrag) move(p);
        break;
    case display::TouchPhase::Ended:
        if (inDrag) drop();
        break;
    default:
        break;
    }
}

// Takes the unplaced piece whose centre is nearest to the touch, so a child need not hit the
// letter itself.
void Cloze::pick(const Point& p) {
    const double band = TOP_UI_SAFE_Y * u();
    if (p.y < band || p.y > H() - band) return;
    int nearest = -1;
    double best = 0;
    for (int i = 0; i < int(dragItems.size()); ++i) {
        const auto& item = dragItems[std::size_t(i)];
        if (!item || dragItemsInPlace[std::size_t(i)]) continue;
        const double d = MathsUtils::distanceBetweenPoints(p.x, p.y, item->x(), item->y());
        if (nearest < 0 || d < best) nearest = i, best = d;
    }
    if (nearest < 0) return;
    auto item = dragItems[std::size_t(nearest)];
    // Keeps the piece from jumping under the finger: picked at x 290 with its centre at 300, it
    // stands at 410 when the finger reaches 400.
    dragOffset = {item->x() - p.x, item->y() - p.y};
    // Comes before the test of the distance, so a touch too far away still speaks the nearest
    // piece.
    playPickSound(nearest);
    const auto box = item->bounds();
    // A piece can be picked from up to two full widths or heights away: one 100 wide reaches 200
    // to either side of its centre.
    if (std::abs(p.x - item->x()) > 2 * box.width || std::abs(p.y - item->y()) > 2 * box.height) {
        dragIndex = -1;
        return;
    }
    dragIndex = nearest;
    inDrag = true;
    // The piece may still be gliding from the scatter or from a wrong drop. Its tweens end before
    // its position is copied, or they would go on moving it against the finger.
    killItemTweens(nearest);
    auto& props = *dragProps[std::size_t(nearest)];
    // The scatter moves the images directly, so the position has to be copied here; from now on
    // the images follow the properties.
    props.pos = {item->x(), item->y()};
    auto shadow = dragItemShadows[std::size_t(nearest)];
    // The shadow is raised first and the piece second, so the shadow ends up directly beneath it.
    setChildIndex(shadow.get(), numChildren() - 1);
    setChildIndex(item.get(), numChildren() - 1);
    pushUIBtnsToTop();
    startHop(nearest);
}

// The hop of a picked piece: up and over to the mirrored tilt, then down upright.
void Cloze::startHop(int i) {
    auto props = dragProps[std::size_t(i)];
    props->y = 0;
    props->rotation = dragItems[std::size_t(i)]->rotation();
    const auto apply = applyDragItemPosOf(i);
    // A tilt of 4 degrees goes over to -4 while the piece rises to 1.5 shadow offsets; the second
    // half brings it back down to upright.
    props->hop = juggler().tween(props, 0.2, display::Transitions::EASE_OUT_BACK);
    props->hop->animate(&props->y, 1.5 * LETTER_SHADOW_OFFSET_Y * f())
        .animate(&props->rotation, -props->rotation)
        .onUpdate(apply)
        .onComplete(guarded<Cloze>([i, apply](Cloze& self) {
            auto h = self.dragProps[std::size_t(i)];
            // The second half takes over the same handle, so stopHop() stops whichever half is
            // running.
            h->hop = juggler().tween(h, 0.2, display::Transitions::EASE_OUT_BACK);
            h->hop->animate(&h->y, DRAG_HEIGHT_FACTOR_Y * LETTER_SHADOW_OFFSET_Y * f())
                .animate(&h->rotation, 0)
                .onUpdate(apply)
                .onComplete(self.guarded<Cloze>([i](Cloze& s) {
                    auto& last = *s.dragProps[std::size_t(i)];
                    last.y = 0, last.rotation = 0, last.hop.reset();
                    s.applyDragItemPos(i);
                }));
        }));
    applyDragItemPos(i);
}

void Cloze::playPickSound(int i) {
    auto& audio = AudioMan::ref();
    const bool letters = dragPhase == DRAG_PHASE_LETTERS_TO_WORD;
    const auto& prompt = letters ? PROMPT_LETTERS : PROMPT_WORDS;
    // A prompt that is still waiting is dropped once the child has started. One already being
    // spoken is left to finish, and the piece then stays silent.
    audio.purgeQueuedSoundsNamed(prompt);
    if (audio.isSoundPlaying(prompt)) return;
    std::string name;
    if (!letters) {
        name = wordSoundName(i);
    } else if (i < int(letterCursiveKeys.size())) {
        const auto& key = letterCursiveKeys[std::size_t(i)];
        // A combination uses its special recording if that was loaded, so "ab" plays
        // "ab-is-combo", and otherwise the plain "ab".
        const bool combo = letterIsComboLookup.count(key) > 0 &&
                           audio.doesSoundExist(key + "-is-combo", assets.get());
        name = combo ? key + "-is-combo" : key;
    }
    // Picking the same piece again quickly does not stack its sound.
    if (!name.empty() && !audio.isSoundQueuedOrPlaying(name)) audio.playSFX(name, assets.get(), 1);
}

// The stored position is the spot on the ground and y the lift above it, which parts the piece
// from its shadow. With a ground y of 400, a lift of 10 and a shadow offset of 6, the piece is
// drawn at 390 and the shadow at 416.
void Cloze::applyDragItemPos(int i, bool withShadow) {
    const auto& item = dragItems[std::size_t(i)];
    if (!item) return;
    const auto& props = *dragProps[std::size_t(i)];
    item->setPosition(props.pos.x, props.pos.y - props.y);
    item->setRotation(props.rotation);
    if (!withShadow) return;
    const auto& shadow = dragItemShadows[std::size_t(i)];
    shadow->setPosition(props.pos.x, props.pos.y + LETTER_SHADOW_OFFSET_Y * f() + props.y);
    shadow->setRotation(props.rotation);
}

// The tween's progress is not needed, since the tween has already written its values into the
// properties that are drawn here.
std::function<void(double)> Cloze::applyDragItemPosOf(int i, bool withShadow) {
    return guarded<Cloze, double>(
        [i, withShadow](Cloze& self, double) { self.applyDragItemPos(i, withShadow); });
}

void Cloze::stopHop(DragProps& props) {
    stopClocked(props.hop);
}

// A piece can be moved through its properties, its image or its shadow, and each is a tween target
// of its own, so all three have to be cleared.
void Cloze::killItemTweens(int i) {
    auto& props = dragProps[std::size_t(i)];
    stopHop(*props);
    juggler().removeTweens(props.get());
    juggler().removeTweens(dragItems[std::size_t(i)].get());
    juggler().removeTweens(dragItemShadows[std::size_t(i)].get());
}

// Tries the piece's own slot first, then those of its look-alikes, and gives -1 if no free slot is
// in reach. The distance is left in lastCorrectDragPosDist, which belongs to this call only when a
// slot was found.
int Cloze::captureSlot(int i) {
    const Point p = dragProps[std::size_t(i)]->pos;
    const double radius = DRAG_CORRECT_THRESHOLD_DIST_1 * f();
    auto test = [&](int slot) {
        if (dragSlotIndexesInPlace[std::size_t(slot)]) return false;
        const Point s = letterPos[std::size_t(slot)][LETTER_BOUNCE_COUNT - 1];
        const double d = MathsUtils::distanceBetweenPoints(p.x, p.y, s.x, s.y);
        if (d > radius) return false;
        lastCorrectDragPosDist = d;
        return true;
    };
    if (test(i)) return i;
    for (int clone : dragItemClones[std::size_t(i)])
        if (test(clone)) return clone;
    return -1;
}

void Cloze::move(const Point& p) {
    const int i = dragIndex;
    auto& props = *dragProps[std::size_t(i)];
    // Worked out from the finger each time, so a piece that has snapped into a slot can be pulled
    // out again.
    props.pos = {p.x + dragOffset.x, p.y + dragOffset.y};
    applyDragItemPos(i);
    const int slot = captureSlot(i);
    if (slot < 0) return;
    stopHop(props);
    props.y = 0, props.rotation = 0;
    // There are two distances: within the larger one the piece lies flat but still follows the
    // finger, and within the smaller one it snaps into the slot.
    if (lastCorrectDragPosDist <= DRAG_CORRECT_THRESHOLD_DIST_0)
        props.pos = letterPos[std::size_t(slot)][LETTER_BOUNCE_COUNT - 1];
    applyDragItemPos(i);
}

void Cloze::drop() {
    inDrag = false;
    const int i = dragIndex;
    stopHop(*dragProps[std::size_t(i)]);
    // The larger distance decides, so a piece counts as placed even if it had not snapped yet.
    const int slot = captureSlot(i);
    if (slot >= 0)
        rightDrop(i, slot);
    else
        wrongDrop(i);
}

void Cloze::rightDrop(int i, int slot) {
    AudioMan::ref().playSFX("cloze-click", assets.get(), 0.6);
    auto item = dragItems[std::size_t(i)];
    auto shadow = dragItemShadows[std::size_t(i)];
    // Moves the placed piece and its shadow to just above the guide, below the pieces still loose.
    // The guide's index is read only after both are taken out, because that may change it.
    removeChild(shadow);
    removeChild(item);
    const int above = getChildIndex(guide.get()) + 1;
    addChildAt(shadow, above);
    addChildAt(item, above + 1);
    // Piece and slot are marked apart: if piece 2 lands in the slot of its look-alike 0, piece 2
    // can no longer be picked and slot 0 no longer be filled.
    dragItemsInPlace[std::size_t(i)] = true;
    dragSlotIndexesInPlace[std::size_t(slot)] = true;
    const Point s = letterPos[std::size_t(slot)][LETTER_BOUNCE_COUNT - 1];
    auto props = dragProps[std::size_t(i)];
    juggler()
        .tween(props, 0.2, display::Transitions::EASE_OUT)
        ->animate(&props->pos.x, s.x)
        .animate(&props->pos.y, s.y)
        .animate(&props->y, 0)
        .animate(&props->rotation, 0)
        .onUpdate(applyDragItemPosOf(i, false));
    // Settled now, after this piece has been marked, so that only the tween of the last piece
    // placed ends the round.
    const bool last = std::all_of(dragItemsInPlace.begin(), dragItemsInPlace.end(),
                                  [](bool placed) { return placed; });
    const auto from = brushCol(), to = brushColLight();
    juggler()
        .tween(shadow, 0.2, display::Transitions::EASE_OUT)
        ->animate(shadow, &display::DisplayObject::x, &display::DisplayObject::setX, s.x)
        .animate(shadow, &display::DisplayObject::y, &display::DisplayObject::setY, s.y)
        .animate(shadow, &display::DisplayObject::rotation, &display::DisplayObject::setRotation, 0)
        .onUpdate(guarded<Cloze, double>([i, from, to](Cloze& self, double p) {
            if (const auto& item = self.dragItems[std::size_t(i)])
                item->setColor(ColorUtils::interpolateColor(from, to, p));
        }))
        .onComplete(guarded<Cloze>([last](Cloze& self) {
            if (last) self.onAllDragItemsInPlace();
        }));
}

// The piece settles with a small random tilt where it was dropped, unless it lies off the sides,
// in a button band or over the word; then it also glides to a free place.
void Cloze::wrongDrop(int i) {
    AudioMan::ref().playSFX("cloze-incorrect", assets.get(), 1);
    auto props = dragProps[std::size_t(i)];
    const auto apply = applyDragItemPosOf(i);
    juggler()
        .tween(props, 0.2, display::Transitions::EASE_OUT_BACK)
        ->animate(&props->y, 0)
        .animate(&props->rotation, spread(PLACE_ROT_OFF) * DEG)
        .onUpdate(apply);
    const double w = itemW_[std::size_t(i)], h = itemH_[std::size_t(i)];
    const double band = TOP_UI_SAFE_Y * u();
    std::optional<double> tx, ty;
    const Point at = props->pos;
    if (at.x < 0)
        tx = w / 2;
    else if (at.x > W())
        tx = W() - w / 2;
    // With a band of 100 and a piece 80 high, a drop at y 50 glides to 140, just clear of the
    // band.
    if (at.y < band)
        ty = band + h / 2;
    else if (at.y > H() - band)
        ty = H() - band - h / 2;
    const auto& item = dragItems[std::size_t(i)];
    // The test against the word uses the corrected place, so that a piece brought back on stage
    // does not end up on the word.
    const Point probe{tx.value_or(item->x()), ty.value_or(item->y())};
    const Rect box = boundsOf(*guide);
    if (RectUtils::rectContainsPt(box, probe)) {
        const double gap = POS_GAP / 2 * f();
        // Goes to the nearer side: for a word from y 300 to 400, a piece 80 high and a gap of 10,
        // a drop at 320 ends at 250 and one at 370 at 450.
        ty = probe.y < box.y + box.height / 2 ? box.y - h / 2 - gap
                                              : box.y + box.height + h / 2 + gap;
    }
    if (!tx && !ty) return;
    // Runs beside the tween above: that one changes lift and tilt, this one the position, and both
    // redraw the piece.
    juggler()
        .tween(props.get(), 0.2, display::Transitions::EASE_OUT_BACK)
        ->animate(&props->pos.x, tx.value_or(at.x))
        .animate(&props->pos.y, ty.value_or(at.y))
        .onUpdate(apply);
}

void Cloze::onAllDragItemsInPlace() {
    AudioMan::ref().playSFX("success", nullptr, 1);
    // The pieces have just faded to this light colour, so the guide can take their place unnoticed
    // before it darkens to the brush colour.
    guide->setColor(brushColLight());
    // After the sentence the active word is kept, hidden, because it flies back to the menu at the
    // end; after the letters nothing is kept.
    releaseDragItems(dragPhase == DRAG_PHASE_WORDS_TO_SENTENCE ? activeWordIndex : -1);
    killDragTweens();
    const auto from = brushColLight(), to = brushCol();
    auto target = guide;
    const int phase = dragPhase;
    juggler()
        .tween(guide, 0.5)
        ->onUpdate([target, from, to](double p) {
            target->setColor(ColorUtils::interpolateColor(from, to, p));
        })
        .onComplete(then(phase == DRAG_PHASE_LETTERS_TO_WORD ? &Cloze::beginWordDrag
                                                             : &Cloze::onWordsDraggedToSentence));
}

void Cloze::releaseDragItems(int keep) {
    for (int i = 0; i < int(dragItems.size()); ++i) {
        if (dragItems[std::size_t(i)]) killItemTweens(i);
        for (auto* list : {&dragItems, &dragItemShadows}) {
            auto& img = (*list)[std::size_t(i)];
            if (!img) continue;
            img->setVisible(false);
            if (i == keep && list == &dragItems) continue;
            img->removeFromParent(true);
            // The entry is emptied but not erased, so the other pieces keep their indices.
            img.reset();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Arrival and the intro

void Cloze::onDidArrive(bool fromModal) {
    Scene::onDidArrive(fromModal);
    triggerListener_ =
        addEventListener(display::Event::TRIGGERED, [this](display::Event& e) { onBtn(e); });
    listenForBackBtn(true);
    MenuHandOver::takeOverFromMenu(menuFlown());
    seq0();
}

void Cloze::seq0() {
    killSeqTweens();
    // The width without any scale, needed below to find the scale at which the guide matches the
    // menu's image.
    const double guideW1 = guide->width() / std::abs(guide->scaleX());
    guide->setScale(ANIM_GUIDE_SCALE);
    // Image and guide grow together at equal width while one fades into the other. With an image
    // 200 wide, a guide 400 wide and an animation scale of 1.5, the image grows from 1 to 3 and
    // the guide from 0.5 to 1.5, both from 200 to 600.
    bigCharScale = guide->width() / menuCharBounds.width;
    charImg->setScale(1);
    auto& grow = stepTween(tw0, charImg, CROSSFADE_TIME, display::Transitions::EASE_OUT_BACK);
    animateScale(grow, charImg, bigCharScale).setDelay(0.2);
    smallGuideScale = menuCharBounds.width / guideW1;
    guide->setVisible(true);
    guide->setAlpha(0);
    guide->setScale(smallGuideScale);
    auto& settle = stepTween(tw1, guide, CROSSFADE_TIME, display::Transitions::EASE_OUT_BACK);
    animateScale(settle, guide, ANIM_GUIDE_SCALE).setDelay(0.2).onComplete(then(&Cloze::seq1));
    fadeP_ = 0;
    stepTween(tw2, this, CROSSFADE_TIME)
        .animate(&fadeP_, 1)
        .setDelay(0.2)
        .onUpdate(guarded<Cloze, double>([](Cloze& self, double p) {
            // The guide is fully there at half time, and only then does the image begin to fade:
            // at 0.25 the guide has alpha 0.5 and the image 1, at 0.75 it is the other way round.
            // The background never shows through both.
            self.guide->setAlpha(std::min(1.0, 2 * p));
            if (self.charImg) self.charImg->setAlpha(std::min(1.0, 2 * (1 - p)));
        }));
    AudioMan::ref().playSFX(wordSoundName(activeWordIndex), assets.get(), 1);
}

void Cloze::seq1() {
    killSeqTweens();
    // From the image's centre to its lower edge, at menu size.
    const double d = menuCharBounds.y + menuCharBounds.height - charImg->y();
    const double ideal = (H() + SceneKit::ANIM_BOUNDS_HEIGHT * f()) / 2;
    // The ideal place is midway between the letter animation's lower bound and the stage's lower
    // edge, but the word keeps 10 units off that edge. With a height of 768, an animation of 400
    // and d of 200, the ideal of 584 would reach 784, so the word goes to 558.
    wordBtmPosY = ideal + d > H() - 10 * f() ? H() - d - 10 * f() : ideal;
    guide->setAlpha(1);
    // From here on the guide alone shows the word, and charImg is empty.
    charImg->setVisible(false);
    charImg->removeFromParent(true);
    charImg.reset();
    stepTween(tw0, guide, 0.5, display::Transitions::EASE_IN_OUT)
        .animate(guide, &display::DisplayObject::y, &display::DisplayObject::setY, wordBtmPosY)
        .setDelay(0.2);
    addSprite(then(&Cloze::seq3));
}

// Brings the guide back to full size in the middle, where the slots of the pieces were measured;
// the drag relies on it standing there.
void Cloze::seq3() {
    killSeqTweens();
    auto& settle = stepTween(tw0, guide, 0.6, display::Transitions::EASE_IN_OUT);
    animateScale(settle, guide, 1)
        .animate(guide, &display::DisplayObject::y, &display::DisplayObject::setY, rnd(H() / 2))
        .setDelay(0.2)
        .onComplete(then(&Cloze::onSeqComplete));
    if (!module->complete()) {
        const auto from = guideCol(), to = brushCol();
        settle.onUpdate([g = std::weak_ptr<display::MeshBatch>(guide), from, to](double p) {
            if (auto b = g.lock()) b->setColor(ColorUtils::interpolateColor(from, to, p));
        });
    }
    exitSprite();
}

void Cloze::onSeqComplete() {
    // Also removes a letter animation that has not finished leaving.
    killSeqTweens(true);
    beginDragExercise(DRAG_PHASE_LETTERS_TO_WORD);
}

// ---------------------------------------------------------------------------------------------
// The letter animation

void Cloze::addSprite(std::function<void()> next) {
    spiteAnimCompleteCB = std::move(next);
    removeSprite();
    const std::string& k = module->cursiveModuleKey;
    // Without the letter's skeleton the presentation keeps its time all the same.
    if (!k.empty() && assets->getObject(k) &&
        assets->getTextureAtlas(CURSIVE_ATLAS_PREFIX + "-" + k))
        spawnSprite(k);
    stepDelay(seqDelay, SPRITE_FEATURE_DELAY, &Cloze::featureThenNextStep);
}

void Cloze::featureThenNextStep() {
    spriteFeature();
    // Uses the same slot as the wait before it, so stopping the steps ends whichever of the two is
    // pending.
    stepDelay(seqDelay, SPRITE_NEXT_STEP_DELAY, [this] {
        if (spiteAnimCompleteCB) spiteAnimCompleteCB();
    });
}

// The letter's skeleton drops in from above the stage and plays on.
void Cloze::spawnSprite(const std::string& k) {
    const auto anim = SceneKit::spawnLetterAnim(*this, k, CURSIVE_ATLAS_PREFIX + "-" + k);
    sprite = anim.sprite;
    spriteSfxListener_ = anim.soundListener;
    stepTween(tw3, sprite, 0.4, display::Transitions::EASE_OUT)
        .animate(sprite, &display::DisplayObject::y, &display::DisplayObject::setY, anim.restY)
        .setDelay(0.4);
    SceneKit::playLetterAnim(sprite, *assets, k);
    pushUIBtnsToTop();
}

void Cloze::spriteFeature() {
    if (sprite) SceneKit::queueLetterFeature(*sprite);
}

// The way out has its own tween and not a step slot, so the killSeqTweens() of the next step does
// not leave the letter hanging halfway.
void Cloze::exitSprite() {
    if (!sprite) return;
    stopClocked(spriteExitTw_);
    spriteExitTw_ = juggler().tween(sprite, 0.4, display::Transitions::EASE_IN);
    spriteExitTw_
        ->animate(sprite, &display::DisplayObject::y, &display::DisplayObject::setY,
                  rnd(sprite->y() - SceneKit::ANIM_BOUNDS_HEIGHT * f()))
        .setDelay(0.1)
        .onComplete(then(&Cloze::removeSprite));
}

void Cloze::removeSprite() {
    SceneKit::removeLetterAnim(sprite, spriteSfxListener_);
}

// Stops the pending steps; a letter on stage, or on its way out, goes only when killAnim is set.
void Cloze::killSeqTweens(bool killAnim) {
    stopSteps();
    if (killAnim) {
        stopClocked(spriteExitTw_);
        removeSprite();
    }
}

// ---------------------------------------------------------------------------------------------
// The sentence

void Cloze::beginWordDrag() {
    killDragTweens();
    guide->setColor(brushCol());
    // The finished word is kept, because seqB0() shrinks it into its place in the sentence.
    wordGuide = guide;
    // The letter images have already been released, so only the lists are left to empty. The sizes
    // go too, or the words would be laid out with the sizes of letters.
    dragItems.clear(), dragItemShadows.clear(), dragProps.clear(), itemW_.clear(), itemH_.clear();
    const std::string prefix = "cz-word-" + module->key + "-";
    std::vector<Rect> boxes;
    for (int i = 0; i < 100; ++i) {
        const std::string base = prefix + std::to_string(i);
        std::string name;
        if (assets->doesTextureExist(base + "-x"))
            name = base + "-x", activeWordIndex = i;
        else if (assets->doesTextureExist(base))
            name = base;
        else
            break;
        boxes.push_back(boundsOf(*makeDragItem(name, i)));
    }
    if (dragItems.empty())
        throw std::runtime_error("Sentence of `" + module->key + "` has no word image " + prefix +
                                 "0");
    registerClonedDragItems();
    const Rect sentenceBox = RectUtils::joinRects(boxes);
    // Two guides are made from one sentence: the first without the active word, so that the word
    // can fly into the gap, and guideOther with all the words.
    std::vector<std::shared_ptr<Img>> others = dragItems;
    others[std::size_t(activeWordIndex)] = nullptr;
    guide = makeGuide(others, sentenceBox);
    guideOther = makeGuide(dragItems, sentenceBox);
    for (const auto& batch : {guide, guideOther}) {
        batch->setVisible(false);
        batch->setColor(guideCol());
    }
    insertBelowFirstShadow(guide);
    centreOnStage();
    // guideOther is not on stage and centreOnStage() does not move it, so it is aligned by hand.
    guideOther->setPosition(guide->x(), guide->y());
    const Rect active = boundsOf(*dragItems[std::size_t(activeWordIndex)]);
    const Rect rest = boundsOf(*guide);
    fullGuideRestingRect = RectUtils::joinRects({active, rest});
    // The word's top left corner as seen from the sentence's centre: a word at 300 with the centre
    // at 512 gives -212. Kept this way, it can be placed again at any scale of the sentence.
    activeWordRelativeBounds = {active.x - guide->x(), active.y - guide->y(), active.width,
                                active.height};
    calculateDragItemPositions(rest);
    pushUIBtnsToTop();
    seqB0();
}

void Cloze::seqB0() {
    killSeqTweens();
    const Rect& box = fullGuideRestingRect;
    // The room left below the letter animation, with a margin at the sides and below.
    const double areaW = W() - 2 * SCALED_DOWN_SENTENCE_GAP_X * f();
    const double areaH =
        H() - SceneKit::ANIM_BOUNDS_HEIGHT * f() - SCALED_DOWN_SENTENCE_GAP_Y * f();
    const double s = MathsUtils::letterboxScale(box.width, box.height, areaW, areaH);
    const double gapY = SCALED_DOWN_SENTENCE_GAP_Y * f();
    // The centre of the sentence when its lower edge keeps the gap: for a height of 768, a gap of
    // 20 and a box 200 high at scale 0.75 it is 768 - 20 - 75 = 673.
    const double targetY = rnd(H() - gapY - box.height * s / 2);
    guide->setScale(s);
    guide->setX(rnd(W() / 2));
    guide->setColor(brushCol());
    // Kept for the end, when onWordsDraggedToSentence() brings the sentence back to this place and
    // size.
    scaledDownSentenceProps = {guide->x(), targetY, s};
    guide->setY(H() + box.height / 2 + gapY);
    guide->setVisible(true);
    stepTween(tw0, guide, 0.5, display::Transitions::EASE_OUT)
        .animate(guide, &display::DisplayObject::y, &display::DisplayObject::setY, targetY)
        .setDelay(0.1)
        .onComplete(then(&Cloze::addActiveWordToSentenceGuide));
    const Rect& rel = activeWordRelativeBounds;
    const double wordW = wordGuide->width() / std::abs(wordGuide->scaleX());
    // The word shrinks to the width it has in the scaled sentence, so 400 wide, against 200 in the
    // sentence at scale 0.75, it goes to 0.375. Its target is the middle of the gap, taken from
    // the sentence's centre and scaled alike.
    animateScale(stepTween(tw1, wordGuide, 0.5, display::Transitions::EASE_IN_OUT), wordGuide,
                 rel.width / wordW * s)
        .animate(wordGuide, &display::DisplayObject::x, &display::DisplayObject::setX,
                 guide->x() + (rel.x + rel.width / 2) * s)
        .animate(wordGuide, &display::DisplayObject::y, &display::DisplayObject::setY,
                 targetY + (rel.y + rel.height / 2) * s)
        .setDelay(0.1);
    // The two waits in addSprite() must outlast the 0.6 s of the tweens above, because seqB1()
    // stops the steps and with them the swap of the guides.
    addSprite(then(&Cloze::seqB1));
}

void Cloze::addActiveWordToSentenceGuide() {
    AudioMan::ref().playSFX(module->key + "-sentence", assets.get(), 1);
    if (wordGuide) {
        juggler().removeTweens(wordGuide.get());
        wordGuide->removeFromParent(true);
        wordGuide.reset();
    }
    // The full sentence takes over the place and scale of the one with the gap, in the moment the
    // flying word arrives and is removed.
    guideOther->setScale(guide->scaleX());
    guideOther->setPosition(guide->x(), guide->y());
    guideOther->setVisible(true);
    guideOther->setColor(brushCol());
    addChildAt(guideOther, getChildIndex(guide.get()));
    removeChild(guide);
    // From now on guide is the full sentence, and guideOther the one with the gap, which
    // outSeqB0() needs again.
    std::swap(guide, guideOther);
}

void Cloze::seqB1() {
    killSeqTweens();
    exitSprite();
    animateScale(stepTween(tw0, guide, 0.5, display::Transitions::EASE_IN_OUT), guide, 1)
        .animate(guide, &display::DisplayObject::x, &display::DisplayObject::setX, rnd(W() / 2))
        .animate(guide, &display::DisplayObject::y, &display::DisplayObject::setY, rnd(H() / 2))
        .setDelay(0.3)
        .onComplete(then(&Cloze::seqB2));
}

void Cloze::seqB2() {
    killSeqTweens();
    beginDragExercise(DRAG_PHASE_WORDS_TO_SENTENCE);
}

// ---------------------------------------------------------------------------------------------
// Completion and the way back to the menu

void Cloze::onWordsDraggedToSentence() {
    // Has to be read before the next line sets it. The completion is stored at once, so leaving
    // during the closing steps does not lose it.
    moduleCompletedForFirstTime = !module->complete();
    module->setComplete(true);
    killDragTweens();
    guide->setColor(brushCol());
    killSeqTweens();
    const auto& props = scaledDownSentenceProps;
    animateScale(stepTween(tw0, guide, 0.5, display::Transitions::EASE_OUT), guide, props.scale)
        .animate(guide, &display::DisplayObject::y, &display::DisplayObject::setY, props.y)
        .setDelay(0.1);
    AudioMan::ref().playSFX(module->key + "-sentence", assets.get(), 1);
    addSprite(then(&Cloze::outSeqB0));
}

void Cloze::outSeqB0() {
    killSeqTweens();
    killDragTweens();
    exitSprite();
    // The sentence with the gap comes back in place of the full one, and the kept word fills the
    // gap, so the sentence can drop away while the word stays. guideOther still has its place,
    // scale and colour from seqB0(), to which the full sentence has just returned.
    if (guideOther) {
        addChildAt(guideOther, std::max(0, getChildIndex(guide.get())));
        juggler().removeTweens(guide.get());
        guide->removeFromParent(true);
        guide = guideOther;
        guideOther.reset();
    }
    const double s = guide->scaleX();
    const Rect& rel = activeWordRelativeBounds;
    auto word = dragItems[std::size_t(activeWordIndex)];
    word->setScale(s);
    // Rounds the same sum as in seqB0(): the middle of the word, seen from the sentence's centre,
    // times its scale.
    word->setPosition(guide->x() + (rel.x + rel.width / 2) * s,
                      guide->y() + (rel.y + rel.height / 2) * s);
    word->setColor(brushCol());
    word->setRotation(0);
    word->setVisible(true);
    setChildIndex(word.get(), getChildIndex(guide.get()) + 1);
    stepTween(tw0, guide, 0.4, display::Transitions::EASE_IN_OUT)
        .animate(guide, &display::DisplayObject::y, &display::DisplayObject::setY,
                 H() + guide->height() + SCALED_DOWN_SENTENCE_GAP_Y * f())
        .setDelay(0.2)
        .onComplete(then(&Cloze::outSeqB1));
}

void Cloze::outSeqB1() {
    killSeqTweens();
    auto word = dragItems[std::size_t(activeWordIndex)];
    juggler().removeTweens(word.get());
    // At the size of the menu's word image.
    const double width1 = word->width() / std::abs(word->scaleX());
    MenuHandOver::flyToSlot(word, *module, menuCharBounds.width / width1);
    // The scene lets go of the flying word, so that dispose() does not stop its flight.
    dragItems[std::size_t(activeWordIndex)].reset();
    MenuHandOver::openMenu(
        MenuHandOver::menuPageAfterCompletion(*module, moduleCompletedForFirstTime));
}

void Cloze::goBack() {
    MenuHandOver::openMenu(MenuHandOver::menuPageOf(*module));
}

void Cloze::onBtn(display::Event& event) {
    // Only the two corner buttons are dealt with and stopped here; other triggered events go on
    // up.
    auto* from = dynamic_cast<display::DisplayObject*>(event.target());
    if (!from) return;
    if (from->name() == HOME_BTN) {
        event.stopPropagation();
        MenuHandOver::openHome(*module->activity());
    } else if (from->name() == BACK_BTN) {
        event.stopPropagation();
        goBack();
    }
}

void Cloze::listenForBackBtn(bool listen) {
    if (!listen) return stopBackKey();
    listenForBackKey<Cloze>([](Cloze& self) {
        self.goBack();
        return true;
    });
}

void Cloze::onWillExit(bool toModal) {
    Scene::onWillExit(toModal);
    removeEventListener(triggerListener_);
    triggerListener_ = 0;
    listenForBackBtn(false);
    // A letter still on stage is stopped where it is and clipped to the stage, so no part beyond
    // the edge is drawn during the change of scenes. It stays visible, as killSeqTweens() is
    // called without the flag.
    if (sprite) {
        juggler().removeTweens(sprite.get());
        stopClocked(spriteExitTw_);
        sprite->setClipRect(display::Rectangle{0, 0, W(), H()});
    }
    killSeqTweens();
    MenuHandOver::handOverToMenu(toModal, {getChildByName(HOME_BTN), getChildByName(BACK_BTN)});
}

void Cloze::dispose() {
    // Emptied first, so that a wait which still ends finds no step to start.
    spiteAnimCompleteCB = nullptr;
    listenForBackBtn(false);
    killDragTweens();
    killSeqTweens(true);
    // Must come before the lists are cleared, because stopping a piece's tweens reads its entries
    // in them.
    for (int i = 0; i < int(dragItems.size()); ++i)
        if (dragItems[std::size_t(i)]) killItemTweens(i);
    // The guides can also carry tweens outside the step slots, such as the colour fade after a
    // finished round, which killSeqTweens() does not reach.
    for (const auto& batch : {guide, guideOther, wordGuide})
        if (batch) juggler().removeTweens(batch.get());
    dragItems.clear(), dragItemShadows.clear(), dragProps.clear(), dragItemClones.clear();
    Scene::dispose();
}
