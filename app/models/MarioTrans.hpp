#pragma once
#include "app/models/SceneTrans.hpp"
#include "platform/display/EventDispatcher.hpp"

#include <cstdint>
#include <memory>
#include <optional>

class IrisPlane;
namespace display {
class Canvas;
class DisplayObject;
} // namespace display

// The iris: the scenes stay where they are while a circle of one colour closes on a point.
// Tunnel: a plane with a shrinking hole closes over the leaving scene; the arriving one shows
// at the end. Spot: the leaving scene vanishes at the request and a disc that covers the stage
// shrinks away from the arriving one.
class MarioTrans : public SceneTrans {
public:
    static constexpr unsigned MARIO_TRANS_TUNNEL = 0;
    static constexpr unsigned MARIO_TRANS_SPOT = 1;

    // Without a centre: the stage centre, halves rounded up.
    explicit MarioTrans(unsigned marioTransType, std::optional<Point> center = std::nullopt,
                        std::uint32_t col = 0x000000);
    ~MarioTrans() override;

    void prepNextScene(SceneLoadInfo& next, SceneLoadInfo* current) override;
    std::shared_ptr<display::Tween>
    perform(SceneLoadInfo& next, const std::shared_ptr<display::Sprite>& sceneContainer) override;
    std::shared_ptr<SceneTrans> duplicate() const override;
    // One step, after the tween has set the radius; the last one takes the iris away.
    void onMarioTransUpdate(double perc);

    // The radius that covers the whole stage from `center`.
    static double coveringRadius(const Point& center);
    // What the iris has on the root canvas while it runs (the disc, or the plane with its
    // hole); null before and after.
    std::shared_ptr<display::DisplayObject> irisObject() const;

    unsigned marioTransType;
    Point center;
    std::uint32_t col;
    double marioCircleRad = 0;

private:
    void draw();
    void release();

    // Spot: the disc on the screen. Tunnel: the plane, whose hole is the circle.
    std::shared_ptr<display::Canvas> circle_;
    std::shared_ptr<IrisPlane> planeImage_;
    display::ListenerId progressListener_ = 0;
};
