#pragma once
#include "app/core/IHitZoneDelegate.hpp"
#include "app/utils/Point.hpp"
#include "platform/display/EventDispatcher.hpp"

#include <memory>
#include <string>

// A named touch zone of a scene. It holds its owner weakly: once the owner is gone the zone
// answers false and does nothing.
class HitZone : public display::EventDispatcher {
public:
    static constexpr unsigned DRAG_NONE = 0;
    static constexpr unsigned DRAG_UP = 1;
    static constexpr unsigned DRAG_DOWN = 2;
    static constexpr unsigned DRAG_LEFT = 3;
    static constexpr unsigned DRAG_RIGHT = 4;
    static constexpr unsigned DRAG_OTHER = 5;

    HitZone(std::string key, std::weak_ptr<IHitZoneDelegate> delegate);

    bool isHit(const Point& pos);
    void updateState(bool hit);
    void trigger();

    const std::string key;
    const std::weak_ptr<IHitZoneDelegate> delegate;
    // Scene position of the press that made the zone active.
    Point originPos;
    unsigned dragInput = DRAG_NONE;
    // Angle of the last swipe in degrees; set only when the movement was long enough.
    double dragAngDegs = 0;
};
