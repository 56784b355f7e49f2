#pragma once
#include "app/utils/Point.hpp"
#include "platform/runtime/Singleton.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace display {
class Sprite;
} // namespace display
class AssetMan;
class Img;

class Activity;
class Module;
class LangMan;
class BadgeMan;
class AdMan;

// The fixed content of the app: five activities of 90 modules in catalogue order, which is
// also the order of the home cards and of the badge indices. Built once, after Scaler is set
// up, because the tracing modules check their stored drawings against the stage.
// Never destroyed in a run: the registered banners are display objects.
class AppMan : public runtime::Singleton<AppMan, true> {
public:
    static inline const std::string ACT_KEY_ALPHABET_TRACE_VOWELS = "cursive-vowel";
    static inline const std::string ACT_KEY_ALPHABET_TRACE_CONSONANTS = "cursive-consonant";
    static inline const std::string ACT_KEY_SHAPE_TRACE = "cursive-drawing";
    static inline const std::string ACT_KEY_COMBO_0 = "combo";
    static inline const std::string ACT_KEY_CLOZE_0 = "cloze";
    // Every local banner takes this share of the banner draw.
    static constexpr double LOCAL_AD_BANNER_RATE = 0.2;

    AppMan(const AppMan&) = delete;
    AppMan& operator=(const AppMan&) = delete;

    std::vector<std::shared_ptr<Activity>> activities;
    LangMan& langMan;
    BadgeMan& badgeMan;
    AdMan& adMan;

    // Null for a key that the catalogue lacks.
    std::shared_ptr<Activity> activityForKey(std::string_view activityKey) const;
    std::shared_ptr<Module> moduleForKey(std::string_view modKey) const;

    // The progress reset: every module store emptied; the language and sound stores stay.
    void clearPersistantData();

    // A pattern entry: a texture name (a new image from its layout record at every cell) or
    // an image stamped as it is, tint and all.
    using BgPatternEntry = std::variant<std::string, std::shared_ptr<Img>>;

    // Tiles the stage with the entries in turn, stamped into one mesh that goes under
    // everything in `parent`; `assets` is the scene's manager for names (null: the pool only).
    // A name without a layout record raises.
    void makeBgPattern(display::Sprite& parent, const std::vector<BgPatternEntry>& txNames,
                       AssetMan* assets, double gridSizePts, double posRandFactor,
                       double rotRandRangeDeg = 0, bool crop = false) const;
    void makeBgPattern(display::Sprite& parent, const BgPatternEntry& txName, AssetMan* assets,
                       double gridSizePts, double posRandFactor, double rotRandRangeDeg = 0,
                       bool crop = false) const;

    // Rotation range in degrees for a background pattern texture.
    static double rotRangeForBgPattern(std::string_view txName);
    // Centres of the background pattern's cells on the stage, row by row, left to right; cell
    // i takes pattern entry i modulo the number of entries.
    static std::vector<Point> bgPatternGrid(double gridSizePts, double posRandFactor);

private:
    friend class runtime::Singleton<AppMan, true>;
    AppMan();
    void registerLocalAds();
    void buildCatalogue();
};
