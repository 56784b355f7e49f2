/*
 * Spills a row of badges out of a chest, lets it be scrolled and draws it back in. goSpewTreasure
 * builds the row and starts a tween; spewStep moves the badges along an arc by their distance from
 * the chest, and spewEnd settles them and, if interaction is on, sets up scrolling. A release far
 * past the end runs exitBadges0, whose steps play the return until exitEnd drops the row. Both
 * runs share tw, the chest image and its natural x, and report the chest's moves through
 * followChest.
 */
#include "content/sprites/BadgeListManager.hpp"

#include "app/core/AssetMan.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Img.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/managers/BadgeMan.hpp"
#include "content/sprites/PageScroll.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/display/Tween.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using display::Transitions;

display::Juggler& frameClock() {
    return display::Juggler::main();
}

} // namespace

BadgeListManager::BadgeListManager(display::Sprite& host, AssetMan* assets,
                                   Callback updateUnlockedChestOnChestUpperMoved,
                                   Callback relockChestCB, double activityCardCenterY,
                                   bool interactionEnabled, Callback onSpewCompleteCB,
                                   std::optional<std::string> attainBadgeKeyIn)
    : attainBadgeKey(std::move(attainBadgeKeyIn)), p_(&host), hostAlive_(host.sharedPtr()),
      assets_(assets),
      updateUnlockedChestOnChestUpperMoved_(std::move(updateUnlockedChestOnChestUpperMoved)),
      relockChestCB_(std::move(relockChestCB)), activityCardCenterY_(activityCardCenterY),
      interactionEnabled_(interactionEnabled), onSpewCompleteCB_(std::move(onSpewCompleteCB)) {}

// The tween callbacks hold a bare this, so they must be off the clock before the object goes.
BadgeListManager::~BadgeListManager() {
    dispose();
}

// A stage 4.6 slots wide holds 4. The result is at least 1, as goSpewTreasure divides the stage
// width by it.
int BadgeListManager::slotCount(double stageW, double coordFactor) {
    return std::max(1, int(std::floor(stageW / (SLOT_W * coordFactor))));
}

// 20 badges with 5 on stage make 16 pages, the last showing badges 15 to 19. The inner max keeps
// clamp's upper bound from falling below 1 when there are no badges.
int BadgeListManager::pageCount(int totalBadges, int slotsOnStage) {
    // On a stage wider than about 4:1 every badge fits at once: one page, not none.
    return std::clamp(totalBadges - slotsOnStage + 1, 1, std::max(1, totalBadges));
}

double BadgeListManager::spewTime() const {
    return totalBadges / 20.0 * SPEW_TIME_PER_20;
}

// --- geometry ------------------------------------------------------------------------------

double BadgeListManager::middleLine() const {
    return MathsUtils::round(pageScrollBounds.y + pageScrollBounds.height / 2);
}

double BadgeListManager::chestTop() const {
    return badgeAnimStartRef->y() - badgeAnimStartRef->height() / 2;
}

double BadgeListManager::jumpTop() const {
    return chestTop() - BADGE_JUMP_HEIGHT_UI * Scaler::uiCoordSpaceFactor;
}

// Positive once the badge is to the right of the chest: a row at -300 with a badge at 500 puts it
// at 200, 50 past a chest at 150.
double BadgeListManager::distFromChest(const Img& badge) const {
    return pageScroll->x() + badge.x() - badgeAnimStartRef->x();
}

// d must not be negative. The badge rises from the chest's top (q = 0) to the top of the jump (q =
// 0.5), where the two curves meet, and reaches the middle line at q = 1. It grows faster than it
// travels: scale 0.75 at the peak and 1 from q = 2/3 on.
void BadgeListManager::placeOnArc(Img& badge, double d) const {
    const double reach = badgeJumpPoximityMag, L = middleLine();
    if (d >= reach) {
        badge.setScale(1);
        badge.setY(L);
        return;
    }
    const double q = d / reach, T = chestTop(), A = jumpTop();
    badge.setScale(std::min(1.0, 1.5 * q));
    badge.setY(q <= 0.5 ? T - Transitions::easeOut(2 * q) * (T - A)
                        : A - Transitions::easeInOut(2 * q - 1) * (A - L));
}

// --- pictures ------------------------------------------------------------------------------

void BadgeListManager::refreshProgress() {
    if (!pageScroll) return;
    auto& badgeMan = BadgeMan::ref();
    const int award =
        attainBadgeKey
            ? badgeMan.latestAttainedBadgeIndexForActivityAssociatedWithModule(*attainBadgeKey)
            : -1;
    const auto& txs = badgeMan.badgeTxs;
    badges.resize(txs.size());
    const double p = badgePageWidth;
    for (int j = 0; j < int(txs.size()); ++j) {
        // The badge being awarded is drawn as not yet earned, even if it is, until
        // showAttainState.
        const bool earned = j != award && badgeMan.isBadgeEarned(j);
        auto img =
            std::make_shared<Img>(earned ? txs[size_t(j)] : BadgeMan::offTxFromTx(txs[size_t(j)]),
                                  DispoHelper::AssetMans{assets_});
        img->setName(BadgeMan::TX_PREFIX + std::to_string(j));
        img->setPosition(p / 2 + j * p, middleLine());
        if (j == award) {
            attainBadgeMaxX = img->x() + p / 2;
            attainBadgeIndex = j;
        }
        if (auto old = pageScroll->getChildByName(img->name())) pageScroll->removeChild(old, true);
        pageScroll->addChild(img);
        badges[size_t(j)] = img;
    }
}

// --- spill ---------------------------------------------------------------------------------

void BadgeListManager::goSpewTreasure() {
    const double W = Scaler::stageW, H = Scaler::stageH, f = Scaler::defaultCoordSpaceFactor;
    const double top = MathsUtils::round(activityCardCenterY_ + BAND_TOP_BELOW * f);
    pageScrollBounds = {0, top, W, H - top};
    slots = slotCount(W, f);
    badgePageWidth = W / slots;
    dropRow();
    pageScroll = std::make_shared<PageScroll>();
    totalBadges = int(BadgeMan::ref().totalBadges());
    pages = pageCount(totalBadges, slots);
    refreshProgress();
    p_->addChild(pageScroll);

    stopTween();
    badgeJumpPoximityMag = W / 2;
    badgeAnimStartRef = p_->getChildByName<Img>(CHEST_UPPER_TX);
    if (!badgeAnimStartRef)
        throw std::runtime_error("BadgeListManager needs the image \"" + CHEST_UPPER_TX + "\"");
    // Read here as the place to return to, so the chest must be at home when the spill starts.
    badgeAnimNaturalX = badgeAnimStartRef->x();
    const double p = badgePageWidth;
    // Puts the middle of the last badge on the chest and the others to its left: with 20 badges, p
    // = 100 and the chest at 400, the row starts at -1550 and its last badge, at 1950 in the row,
    // lies at 400.
    pageScroll->setX(badgeAnimNaturalX - (totalBadges - 0.5) * p);
    for (const auto& badge : badges) {
        badge->setScale(0);
        badge->setY(chestTop());
        badge->setVisible(false);
    }
    // With a badge to award past the right edge, the row stops where that badge just fits: a right
    // edge of 1300 on a stage of 1000 gives -300.
    const double endX = attainBadgeKey && attainBadgeMaxX > W ? W - attainBadgeMaxX : 0;
    tw = frameClock().tween(pageScroll, spewTime(), Transitions::EASE_OUT);
    tw->animate(pageScroll, &display::DisplayObject::x, &display::DisplayObject::setX, endX)
        .onUpdate([this](double g) { spewStep(g); })
        .onComplete([this] { spewEnd(); });
}

void BadgeListManager::spewStep(double g) {
    // Goes from the right, as the last badge leaves the chest first; once one has not passed it,
    // those further left have not either.
    for (auto it = badges.rbegin(); it != badges.rend(); ++it) {
        const double d = distFromChest(**it);
        if (d <= 0) break;
        (*it)->setVisible(true);
        placeOnArc(**it, d);
    }
    if (g <= 0.8) return;
    // In the last fifth the chest slides away to the left, which lengthens the distances and so
    // carries the near badges further along the arc.
    const double e = Transitions::easeInOut((g - 0.8) / 0.2);
    badgeAnimStartRef->setX(badgeAnimNaturalX - e * (badgeJumpPoximityMag + badgePageWidth));
    followChest();
}

void BadgeListManager::spewEnd() {
    tw.reset();
    for (const auto& badge : badges) {
        badge->setScale(1);
        badge->setY(middleLine());
        badge->setVisible(true);
    }
    badgeAnimStartRef->setX(badgeAnimNaturalX - (badgeJumpPoximityMag + badgePageWidth));
    followChest();
    if (interactionEnabled_) setUpRow();
    // Called last and through a copy: the callback may dispose of this object, which empties the
    // member.
    if (auto cb = onSpewCompleteCB_) cb();
}

void BadgeListManager::setUpRow() {
    const double p = badgePageWidth;
    killBadgesBtn = std::make_shared<Img>(CLOSE_TX, DispoHelper::AssetMans{assets_});
    killBadgesBtn->setPosition(MathsUtils::round((totalBadges + 0.5) * p), middleLine());
    killBadgesBtn->setScale(0);
    const auto& b = pageScrollBounds;
    pageScroll->setup(
        p, pages, 0, b.y, b.y + b.height, {}, false, b.x, b.x + b.width,
        [this](double fi) { onRowFloatingIndex(fi); },
        [this](int page, display::TouchPhase phase, bool drag) { onRowPress(page, phase, drag); });
    rowSetUp_ = true;
    if (actionsEnabled) startListening();
    pageScroll->addChild(killBadgesBtn);
}

// --- close rule ----------------------------------------------------------------------------

void BadgeListManager::onRowFloatingIndex(double floatingIndex) {
    if (killBadgesBtn) killBadgesBtn->setScale(std::clamp(floatingIndex - (pages - 1), 0.0, 1.0));
}

void BadgeListManager::onRowPress(int, display::TouchPhase phase, bool) {
    if (phase != display::TouchPhase::Ended || !pageScroll) return;
    const double p = badgePageWidth;
    // The last badge's right edge must be more than one slot short of the stage's: with 20 badges,
    // p = 100 and a stage of 500, the row closes when let go left of -1600, a full slot beyond its
    // last page at -1500.
    if (pageScroll->x() + totalBadges * p < Scaler::stageW - p) exitBadges0();
}

// --- return --------------------------------------------------------------------------------

void BadgeListManager::exitBadges0() {
    if (!pageScroll) return;
    stopTween();
    stopListening();
    // The return takes over from the row's own settling.
    frameClock().removeTweens(pageScroll.get());
    const double p = badgePageWidth;
    const double target = badgeAnimNaturalX - (totalBadges - 0.5) * p;
    // The return keeps the spill's pace: with 20 badges of 100, a distance of 1700 takes 0.85 of
    // the spill's time.
    const double dur = spewTime() * std::abs(pageScroll->x() - target) / (totalBadges * p);
    tw = frameClock().tween(pageScroll, dur, Transitions::EASE_IN);
    tw->animate(pageScroll, &display::DisplayObject::x, &display::DisplayObject::setX, target)
        .onUpdate([this](double g) { exitStep(g); })
        .onComplete([this] { exitEnd(); });
}

void BadgeListManager::exitStep(double g) {
    if (killBadgesBtn) killBadgesBtn->setScale(1 - std::min(1.0, 2 * g));
    for (const auto& badge : badges) {
        const double d = distFromChest(*badge);
        // Distances grow along the row, so the badges after this one are still at rest.
        if (d > badgeJumpPoximityMag) break;
        badge->setVisible(d >= 0);
        if (d >= 0) placeOnArc(*badge, d);
    }
    const double back = (totalBadges - 0.5) * badgePageWidth;
    // Brings the chest back from the left within the first fifth; from then on it stands at its
    // natural x.
    const double e = g < 0.2 ? Transitions::easeOut(g / 0.2) : 1;
    badgeAnimStartRef->setX(badgeAnimNaturalX - (1 - e) * back);
    followChest();
}

void BadgeListManager::exitEnd() {
    tw.reset();
    badgeAnimStartRef->setX(badgeAnimNaturalX);
    followChest();
    dropRow();
    if (auto cb = relockChestCB_) cb();
}

void BadgeListManager::followChest() {
    if (auto cb = updateUnlockedChestOnChestUpperMoved_) cb();
}

// --- award mode ----------------------------------------------------------------------------

std::optional<Point> BadgeListManager::getAttainBadgePos() const {
    if (!attainBadgeKey || !pageScroll || attainBadgeIndex < 0 ||
        attainBadgeIndex >= int(badges.size()))
        return std::nullopt;
    const auto& img = badges[size_t(attainBadgeIndex)];
    return Point{pageScroll->x() + img->x(), pageScroll->y() + img->y()};
}

void BadgeListManager::showAttainState() {
    // Without the key the badge counts as an ordinary one. getAttainBadgePos gives nothing from
    // here on, so the position has to be read before.
    attainBadgeKey.reset();
    refreshProgress();
}

// --- actions and lifetime ------------------------------------------------------------------

void BadgeListManager::resumeActions() {
    actionsEnabled = true;
    // Before the row is set up just the flag is kept, and setUpRow starts the listening itself.
    if (interactionEnabled_ && pageScroll && rowSetUp_) startListening();
}

void BadgeListManager::cancelActions() {
    actionsEnabled = false;
    if (interactionEnabled_ && pageScroll) stopListening();
}

void BadgeListManager::startListening() {
    if (touchListener_ || hostAlive_.expired()) return;
    std::weak_ptr<PageScroll> row = pageScroll;
    touchListener_ =
        p_->on<display::TouchEvent>(display::TouchEvent::TOUCH, [row](display::TouchEvent& e) {
            if (auto r = row.lock()) r->onTouch(e);
        });
}

void BadgeListManager::stopListening() {
    if (touchListener_ && !hostAlive_.expired()) p_->removeEventListener(touchListener_);
    touchListener_ = 0;
}

void BadgeListManager::stopTween() {
    if (tw) frameClock().remove(tw);
    tw.reset();
}

void BadgeListManager::dropRow() {
    stopListening();
    rowSetUp_ = false;
    for (const auto& badge : badges)
        if (badge) badge->removeFromParent(true);
    badges.clear();
    killBadgesBtn.reset();
    if (!pageScroll) return;
    // The clock may still hold tweens of the row, which would otherwise go on moving it.
    frameClock().removeTweens(pageScroll.get());
    pageScroll->removeFromParent(true);
    pageScroll.reset();
}

// Can run twice, as when the destructor follows an explicit call: the pointers are tested or
// simply emptied again. The chest is left where it stands.
void BadgeListManager::dispose() {
    stopTween();
    cancelActions();
    dropRow();
    badgeAnimStartRef.reset();
    assets_ = nullptr;
    updateUnlockedChestOnChestUpperMoved_ = nullptr;
    relockChestCB_ = nullptr;
    onSpewCompleteCB_ = nullptr;
}
