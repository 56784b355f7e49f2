/*
 * Keeps a container's ordered child list and the parent pointer in each child in step. Adding and
 * removing also send events, whose listeners may change the tree again, so the code holds shared
 * pointers and looks positions up afresh around them. Drawing walks the list forwards and hit
 * tests walk it backwards, so the child drawn last is the first to be hit.
 */
#include "platform/display/Sprite.hpp"

#include "platform/display/Renderer.hpp"

#include <algorithm>
#include <stdexcept>

namespace display {

// Children are shared and may outlive the container, so their plain parent pointers must not be
// left pointing at it.
Sprite::~Sprite() {
    for (auto& c : children_)
        c->parent_ = nullptr;
}

void Sprite::insertChild(const std::shared_ptr<DisplayObject>& child, int index) {
    if (!child) throw std::invalid_argument("addChild: no child");
    if (child.get() == this || (child->isAncestorOf(*this)))
        throw std::invalid_argument("addChild: a container cannot hold itself");
    // A child already here is only reordered, without any events. With three children addChild()
    // passes index 3, which the clamp turns into 2, the last slot.
    if (child->parent_ == this) {
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return;
    }
    // Checked before the child leaves its old parent, so a bad index throws with both containers
    // unchanged.
    if (index < 0 || index > numChildren()) throw std::out_of_range("addChildAt: invalid index");
    if (child->parent_) child->parent_->removeChild(child.get());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    child->setRequiresRedraw();
    child->dispatchEventWith(Event::ADDED);
    // Sent only when this container is itself on a stage. A container child passes the event on to
    // the listeners in its whole subtree.
    if (stage()) {
        if (Sprite* s = child->asSprite()) {
            Event e(Event::ADDED_TO_STAGE);
            s->broadcastEvent(e);
        } else {
            child->dispatchEventWith(Event::ADDED_TO_STAGE);
        }
    }
}

// Does nothing when the object is not a child, whereas removeChildAt() throws for a bad index.
void Sprite::removeChild(const DisplayObject* child, bool dispose) {
    int i = getChildIndex(child);
    if (i >= 0) detach(i, dispose);
}

std::shared_ptr<DisplayObject> Sprite::removeChildAt(int index, bool dispose) {
    if (index < 0 || index >= numChildren())
        throw std::out_of_range("removeChildAt: invalid index");
    auto child = children_[index];
    detach(index, dispose);
    return child;
}

// The events go out while the child is still in the list, so listeners can still reach its parent
// and its stage.
void Sprite::detach(int index, bool dispose) {
    auto child = children_[index]; // keeps it alive through the events
    child->dispatchEventWith(Event::REMOVED);
    if (stage()) {
        Event e(Event::REMOVED_FROM_STAGE);
        if (Sprite* s = child->asSprite())
            s->broadcastEvent(e);
        else
            child->dispatchEvent(e);
    }
    setRequiresRedraw();
    // A listener may have moved it meanwhile.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a listener has already taken the child out, parent_ is left alone, as it may now point to
    // another container.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
    }
    if (dispose) child->dispose();
}

// Detaches at the same index on each pass because the later children shift down: begin 1 and end 3
// detach index 1 three times.
void Sprite::removeChildren(int begin, int end, bool dispose) {
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    for (int i = begin; i <= end && begin < numChildren(); ++i)
        detach(begin, dispose);
}

std::shared_ptr<DisplayObject> Sprite::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

std::shared_ptr<DisplayObject> Sprite::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int Sprite::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

// The index is the position after the move: taking A to index 2 in A, B, C gives B, C, A.
void Sprite::setChildIndex(const DisplayObject* child, int index) {
    int old = getChildIndex(child);
    if (old < 0) throw std::invalid_argument("setChildIndex: not a child");
    if (index < 0 || index >= numChildren())
        throw std::out_of_range("setChildIndex: invalid index");
    if (old == index) return;
    auto c = children_[old];
    children_.erase(children_.begin() + old);
    children_.insert(children_.begin() + index, c);
    setRequiresRedraw();
}

void Sprite::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0) throw std::invalid_argument("swapChildren: not a child");
    std::swap(children_[ia], children_[ib]);
    setRequiresRedraw();
}

bool Sprite::contains(const DisplayObject* object) const {
    return object && (object == this || isAncestorOf(*object));
}

// Collects listeners depth first, a container before its own children.
void Sprite::collect(const std::string& type, std::vector<std::shared_ptr<DisplayObject>>& out) {
    for (auto& c : children_) {
        if (c->hasEventListener(type)) out.push_back(c);
        if (Sprite* s = c->asSprite()) s->collect(type, out);
    }
}

// Holding self keeps a shared container alive while its listeners run, and the collected pointers
// do the same for the objects inside.
void Sprite::broadcastEvent(Event& event) {
    // Everyone inside now who listens hears it, even if a listener rearranges the tree.
    auto self = weak_from_this().lock();
    std::vector<std::shared_ptr<DisplayObject>> inside;
    collect(event.type(), inside);
    if (hasEventListener(event.type())) {
        event.stopped_ = event.stoppedImmediately_ = false;
        dispatchEvent(event);
    }
    for (auto& o : inside) {
        // Cleared before each dispatch, so a listener that stops the event does not silence the
        // objects after it.
        event.stopped_ = event.stoppedImmediately_ = false;
        o->dispatchEvent(event);
    }
}

Rectangle Sprite::getBounds(const DisplayObject* targetSpace) const {
    // An empty container still has a position: a rectangle of no size at its own origin, expressed
    // in the target space.
    if (children_.empty()) {
        Point p = getTransformationMatrix(targetSpace).transformPoint(0, 0);
        return {p.x, p.y, 0, 0};
    }
    Rectangle r = children_.front()->getBounds(targetSpace);
    for (size_t i = 1; i < children_.size(); ++i)
        r = r.unite(children_[i]->getBounds(targetSpace));
    return r;
}

DisplayObject* Sprite::hitTest(const Point& local) {
    if (!visible() || !touchable()) return nullptr;
    for (int i = numChildren() - 1; i >= 0; --i) {
        DisplayObject& c = *children_[i];
        if (!c.visible() || !c.touchable()) continue;
        // The clip rectangle is compared with the point before the child's matrix is undone, so it
        // lies in this container's coordinates. The child itself gets the point in its own: for a
        // child merely shifted to x 100, a point at 130 becomes 30.
        if (c.clipRect() && !c.clipRect()->contains(local)) continue;
        Point lp = c.transformationMatrix().inverted().transformPoint(local);
        if (DisplayObject* hit = c.hitTest(lp)) return hit;
    }
    return nullptr;
}

void Sprite::render(Renderer& renderer, const RenderState& state) {
    for (auto& c : children_)
        renderer.renderObject(*c, state);
}

void Sprite::dispose() {
    if (disposed()) return;
    // The list is moved out first, so a child that touches this container while being disposed
    // cannot disturb the loop.
    auto children = std::move(children_);
    children_.clear();
    for (auto& c : children) {
        c->parent_ = nullptr;
        c->dispose();
    }
    DisplayObject::dispose();
}

} // namespace display
