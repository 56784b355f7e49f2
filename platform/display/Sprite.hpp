#pragma once
#include "platform/display/DisplayObject.hpp"

#include <memory>
#include <string>
#include <vector>

namespace display {

// A container: draws its children in order (the last on top) and owns them.
class Sprite : public DisplayObject {
public:
    Sprite() = default;
    ~Sprite() override;

    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    // A child that has another parent leaves it first; one of this container moves to the top.
    template <class T> std::shared_ptr<T> addChild(std::shared_ptr<T> child) {
        insertChild(child, numChildren());
        return child;
    }
    template <class T> std::shared_ptr<T> addChildAt(std::shared_ptr<T> child, int index) {
        insertChild(child, index);
        return child;
    }
    void removeChild(const DisplayObject* child, bool dispose = false);
    void removeChild(const std::shared_ptr<DisplayObject>& child, bool dispose = false) {
        removeChild(child.get(), dispose);
    }
    std::shared_ptr<DisplayObject> removeChildAt(int index, bool dispose = false);
    // Children from `begin` up to `end` inclusive; -1 means the last.
    void removeChildren(int begin = 0, int end = -1, bool dispose = false);

    std::shared_ptr<DisplayObject> getChildAt(int index) const; // null when out of range
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    template <class T> std::shared_ptr<T> getChildByName(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(getChildByName(name));
    }
    int getChildIndex(const DisplayObject* child) const; // -1 when not a child
    void setChildIndex(const DisplayObject* child, int index);
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    // True for this container itself and everything inside it.
    bool contains(const DisplayObject* object) const;

    // Dispatches the event to this container and then to every object inside it.
    void broadcastEvent(Event& event);

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& local) override;
    void render(Renderer& renderer, const RenderState& state) override;
    void dispose() override;
    Sprite* asSprite() override { return this; }

private:
    void insertChild(const std::shared_ptr<DisplayObject>& child, int index);
    void detach(int index, bool dispose);
    void collect(const std::string& type, std::vector<std::shared_ptr<DisplayObject>>& out);

    std::vector<std::shared_ptr<DisplayObject>> children_;
};

} // namespace display
