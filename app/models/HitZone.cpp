/*
 * Passes hit tests, state changes and triggers on to the owner, locking the weak pointer for each
 * call so the owner lives until its method returns.
 */
#include "app/models/HitZone.hpp"

HitZone::HitZone(std::string key, std::weak_ptr<IHitZoneDelegate> delegate)
    : key(std::move(key)), delegate(std::move(delegate)) {}

bool HitZone::isHit(const Point& pos) {
    auto owner = delegate.lock();
    return owner && owner->isHit(*this, pos);
}

void HitZone::updateState(bool hit) {
    if (auto owner = delegate.lock()) owner->updateState(*this, hit);
}

void HitZone::trigger() {
    if (auto owner = delegate.lock()) owner->trigger(*this);
}
