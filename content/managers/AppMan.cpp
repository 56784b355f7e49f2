/*
 * Builds the app's catalogue of activities and modules from a table of constants, answers lookups
 * by key, and tiles scene backgrounds with a pattern. The constructor first hands the local
 * banners to the ad manager, then turns each table row into an Activity whose modules are created
 * and counted in row order. That counting sets the badge thresholds, which BadgeMan later reads
 * through the activities list. The background code is independent of the catalogue: it computes
 * cell centres from the stage size, stamps an image per cell into a single mesh and puts that mesh
 * at the bottom of the parent.
 */
#include "content/managers/AppMan.hpp"

#include "app/ads/AdMan.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/utils/RandomSource.hpp"
#include "content/Scenes.hpp"
#include "content/ads/BrimwellAd.hpp"
#include "content/ads/NumbrookAd.hpp"
#include "content/ads/PelmoraHindiAd.hpp"
#include "content/managers/BadgeMan.hpp"
#include "content/managers/LangMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/ClozeModule.hpp"
#include "content/models/CursiveActivity.hpp"
#include "content/models/CursiveModule.hpp"
#include "content/models/Module.hpp"
#include "content/models/PlotData.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/display/Sprite.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace {

// The kind picks the classes built for a row: Cursive gives a CursiveActivity with CursiveModules,
// Cloze a plain Activity with ClozeModules, Plain the two base classes.
enum class ModuleKind { Plain, Cursive, Cloze };

// One row of the catalogue; colours in the order of the Activity fields.
struct ActivityRecord {
    std::string key;
    std::string actType;
    Activity::SceneRef moduleScene;
    std::string psdPrefix;
    std::string txPrefix;
    // Menu order; the thresholds count positions in this list, not the numbers in the keys.
    std::vector<std::string> modKeys;
    ModuleKind kind;
    // Vowels and consonants share the psd prefix "cursive": 12 vowels at three a page fill pages 0
    // to 3, and the consonants start at 4.
    int menuPsdIndexOffest;
    // Counts of complete modules that earn a badge. Each must lie between 1 and the row's number
    // of modules, or buildCatalogue never registers it and the badges after it move down an index.
    std::vector<unsigned> thresholds;
    double strokeScaleFactor; // tracing activities only
    std::array<std::uint32_t, 8> colours;
};

// "c", 0, 9 -> c00 ... c09.
std::vector<std::string> keyRange(const char* prefix, int first, int last) {
    std::vector<std::string> keys;
    for (int i = first; i <= last; ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%s%02d", prefix, i);
        keys.emplace_back(buf);
    }
    return keys;
}

// Keeps the order and does not remove duplicates; the vowels get 10 + 2 = 12 keys, which their
// last threshold matches.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The letter module whose atlas, animation and sounds each word borrows.
const std::map<std::string, std::string, std::less<>>& clozeLetterKeys() {
    // Each key of the cloze row needs an entry here: makeModule reads it with at(), which throws
    // std::out_of_range and would abort the construction of AppMan.
    static const std::map<std::string, std::string, std::less<>> keys = {
        {"z03", "c01"}, {"z01", "c46"}, {"z02", "c11"}, {"z00", "c15"}, {"z04", "c18"},
        {"z05", "c20"}, {"z06", "c29"}, {"z07", "c32"}, {"z08", "c33"}, {"z09", "c34"},
        {"z10", "c36"}, {"z11", "c38"}, {"z12", "c41"}, {"z13", "c43"}, {"z14", "c45"}};
    return keys;
}

const std::vector<ActivityRecord>& catalogue() {
    using A = Activity;
    // Row order and threshold counts fix the badge indices: 5 + 7 + 4 + 3 + 4 = 23, the length of
    // BadgeMan::BADGE_ART_NUMBERS. Vowels hold indices 0 to 4, consonants 5 to 11, so a threshold
    // added here needs an art number at the matching place there.
    static const std::vector<ActivityRecord> records = {
        {AppMan::ACT_KEY_ALPHABET_TRACE_VOWELS,
         A::ACT_TYPE_CURSIVE_LETTERS,
         Scenes::SCENE_CURSIVE,
         "cursive",
         "cv",
         joined(keyRange("c", 0, 9), keyRange("c", 46, 47)),
         ModuleKind::Cursive,
         0,
         {1, 3, 6, 8, 12},
         1,
         {0x2BBED6, 0x259CB7, 0xFFFFFF, 0xEDEDED, 0xE2D240, 0xDD9E4A, 0xF27575, 0x000000}},
        {AppMan::ACT_KEY_ALPHABET_TRACE_CONSONANTS,
         A::ACT_TYPE_CURSIVE_LETTERS,
         Scenes::SCENE_CURSIVE,
         "cursive",
         "cv",
         keyRange("c", 10, 45),
         ModuleKind::Cursive,
         4,
         {1, 5, 12, 19, 26, 31, 36},
         1,
         {0xEF3F65, 0xFF5FAC, 0xF7EAC0, 0xE2D2A0, 0xE2D240, 0xDD9E4A, 0x0FDBD5, 0x000000}},
        {AppMan::ACT_KEY_SHAPE_TRACE,
         A::ACT_TYPE_CURSIVE_SHAPES,
         Scenes::SCENE_CURSIVE,
         "drawing",
         "cv",
         keyRange("d", 0, 17),
         ModuleKind::Cursive,
         0,
         {1, 5, 12, 18},
         0.8,
         {0x1069B7, 0x2F8DBE, 0xF7EAC0, 0xE2D2A0, 0xE2D240, 0xDD9E4A, 0xFBB82B, 0x000000}},
        {AppMan::ACT_KEY_COMBO_0,
         A::ACT_TYPE_COMBO,
         Scenes::SCENE_COMBO,
         "combo",
         "cb",
         keyRange("m", 0, 8),
         ModuleKind::Plain,
         0,
         {1, 5, 9},
         0,
         {0x00DBC8, 0x0BBDC8, 0xCEFF8C, 0x59F7BA, 0x000000, 0x000000, 0xF94B79, 0x000000}},
        {AppMan::ACT_KEY_CLOZE_0,
         A::ACT_TYPE_CLOZE,
         Scenes::SCENE_CLOZE,
         "cloze",
         "cz",
         joined({"z03", "z01", "z02", "z00"}, keyRange("z", 4, 14)),
         ModuleKind::Cloze,
         0,
         {1, 4, 10, 15},
         0,
         {0xFAAB22, 0xF68222, 0xF7ECBF, 0xE0D4A3, 0x36B2AF, 0x0A7774, 0x068E8E, 0x67BABA}},
    };
    return records;
}

// Leaves the modules and thresholds empty, because modules are constructed with a pointer to their
// activity and so come afterwards in buildCatalogue.
std::shared_ptr<Activity> makeActivity(const ActivityRecord& r) {
    std::shared_ptr<Activity> act;
    if (r.kind == ModuleKind::Cursive) {
        auto cursive = std::make_shared<CursiveActivity>(r.key, r.actType);
        // Set while the pointer still has the derived type; the 0 in the combo and cloze rows is
        // not read.
        cursive->strokeScaleFactor = r.strokeScaleFactor;
        act = cursive;
    } else {
        act = std::make_shared<Activity>(r.key, r.actType);
    }
    act->menuScene = Scenes::SCENE_CURSIVE_MENU;
    act->moduleScene = r.moduleScene;
    act->psdPrefix = r.psdPrefix;
    act->txPrefix = r.txPrefix;
    act->menuPsdIndexOffest = r.menuPsdIndexOffest;
    // Colours are matched by position alone, so the compiler cannot catch two that are swapped in
    // a row.
    const auto& c = r.colours;
    act->bgCol = c[0], act->bgPattternCol = c[1], act->cursiveGuideCol = c[2];
    act->cursiveGuideDullCol = c[3], act->cursiveDotCol = c[4], act->cursiveDotShadowCol = c[5];
    act->cursiveBrushCol = c[6], act->cursiveBrushColLight = c[7];
    return act;
}

std::shared_ptr<Module> makeModule(const ActivityRecord& r, const std::string& modKey,
                                   const std::shared_ptr<Activity>& act) {
    switch (r.kind) {
    case ModuleKind::Cursive:
        return std::make_shared<CursiveModule>(modKey, act);
    case ModuleKind::Cloze:
        return std::make_shared<ClozeModule>(modKey, act, false, clozeLetterKeys().at(modKey));
    default:
        return std::make_shared<Module>(modKey, act);
    }
}

double random01() {
    return RandomSource::shared().next();
}

// A cell's image: the entry itself, or a new one built from the name's layout record, its
// registration point where the record puts it.
std::shared_ptr<Img> patternImage(const AppMan::BgPatternEntry& entry, AssetMan* assets) {
    // The same object comes back for each of its cells, so an image passed in ends up with the
    // position of its last cell.
    if (const auto* img = std::get_if<std::shared_ptr<Img>>(&entry)) return *img;
    return std::make_shared<Img>(std::get<std::string>(entry), DispoHelper::AssetMans{assets});
}

} // namespace

// BadgeMan calls AppMan::ref() in its queries but not in its constructor, so binding it here does
// not re-enter this constructor.
AppMan::AppMan() : langMan(LangMan::ref()), badgeMan(BadgeMan::ref()), adMan(AdMan::ref()) {
    registerLocalAds();
    buildCatalogue();
}

void AppMan::registerLocalAds() {
    const LocalAd::Rates rates = {{AdMan::AD_TYPE_BANNER, LOCAL_AD_BANNER_RATE}};
    adMan.registerLocalAd(std::make_shared<BrimwellAd>(rates));
    adMan.registerLocalAd(std::make_shared<NumbrookAd>(rates));
    adMan.registerLocalAd(std::make_shared<PelmoraHindiAd>(rates));
}

void AppMan::buildCatalogue() {
    // Stored drawings must read back as drawings before the first module store is opened.
    PlotData::registerStoredClass();
    for (const ActivityRecord& r : catalogue()) {
        auto act = makeActivity(r);
        for (const std::string& modKey : r.modKeys) {
            act->modules.push_back(makeModule(r, modKey, act));
            const auto& t = r.thresholds;
            // The module has to be pushed before this test, since registerBadgeCount takes the
            // current module count as the threshold. For the vowels it fires at 1, 3, 6, 8 and 12,
            // so thresholds end up ascending however the row lists them.
            if (std::find(t.begin(), t.end(), unsigned(act->modules.size())) != t.end())
                act->registerBadgeCount();
        }
        act->indexModules();
        activities.push_back(act);
    }
}

std::shared_ptr<Activity> AppMan::activityForKey(std::string_view activityKey) const {
    for (const auto& act : activities)
        if (act->key == activityKey) return act;
    return nullptr;
}

// The rows share no module key (the c numbers are split between vowels and consonants), so the
// first match is the only one.
std::shared_ptr<Module> AppMan::moduleForKey(std::string_view modKey) const {
    for (const auto& act : activities)
        if (auto m = act->getModuleByKey(modKey)) return m;
    return nullptr;
}

// BadgeMan needs no reset of its own, as it derives badges from the completion counts at each
// query.
void AppMan::clearPersistantData() {
    for (const auto& act : activities)
        for (const auto& m : act->modules)
            m->clearPersistantData();
}

void AppMan::makeBgPattern(display::Sprite& parent, const BgPatternEntry& txName, AssetMan* assets,
                           double gridSizePts, double posRandFactor, double rotRandRangeDeg,
                           bool crop) const {
    // The explicit vector type selects the list overload; this one would otherwise call itself.
    makeBgPattern(parent, std::vector<BgPatternEntry>{txName}, assets, gridSizePts, posRandFactor,
                  rotRandRangeDeg, crop);
}

void AppMan::makeBgPattern(display::Sprite& parent, const std::vector<BgPatternEntry>& txNames,
                           AssetMan* assets, double gridSizePts, double posRandFactor,
                           double rotRandRangeDeg, bool crop) const {
    // An empty list would make the modulo below divide by zero.
    if (txNames.empty()) throw std::invalid_argument("AppMan.makeBgPattern: no pattern");
    auto mesh = std::make_shared<display::MeshBatch>();
    const auto cells = bgPatternGrid(gridSizePts, posRandFactor);
    for (size_t i = 0; i < cells.size(); ++i) {
        // Entries follow the running cell number, not the column: with 11 columns and two entries,
        // the second row starts at cell 11 and so with entry 1, which gives a checkerboard.
        auto img = patternImage(txNames[i % txNames.size()], assets);
        // Position and rotation must be set before addMesh stamps the image.
        img->setPosition(cells[i].x, cells[i].y);
        // The range is centred on zero: 180 turns a cell by up to 90 degrees either way. At 0 an
        // image passed in keeps its own rotation.
        if (rotRandRangeDeg > 0)
            img->setRotation((random01() - 0.5) * rotRandRangeDeg * std::numbers::pi / 180);
        mesh->addMesh(*img);
    }
    // Cells at the rim can reach past the stage; the clip cuts them at its edges.
    if (crop) mesh->setClipRect(display::Rectangle{0, 0, Scaler::stageW, Scaler::stageH});
    parent.addChildAt(mesh, 0);
}

double AppMan::rotRangeForBgPattern(std::string_view txName) {
    return txName == "common-bg-pattern-0" ? 180 : 0;
}

std::vector<Point> AppMan::bgPatternGrid(double gridSizePts, double posRandFactor) {
    const double g = gridSizePts * Scaler::defaultCoordSpaceFactor;
    // One more than the whole cells that fit: a width of 1024 with g = 100 gives floor(11.24) = 11
    // columns. The grid size must be above zero, as it is the divisor.
    const int cols = int(std::floor((Scaler::stageW + g) / g));
    const int rows = int(std::floor((Scaler::stageH + g) / g));
    // Centres the grid: in that example the first column is at 512 - 5 * 100 = 12 and the last at
    // 1012.
    const double firstX = Scaler::stageW / 2 - (cols - 1) / 2.0 * g;
    const double firstY = Scaler::stageH / 2 - (rows - 1) / 2.0 * g;
    // For draws from 0 to 1 the shift stays within half of g * posRandFactor: at g = 100 and a
    // factor of 0.2, up to 10 either way.
    auto jitter = [&] { return random01() * g * posRandFactor - g * posRandFactor / 2; };
    std::vector<Point> cells;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Even rows move left and odd rows right by a quarter cell, so at g = 100 neighbouring
            // rows are offset by 50; the next line staggers columns vertically by an eighth.
            double x = firstX + c * g + jitter() + (r % 2 == 0 ? -g / 4 : g / 4);
            double y = firstY + r * g + jitter() + (c % 2 == 0 ? -g / 8 : g / 8);
            cells.push_back({x, y});
        }
    }
    return cells;
}
