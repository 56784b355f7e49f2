#pragma once
#include "app/utils/Point.hpp"

class HitZone;

// The owner of hit zones; it tells its zones apart by their keys.
class IHitZoneDelegate {
public:
    virtual ~IHitZoneDelegate() = default;

    // Whether a position in the owner's coordinates lies in the zone.
    virtual bool isHit(HitZone& zone, const Point& pos) = 0;
    // Shows the zone pressed or released.
    virtual void updateState(HitZone& zone, bool hit) = 0;
    // Acts on a completed press; the zone's dragInput says how it ended.
    virtual void trigger(HitZone& zone) = 0;
};
