#pragma once
#include "platform/display/Sprite.hpp"
#include "platform/display/Touch.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace display {
class TouchEvent;
class Tween;
} // namespace display

// A horizontal strip of equal-width pages dragged with one finger. It follows the finger,
// resists being pulled past its ends, and settles on a page when released. Page content is
// added as children in the strip's own coordinates.
class PageScroll : public display::Sprite {
public:
    static constexpr double SETTLE_TIME = 0.4;
    static constexpr double RUBBER_BAND_FACTOR = 0.3;
    // Art points; multiplied by the default coordinate factor.
    static constexpr double DRAG_DIST_THRESHOLD = 10;

    using IndexCallback = std::function<void(int index)>;
    using FloatingIndexCallback = std::function<void(double floatingIndex)>;
    using PressStateCallback =
        std::function<void(int pageUnderFinger, display::TouchPhase phase, bool dragDetected)>;
    using DragBeginCallback = std::function<void()>;

    PageScroll() = default;

    // Once, after the strip has a parent on the stage. The interactive x range defaults to the
    // stage's width.
    void setup(double pageW, int totalPages, int startIndex, double minInteractiveParentY,
               double maxInteractiveParentY, IndexCallback onSelectedIndexChange = {},
               bool attemptOptimisation = true,
               std::optional<double> minInteractiveParentX = std::nullopt,
               std::optional<double> maxInteractiveParentX = std::nullopt,
               FloatingIndexCallback onFloatingIndexChange = {},
               PressStateCallback onPressStateChange = {}, DragBeginCallback onDragBegin = {});

    // The owner registers this on its scene while the scene is in front.
    void onTouch(const display::TouchEvent& event);

    int selectedIndex() const { return selectedIndex_; }
    // Clamps, then animates to the page; the animation and the callback happen even when the
    // strip already rests there.
    void setSelectedIndex(int index);

    double zeroX() const { return zeroX_; }
    double pageW() const { return pageW_; }
    bool inDrag() const { return inDrag_; }
    bool dragDetected() const { return dragDetected_; }
    bool attemptOptimisation() const { return attemptOptimisation_; }

    double floatingIndex() const;
    // May lie outside the pages while the strip is pulled past an end.
    int nearestPage() const;
    // -1 left of the first page; not limited on the right.
    int pageUnderFinger(double parentX) const;

    void dispose() override;

    int totalPages = 0;
    bool settleInDragDirMode = false;

private:
    // The pages from which a child can be seen: a run, as the strip moves in a line; none
    // when first > last. The weak link tells a recycled address from the child itself.
    struct Visibility {
        std::weak_ptr<display::DisplayObject> child;
        int first = 0;
        int last = -1;
    };

    void press(double parentX, double parentY);
    void move(double parentX);
    void release(double parentX);
    // The page to settle on after a release; none leaves the strip where the finger left it.
    std::optional<int> settleTarget(double parentX) const;
    bool insideInteractiveRect(double parentX, double parentY) const;
    void animateToSelected();
    void onSettled();
    void stopSettle();
    void reportFloatingIndex() const;

    void buildCulling();
    void applyCulling(int page);
    void revealPages(int from, int to);
    const Visibility* visibilityOf(const display::DisplayObject* child) const;

    double zeroX_ = 0;
    double pageW_ = 0;
    int selectedIndex_ = 0;
    double minInteractiveParentX_ = 0, maxInteractiveParentX_ = 0;
    double minInteractiveParentY_ = 0, maxInteractiveParentY_ = 0;
    bool attemptOptimisation_ = true;

    IndexCallback onSelectedIndexChange_;
    FloatingIndexCallback onFloatingIndexChange_;
    PressStateCallback onPressStateChange_;
    DragBeginCallback onDragBegin_;

    bool inDrag_ = false;
    bool dragDetected_ = false;
    double dragStartX_ = 0;
    double dragStartTouchX_ = 0;
    int startingSelIndex_ = 0;

    std::shared_ptr<display::Tween> settleTween_;
    std::unordered_map<const display::DisplayObject*, Visibility> culling_;
};
