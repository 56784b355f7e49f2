#pragma once
#include "platform/runtime/Singleton.hpp"
#include <array>
#include <string>
#include <string_view>
#include <vector>

class Activity;

// Badges follow from completion counts and are never stored: an activity holds a badge while
// it has as many complete modules as the badge's threshold. Badge indices run across the
// activities in catalogue order; each badge shows a fixed artwork.
class BadgeMan : public runtime::Singleton<BadgeMan> {
public:
    static inline const std::string BADGES_PSD = "badges.psd";
    static inline const std::string TX_PREFIX = "badge-";
    static inline const std::string TX_EARNED_SUFFIX = "-1";
    static inline const std::string TX_NOT_EARNED_SUFFIX = "-0";
    // Art number of each badge index; the same on every device and in every run.
    static constexpr std::array<int, 23> BADGE_ART_NUMBERS = {
        13, 3, 9, 21, 5, 6, 16, 17, 0, 22, 8, 12, 11, 1, 7, 10, 20, 4, 15, 14, 2, 19, 18};

    BadgeMan(const BadgeMan&) = delete;
    BadgeMan& operator=(const BadgeMan&) = delete;

    // Earned artwork names in badge-index order; empty until the global load.
    std::vector<std::string> badgeTxs;
    unsigned totalBadges() const { return unsigned(badgeTxs.size()); }

    // Orders the earned artworks of the layer list of "badges.psd" in the layout tables, once
    // the global pool has loaded; raises when the tables have no such list.
    void onCoreAssetsLoaded();
    // Keeps the earned artworks among the names and puts them in badge-index order; raises
    // when one of them is missing.
    void orderBadgeTxs(const std::vector<std::string>& psdTextureNames);

    bool isBadgeEarned(int badgeIndex) const;
    // A key that the catalogue lacks raises.
    int latestAttainedBadgeIndexForActivityAssociatedWithModule(std::string_view modKey) const;
    bool didModuleCompletionTriggerNewBadgeAttainment(std::string_view modKey) const;

    // The number between the first and second hyphen; -1 when there is none.
    static int indexFromTx(std::string_view tx);
    static std::string offTxFromTx(std::string_view tx);

private:
    friend class runtime::Singleton<BadgeMan>;
    BadgeMan() = default;
    static const Activity& activityOfModule(std::string_view modKey);
    static int firstBadgeIndexOf(const Activity& activity);
};
