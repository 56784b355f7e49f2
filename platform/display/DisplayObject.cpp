/*
 * Keeps the pose, look and tree links of a display object and derives its matrices, bounds and hit
 * tests from them. Pose setters only mark the local matrix stale; it is rebuilt when next asked
 * for, and global matrices are composed on demand by walking up the parents. Visible changes climb
 * to the root and mark the stage, if there is one. Events climb the same links, and disposal is
 * announced to a process-wide list of observers.
 */
#include "platform/display/DisplayObject.hpp"

#include "platform/display/FragmentFilter.hpp"
#include "platform/display/Renderer.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace display {
namespace {

struct DisposeObservers {
    ListenerId next = 0;
    std::vector<std::pair<ListenerId, std::function<void(const void*)>>> list;
};

// Never destroyed: objects may still be released while statics are torn down.
DisposeObservers& observers() {
    static auto* o = new DisposeObservers;
    return *o;
}

void notifyDisposed(const void* object) {
    // Iterates over a copy, so an observer may add or remove observers while it runs. One removed
    // midway is still called for this object.
    auto snapshot = observers().list;
    for (auto& [id, fn] : snapshot)
        fn(object);
}

} // namespace

DisplayObject::~DisplayObject() {
    // An object released without dispose() is still announced; one already disposed is not
    // announced twice.
    if (!disposed_) notifyDisposed(this);
}

void DisplayObject::setPose(double& field, double value) {
    if (field == value) return;
    field = value;
    matrixDirty_ = true;
    setRequiresRedraw();
}

void DisplayObject::setAlpha(double a) {
    // NaN is turned into 0 first, since clamp would let it through and it would never compare
    // equal to the stored alpha.
    a = std::clamp(std::isnan(a) ? 0.0 : a, 0.0, 1.0);
    if (a == alpha_) return;
    alpha_ = a;
    setRequiresRedraw();
}

void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    setRequiresRedraw();
}

void DisplayObject::setBlendMode(BlendMode mode) {
    if (mode == blendMode_) return;
    blendMode_ = mode;
    setRequiresRedraw();
}

void DisplayObject::setClipRect(std::optional<Rectangle> rect) {
    if (rect == clipRect_) return;
    clipRect_ = rect;
    setRequiresRedraw();
}

void DisplayObject::setFilter(std::shared_ptr<FragmentFilter> filter) {
    filter_ = std::move(filter);
    setRequiresRedraw();
}

DisplayObject* DisplayObject::root() {
    DisplayObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

Stage* DisplayObject::stage() const {
    auto* r = const_cast<DisplayObject*>(root());
    // The root counts as a stage only if it says so; a detached subtree gives null.
    return r->isStage() ? static_cast<Stage*>(r) : nullptr;
}

bool DisplayObject::isAncestorOf(const DisplayObject& other) const {
    for (const DisplayObject* o = other.parent_; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

void DisplayObject::removeFromParent(bool dispose) {
    if (parent_) {
        // With a parent, the dispose flag is handed on to it; the object disposes itself here only
        // when it has none.
        parent_->removeChild(this, dispose);
    } else if (dispose) {
        this->dispose();
    }
}

const Matrix& DisplayObject::transformationMatrix() const {
    if (!matrixDirty_) return matrix_;
    matrixDirty_ = false;
    double ca, sa, cb, sb;
    // Without skew both axes share one angle, so a single sine and cosine serve for all four
    // terms.
    if (skewX_ == 0 && skewY_ == 0) {
        ca = cb = std::cos(rotation_);
        sa = sb = std::sin(rotation_);
    } else {
        ca = std::cos(skewY_ + rotation_);
        sa = std::sin(skewY_ + rotation_);
        cb = std::cos(skewX_ + rotation_);
        sb = std::sin(skewX_ + rotation_);
    }
    Matrix& m = matrix_;
    m.a = scaleX_ * ca;
    m.b = scaleX_ * sa;
    m.c = -scaleY_ * sb;
    m.d = scaleY_ * cb;
    // Moves the origin so that the pivot lands on (x, y). With x 100, pivotX 10, scaleX 2 and no
    // rotation or skew, tx is 100 - 10 * 2 = 80, and the local point 10 maps to 2 * 10 + 80 = 100.
    m.tx = x_ - pivotX_ * m.a - pivotY_ * m.c;
    m.ty = y_ - pivotX_ * m.b - pivotY_ * m.d;
    return m;
}

Matrix DisplayObject::globalMatrix() const {
    Matrix m = transformationMatrix();
    for (const DisplayObject* o = parent_; o; o = o->parent_)
        m = m.then(o->transformationMatrix());
    return m;
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return {};
    if (parent_ && targetSpace == parent_) return transformationMatrix();
    Matrix toRoot = globalMatrix();
    if (!targetSpace) return toRoot;
    // Goes up to the root and back down into the target, which is only meaningful when both
    // objects share a root.
    return toRoot.then(targetSpace->globalMatrix().inverted());
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    return getTransformationMatrix(targetSpace).transformRect(localBounds());
}

Rectangle DisplayObject::bounds() const {
    return getBounds(parent_);
}

void DisplayObject::setWidth(double w) {
    // A zero scale flattens the bounds, leaving no size to take a ratio from, so it starts again
    // from 1.
    if (scaleX_ == 0) setScaleX(1);
    double cur = width();
    // Scales in proportion: a width of 50 at scaleX 2 becomes 100 at scaleX 4. A negative scale
    // keeps its sign, so a mirrored object stays mirrored. An object with no width, such as an
    // empty one, is left as it is.
    if (cur != 0) setScaleX(scaleX_ * w / cur);
}

void DisplayObject::setHeight(double h) {
    if (scaleY_ == 0) setScaleY(1);
    double cur = height();
    if (cur != 0) setScaleY(scaleY_ * h / cur);
}

Point DisplayObject::localToGlobal(const Point& p) const {
    return globalMatrix().transformPoint(p);
}

Point DisplayObject::globalToLocal(const Point& p) const {
    return globalMatrix().inverted().transformPoint(p);
}

DisplayObject* DisplayObject::hitTest(const Point& local) {
    if (!visible_ || !touchable_) return nullptr;
    return localBounds().contains(local) ? this : nullptr;
}

void DisplayObject::dispose() {
    if (disposed_) return;
    // Set before anything else, so a dispose() reached again from an observer returns at once and
    // the destructor stays silent later.
    disposed_ = true;
    removeEventListeners();
    filter_.reset();
    // The whole object's address, as the frame clock names its targets.
    notifyDisposed(dynamic_cast<const void*>(this));
}

ListenerId DisplayObject::addDisposeObserver(std::function<void(const void*)> observer) {
    auto& o = observers();
    o.list.emplace_back(++o.next, std::move(observer));
    return o.next;
}

void DisplayObject::removeDisposeObserver(ListenerId id) {
    std::erase_if(observers().list, [id](const auto& e) { return e.first == id; });
}

void DisplayObject::dispatchEvent(Event& event) {
    if (!event.bubbles() || !parent_) {
        // Holds the object while its listeners run, in case one drops the last reference. The lock
        // is empty for an object not owned by a shared_ptr, which is still dispatched to.
        auto keepAlive = weak_from_this().lock();
        event.target_ = this;
        invokeListeners(event);
        return;
    }
    // Keep the whole path alive: a listener may remove or release any object on it.
    std::vector<std::shared_ptr<DisplayObject>> keepAlive;
    // Raw pointers fix the route, including objects that no shared_ptr owns. Reparenting during
    // dispatch therefore does not change who hears the event.
    std::vector<DisplayObject*> path;
    for (DisplayObject* o = this; o; o = event.bubbles() ? o->parent_ : nullptr) {
        path.push_back(o);
        if (auto sp = o->weak_from_this().lock()) keepAlive.push_back(std::move(sp));
    }
    // Set once for the whole climb, so listeners on a parent still see the object where the event
    // began.
    event.target_ = this;
    for (DisplayObject* o : path) {
        o->invokeListeners(event);
        if (event.propagationStopped()) break;
    }
}

void DisplayObject::setRequiresRedraw() const {
    // An object off the stage has nothing to mark, so its changes pass without a request.
    if (Stage* s = stage()) s->dirty_ = true;
}

void DisplayObject::render(Renderer&, const RenderState&) {}

} // namespace display
