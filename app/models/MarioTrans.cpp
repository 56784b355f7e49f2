/*
 * Runs a scene change as a circle shrinking on a fixed point. prepNextScene hides one of the
 * scenes, then perform puts a disc or a holed plane on the root canvas and returns a tween that
 * takes marioCircleRad to 0. The navigator's progress reports drive the redraws, and the report
 * that reaches 1 removes the shape and the listener. The two shape pointers also serve as state:
 * both are null unless the iris is up.
 */
#include "app/models/MarioTrans.hpp"

#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/core/Scene.hpp"
#include "app/display/IrisPlane.hpp"
#include "app/models/SceneLoadInfo.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/Canvas.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/display/Tween.hpp"

#include <algorithm>

namespace {

Point stageCenter() {
    return {MathsUtils::round(Scaler::stageW / 2), MathsUtils::round(Scaler::stageH / 2)};
}

} // namespace

MarioTrans::MarioTrans(unsigned marioTransType, std::optional<Point> center, std::uint32_t col)
    : SceneTrans(TRANS_CUSTOM), marioTransType(marioTransType),
      center(center.value_or(stageCenter())), col(col) {
    animBgCol = false;
    jumpToEndCol = marioTransType == MARIO_TRANS_SPOT;
}

MarioTrans::~MarioTrans() = default;

// The farthest corner decides, so a circle of this radius reaches the whole stage even from an
// off-centre point: on a 600 by 800 stage the centre (300, 400) gives 500, and a corner gives
// 1000.
double MarioTrans::coveringRadius(const Point& c) {
    const double w = Scaler::stageW, h = Scaler::stageH;
    double r = 0;
    const Point corners[] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    for (const Point& corner : corners)
        r = std::max(r, MathsUtils::distanceBetweenPoints(c.x, c.y, corner.x, corner.y));
    return r;
}

void MarioTrans::prepNextScene(SceneLoadInfo& next, SceneLoadInfo* current) {
    if (marioTransType == MARIO_TRANS_TUNNEL)
        next.scene->setAlpha(0); // the navigator shows it at the end
    else if (current)
        current->scene->setAlpha(0);
}

std::shared_ptr<display::Tween> MarioTrans::perform(SceneLoadInfo&,
                                                    const std::shared_ptr<display::Sprite>&) {
    marioCircleRad = coveringRadius(center);
    std::shared_ptr<display::DisplayObject> shown;
    if (marioTransType == MARIO_TRANS_TUNNEL) {
        shown = planeImage_ = std::make_shared<IrisPlane>(Scaler::stageW, Scaler::stageH, col);
    } else {
        shown = circle_ = std::make_shared<display::Canvas>();
        circle_->setTouchable(false);
    }
    if (auto root = Navi::ref().rootCanvas()) root->addChild(shown);
    // Draws the full-size circle at once, so the shape is complete before the first progress
    // report.
    onMarioTransUpdate(0);
    // Held weakly, so the listener does not keep the transition alive; a report that comes after
    // its end is ignored.
    std::weak_ptr<SceneTrans> weak = weak_from_this();
    progressListener_ = Navi::ref().addTransitionProgressListener([weak](double perc) {
        if (auto self = std::static_pointer_cast<MarioTrans>(weak.lock()))
            self->onMarioTransUpdate(perc);
    });
    // shared_from_this throws unless a shared_ptr already owns this object, so a transition must
    // not be performed from the stack.
    auto self = std::static_pointer_cast<MarioTrans>(shared_from_this());
    auto tween = std::make_shared<display::Tween>(self, AppTheme::SCENE_TRANSITION_DURATION_PAN,
                                                  display::Transitions::EASE_IN);
    // The tween writes through this plain address, so the transition has to outlive it.
    tween->animate(&marioCircleRad, 0);
    return tween;
}

std::shared_ptr<display::DisplayObject> MarioTrans::irisObject() const {
    if (planeImage_) return planeImage_;
    return circle_;
}

// perc only decides when to finish; the size drawn comes from marioCircleRad. Calls before perform
// or after release do nothing.
void MarioTrans::onMarioTransUpdate(double perc) {
    if (!circle_ && !planeImage_) return;
    draw();
    if (perc >= 1) release();
}

void MarioTrans::draw() {
    if (planeImage_) {
        planeImage_->setHole(center.x, center.y, marioCircleRad);
        return;
    }
    circle_->clear();
    circle_->beginFill(col, 1);
    circle_->drawCircle(center.x, center.y, marioCircleRad);
    circle_->endFill();
}

void MarioTrans::release() {
    if (circle_) {
        circle_->clear();
        circle_->removeFromParent(true);
        circle_.reset();
    }
    if (planeImage_) {
        planeImage_->removeFromParent(true);
        planeImage_.reset();
    }
    Navi::ref().removeTransitionProgressListener(progressListener_);
    progressListener_ = 0;
}

std::shared_ptr<SceneTrans> MarioTrans::duplicate() const {
    // The centre is passed on as already resolved, so a copy keeps it even if the stage size has
    // changed since.
    return std::make_shared<MarioTrans>(marioTransType, center, col);
}
