#pragma once
#include "platform/display/BlendMode.hpp"
#include "platform/display/EventDispatcher.hpp"
#include "platform/display/Matrix.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace display {

class Sprite;
class Stage;
class Renderer;
struct RenderState;
class FragmentFilter;

// The base of everything in the display tree. Objects live in std::shared_ptr (make them with
// std::make_shared); a container owns its children. The parent link is a plain pointer that
// the owning container clears when the child leaves it or the container goes away.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject() = default;
    ~DisplayObject() override;

    double x() const { return x_; }
    double y() const { return y_; }
    double pivotX() const { return pivotX_; }
    double pivotY() const { return pivotY_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; } // radians, clockwise on screen
    double skewX() const { return skewX_; }
    double skewY() const { return skewY_; }
    void setX(double v) { setPose(x_, v); }
    void setY(double v) { setPose(y_, v); }
    void setPivotX(double v) { setPose(pivotX_, v); }
    void setPivotY(double v) { setPose(pivotY_, v); }
    void setScaleX(double v) { setPose(scaleX_, v); }
    void setScaleY(double v) { setPose(scaleY_, v); }
    void setRotation(double radians) { setPose(rotation_, radians); }
    void setSkewX(double v) { setPose(skewX_, v); }
    void setSkewY(double v) { setPose(skewY_, v); }
    void setPosition(double px, double py) { setX(px), setY(py); }
    void setPivot(double px, double py) { setPivotX(px), setPivotY(py); }
    void setScale(double s) { setScaleX(s), setScaleY(s); }

    double alpha() const { return alpha_; }
    void setAlpha(double a); // held in [0, 1]
    bool visible() const { return visible_; }
    void setVisible(bool v);
    // Untouchable objects and their children are skipped by hit tests.
    bool touchable() const { return touchable_; }
    void setTouchable(bool t) { touchable_ = t; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode mode);
    // A clip rectangle in the parent's coordinates (so it does not turn with the object); it
    // is never drawn, cuts drawing and touches, and may change at any time.
    const std::optional<Rectangle>& clipRect() const { return clipRect_; }
    void setClipRect(std::optional<Rectangle> rect);
    const std::shared_ptr<FragmentFilter>& filter() const { return filter_; }
    void setFilter(std::shared_ptr<FragmentFilter> filter);

    Sprite* parent() const { return parent_; }
    DisplayObject* root();
    const DisplayObject* root() const;
    Stage* stage() const;
    bool isAncestorOf(const DisplayObject& other) const;
    void removeFromParent(bool dispose = false);
    std::shared_ptr<DisplayObject> sharedPtr() { return weak_from_this().lock(); }

    // Own transform, relative to the parent.
    const Matrix& transformationMatrix() const;
    // From this object's space to `targetSpace` (nullptr: the stage, or the root).
    Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    virtual Rectangle getBounds(const DisplayObject* targetSpace) const;
    Rectangle bounds() const; // in the parent's space
    double width() const { return bounds().width; }
    double height() const { return bounds().height; }
    // Change the scale so that the bounds in the parent's space take this size.
    virtual void setWidth(double w);
    virtual void setHeight(double h);
    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;
    // The frontmost object under a point given in this object's space, or null.
    virtual DisplayObject* hitTest(const Point& local);

    // Drops listeners and the filter and tells the dispose observers; containers also
    // dispose their children. Calling it twice does nothing the second time.
    virtual void dispose();
    bool disposed() const { return disposed_; }
    // Called from every dispose with the address of the whole (most derived) object, so the
    // frame clock can drop its tweens.
    static ListenerId addDisposeObserver(std::function<void(const void*)> observer);
    static void removeDisposeObserver(ListenerId id);

    // Bubbling events pass up through the parents; the path is fixed when dispatching starts.
    void dispatchEvent(Event& event) override;

    // Marks the stage that this object is on for drawing in the next frame.
    void setRequiresRedraw() const;
    // Draws the object with its global matrix, alpha and blend mode already worked out.
    virtual void render(Renderer& renderer, const RenderState& state);
    // What the object itself covers in its own coordinates (a container: nothing).
    virtual Rectangle localBounds() const { return {}; }
    virtual bool isStage() const { return false; }
    virtual Sprite* asSprite() { return nullptr; }

private:
    friend class Sprite;
    void setPose(double& field, double value);
    Matrix globalMatrix() const;

    double x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1;
    double rotation_ = 0, skewX_ = 0, skewY_ = 0, alpha_ = 1;
    bool visible_ = true, touchable_ = true, disposed_ = false;
    mutable bool matrixDirty_ = true;
    mutable Matrix matrix_;
    std::string name_;
    BlendMode blendMode_ = BlendMode::Auto;
    std::optional<Rectangle> clipRect_;
    std::shared_ptr<FragmentFilter> filter_;
    Sprite* parent_ = nullptr;
};

} // namespace display
