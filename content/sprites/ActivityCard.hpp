#pragma once
#include "app/utils/Point.hpp"

#include <cstdint>
#include <memory>

class Activity;
class AssetMan;
class Img;
namespace display {
class MeshBatch;
class Sprite;
} // namespace display

// One card of the home carousel: a shadow, the face (side, lines, page and the activity's
// icon stamped into one mesh) and a row of six progress stars. Its three layers go into the
// parent it is given, which owns them; the card keeps them in step as the carousel moves.
class ActivityCard {
public:
    static constexpr int TOTAL_PROGRESS_STARS = 6;
    static constexpr double INTER_PROGRESS_STAR_X = 62; // art points
    static constexpr bool PROGRESS_STARS_AT_BTM = true;
    static constexpr bool FADE_STARS = true;
    static constexpr double MIN_SCALE = 0.7;
    static constexpr std::uint32_t SHADOW_COL = 0x265D66;
    static constexpr double SHADOW_ALPHA = 0.5;
    static constexpr std::uint32_t PAGE_COL = 0xEDF9F9;
    static constexpr double SHADOW_RISE = 77; // art points at the smallest scale's end
    static constexpr double DOWN_SHIFT_Y = 3; // art points

    ActivityCard(display::Sprite& parent, Point center, int index, AssetMan* assets,
                 std::shared_ptr<Activity> activity);
    ActivityCard(const ActivityCard&) = delete;
    ActivityCard& operator=(const ActivityCard&) = delete;

    void onFloatingIndexChange(double floatingIndex);
    bool downState() const { return _downState; }
    void setDownState(bool down);
    void refreshProgress();
    void dispose();

    // Stars lit for a share of complete modules: any progress lights at least one.
    static int litStars(double progress);
    // The card's scale and its stars' alpha `offset` cards from the middle.
    static double scaleForOffset(double offset);
    static double starAlphaForScale(double scale);

    int index;
    Point center;
    std::shared_ptr<Activity> activity;
    std::shared_ptr<Img> shadow;
    std::shared_ptr<display::MeshBatch> main, stars;
    double naturalBgW = 0, naturalBgH = 0;
    std::shared_ptr<Img> star0, star1;
    // Stars lit by the last refresh.
    int litCount = 0;
    double _scale = -1;
    bool _downState = false;

private:
    void buildFace(display::Sprite& parent, AssetMan* assets);
    void buildStars(display::Sprite& parent, AssetMan* assets, const Img& bg);
    void applyScale(double s);
};
