#pragma once
#include "content/Scenes.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class Module;

// One activity of the catalogue: its modules in menu order, how the menu pages them, its art
// prefixes, colours and badge thresholds. The catalogue fills the fields after construction.
class Activity {
public:
    static inline const std::string ACT_TYPE_CURSIVE_LETTERS = "cursive-letters";
    static inline const std::string ACT_TYPE_CURSIVE_SHAPES = "cursive-shapes";
    static inline const std::string ACT_TYPE_COMBO = "combo";
    static inline const std::string ACT_TYPE_CLOZE = "cloze";

    // Whatever the scene registry names a scene class with.
    using SceneRef = std::remove_cvref_t<decltype(Scenes::SCENE_CURSIVE)>;

    Activity(std::string key, std::string actType);
    virtual ~Activity();
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

    std::string key;
    std::string actType;
    std::vector<std::shared_ptr<Module>> modules;
    SceneRef menuScene;
    SceneRef moduleScene;
    unsigned modsPerMenuPage = 3;
    std::string psdPrefix;
    std::string txPrefix;
    int menuPsdIndexOffest = 0;
    std::vector<unsigned> badgeAttainCounts;
    std::uint32_t bgCol = 0;
    std::uint32_t bgPattternCol = 0;
    std::uint32_t cursiveGuideCol = 0;
    std::uint32_t cursiveGuideDullCol = 0;
    std::uint32_t cursiveDotCol = 0;
    std::uint32_t cursiveDotShadowCol = 0;
    std::uint32_t cursiveBrushCol = 0;
    std::uint32_t cursiveBrushColLight = 0;

    // Complete modules over all modules, 0 to 1; 0 without modules.
    double progress() const;
    std::shared_ptr<Module> nextIncompleteModule() const;
    unsigned totalModsComplete() const;

    // The module count as it stands becomes the next badge threshold.
    void registerBadgeCount();
    unsigned totalBadges() const;

    // Paging: a page closes after modsPerMenuPage modules or after a page-break module.
    int menuPageCount() const;
    // -1 for a module the activity does not hold.
    int menuPageIndexForModule(const Module& module) const;
    int menuPageIndexForModule(std::string_view modKey) const;
    int menuPagePosIndexForModule(const Module& module) const;
    int menuPagePosIndexForModule(std::string_view modKey) const;
    // Empty for a page that does not exist.
    std::vector<std::shared_ptr<Module>> getModulesForMenuPageIndex(int pageIndex) const;

    // Lookups by key; the getters build them when they are missing.
    void indexModules() const;
    std::shared_ptr<Module> getModuleByKey(std::string_view key) const;
    int getModuleIndexByKey(std::string_view key) const;

private:
    struct Place {
        int page = -1;
        int pos = -1;
    };
    // Page and column of every module, walking the modules in order.
    std::vector<Place> places() const;
    Place placeOfIndex(int index) const;
    int indexOfModule(const Module& module) const;

    mutable std::map<std::string, int, std::less<>> indexByKey_;
    mutable bool indexed_ = false;
};
