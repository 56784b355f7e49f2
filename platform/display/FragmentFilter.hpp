#pragma once

namespace display {

class DisplayObject;
class Renderer;
struct RenderState;

// An effect drawn around or instead of an object's own drawing.
class FragmentFilter {
public:
    virtual ~FragmentFilter() = default;
    // Draws `object` (already placed by `state`) with the effect.
    virtual void render(DisplayObject& object, Renderer& renderer, const RenderState& state) = 0;
    // Forgets any cached picture; the next frame renders it again.
    virtual void invalidate() {}
};

} // namespace display
