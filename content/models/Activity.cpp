/*
 * Answers questions about an ordered module list: how much is complete, what comes next, and where
 * a module sits in the menu. Progress and paging are worked out from the list at each call, so
 * they follow changes at once. Lookups by key use a map built at the first lookup; after a later
 * change to the list, indexModules has to run again.
 */
#include "content/models/Activity.hpp"

#include "content/models/Module.hpp"

#include <algorithm>

Activity::Activity(std::string key, std::string actType)
    : key(std::move(key)), actType(std::move(actType)) {}

Activity::~Activity() = default;

double Activity::progress() const {
    if (modules.empty()) return 0;
    return std::clamp(double(totalModsComplete()) / double(modules.size()), 0.0, 1.0);
}

std::shared_ptr<Module> Activity::nextIncompleteModule() const {
    for (const auto& m : modules)
        if (!m->complete()) return m;
    return nullptr;
}

unsigned Activity::totalModsComplete() const {
    return unsigned(
        std::count_if(modules.begin(), modules.end(), [](const auto& m) { return m->complete(); }));
}

void Activity::registerBadgeCount() {
    // Call it after adding the modules that the badge covers: 3 modules, a call, 5 more and
    // another call give the thresholds 3 and 8.
    badgeAttainCounts.push_back(unsigned(modules.size()));
}

unsigned Activity::totalBadges() const {
    return unsigned(badgeAttainCounts.size());
}

// With 3 modules per page and a break after the second of five, the places are (0,0), (0,1),
// (1,0), (1,1), (1,2). A break after the last module adds no page, since the place it opens is not
// pushed.
std::vector<Activity::Place> Activity::places() const {
    std::vector<Place> out;
    Place place{0, 0};
    for (const auto& m : modules) {
        out.push_back(place);
        ++place.pos;
        if (unsigned(place.pos) >= modsPerMenuPage || m->menuPageBreakAfter)
            place = {place.page + 1, 0};
    }
    return out;
}

Activity::Place Activity::placeOfIndex(int index) const {
    // The -1 of a failed lookup comes through here and turns into page -1 and position -1, so the
    // callers need no check of their own.
    if (index < 0 || index >= int(modules.size())) return {};
    return places()[size_t(index)];
}

int Activity::menuPageCount() const {
    return modules.empty() ? 0 : places().back().page + 1;
}

int Activity::indexOfModule(const Module& module) const {
    for (int i = 0; i < int(modules.size()); ++i)
        if (modules[i].get() == &module) return i;
    return -1;
}

int Activity::menuPageIndexForModule(const Module& module) const {
    return placeOfIndex(indexOfModule(module)).page;
}

int Activity::menuPageIndexForModule(std::string_view modKey) const {
    return placeOfIndex(getModuleIndexByKey(modKey)).page;
}

int Activity::menuPagePosIndexForModule(const Module& module) const {
    return placeOfIndex(indexOfModule(module)).pos;
}

int Activity::menuPagePosIndexForModule(std::string_view modKey) const {
    return placeOfIndex(getModuleIndexByKey(modKey)).pos;
}

std::vector<std::shared_ptr<Module>> Activity::getModulesForMenuPageIndex(int pageIndex) const {
    std::vector<std::shared_ptr<Module>> page;
    auto all = places();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].page == pageIndex) page.push_back(modules[i]);
    return page;
}

void Activity::indexModules() const {
    indexByKey_.clear();
    for (int i = 0; i < int(modules.size()); ++i)
        indexByKey_.try_emplace(modules[i]->key, i);
    indexed_ = true;
}

std::shared_ptr<Module> Activity::getModuleByKey(std::string_view key) const {
    int i = getModuleIndexByKey(key);
    return i < 0 ? nullptr : modules[i];
}

int Activity::getModuleIndexByKey(std::string_view key) const {
    if (!indexed_) indexModules();
    auto it = indexByKey_.find(key);
    if (it == indexByKey_.end() || it->second >= int(modules.size())) return -1;
    return it->second;
}
