/*
 * Works out which badges are earned by comparing an activity's count of complete modules with its
 * thresholds, and translates between badges and picture names. The picture list is filled by
 * onCoreAssetsLoaded; the earned queries do not use it but walk AppMan's activities, adding up
 * badge totals to link a global index to one activity's threshold.
 */
#include "content/managers/BadgeMan.hpp"

#include "app/display/DispoHelper.hpp"
#include "content/managers/AppMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>

void BadgeMan::onCoreAssetsLoaded() {
    auto psd = DispoHelper::psdInfo(BADGES_PSD);
    if (!psd)
        throw std::runtime_error("BadgeMan: the layout tables list no \"" + BADGES_PSD + "\"");
    orderBadgeTxs(psd->textureNames);
}

void BadgeMan::orderBadgeTxs(const std::vector<std::string>& psdTextureNames) {
    // Each slot names its own earned artwork, so the listed order does not matter and the
    // other layers (the not-earned pictures, titles) are passed over.
    const auto& names = psdTextureNames;
    std::vector<std::string> ordered;
    // Badge index 0 has art number 13, so the first name sought is "badge-13-1".
    for (int art : BADGE_ART_NUMBERS) {
        std::string tx = TX_PREFIX + std::to_string(art) + TX_EARNED_SUFFIX;
        if (std::find(names.begin(), names.end(), tx) == names.end())
            throw std::runtime_error("BadgeMan: \"" + BADGES_PSD + "\" lists no \"" + tx + "\"");
        ordered.push_back(tx);
    }
    // Assigned last, so a missing picture raises with the previous list intact.
    badgeTxs = std::move(ordered);
}

bool BadgeMan::isBadgeEarned(int badgeIndex) const {
    if (badgeIndex < 0) return false;
    unsigned first = 0;
    for (const auto& act : AppMan::ref().activities) {
        // Index 6 lies past the five vowel badges, so first is 5 and the second consonant
        // threshold decides: 5 complete modules.
        unsigned n = act->totalBadges();
        if (unsigned(badgeIndex) < first + n)
            return act->totalModsComplete() >= act->badgeAttainCounts[badgeIndex - first];
        first += n;
    }
    return false;
}

const Activity& BadgeMan::activityOfModule(std::string_view modKey) {
    auto module = AppMan::ref().moduleForKey(modKey);
    auto activity = module ? module->activity() : nullptr;
    if (!activity)
        throw std::invalid_argument("BadgeMan: no module \"" + std::string(modKey) + "\"");
    // The reference stays valid after the local pointers go, because AppMan's list keeps the
    // activity alive.
    return *activity;
}

int BadgeMan::firstBadgeIndexOf(const Activity& activity) {
    int first = 0;
    for (const auto& act : AppMan::ref().activities) {
        if (act.get() == &activity) break;
        first += int(act->totalBadges());
    }
    return first;
}

int BadgeMan::latestAttainedBadgeIndexForActivityAssociatedWithModule(
    std::string_view modKey) const {
    const Activity& act = activityOfModule(modKey);
    const unsigned done = act.totalModsComplete();
    // Thresholds ascend, so searching from the end finds the highest one reached: 7 complete
    // vowels miss 8 but pass 6, which is position 2.
    for (int pos = int(act.badgeAttainCounts.size()) - 1; pos >= 0; --pos)
        if (done >= act.badgeAttainCounts[pos]) return firstBadgeIndexOf(act) + pos;
    return -1;
}

bool BadgeMan::didModuleCompletionTriggerNewBadgeAttainment(std::string_view modKey) const {
    const Activity& act = activityOfModule(modKey);
    const unsigned done = act.totalModsComplete();
    const auto& counts = act.badgeAttainCounts;
    // Only an exact match counts, so ask right after the completion is recorded: 6 complete vowels
    // give true, 7 give false.
    return std::find(counts.begin(), counts.end(), done) != counts.end();
}

// Yields the art number, not the badge index: "badge-13-1" gives 13, the artwork of index 0.
int BadgeMan::indexFromTx(std::string_view tx) {
    auto first = tx.find('-');
    if (first == std::string_view::npos) return -1;
    auto second = tx.find('-', first + 1);
    auto digits = tx.substr(first + 1, second == std::string_view::npos ? std::string_view::npos
                                                                        : second - first - 1);
    int art = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), art);
    if (ec != std::errc() || end != digits.data() + digits.size()) return -1;
    return art;
}

// The name must carry a readable number; "badge-13-1" becomes "badge-13-0".
std::string BadgeMan::offTxFromTx(std::string_view tx) {
    return TX_PREFIX + std::to_string(indexFromTx(tx)) + TX_NOT_EARNED_SUFFIX;
}
