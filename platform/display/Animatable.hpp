#pragma once

#include <memory>
#include <type_traits>

namespace display {

// The identity by which tweens and calls of an object are found again: the address of the whole
// object, so a pointer to any of its bases names the same target.
template <class T> const void* targetOf(const T* object) {
    if constexpr (std::is_polymorphic_v<T>)
        return object ? dynamic_cast<const void*>(object) : nullptr;
    else
        return object;
}

// Anything a Juggler advances: tweens, delayed calls, skeleton animations, nested jugglers.
// The target is an identity for bulk removal; the optional lifetime is the owner whose death
// turns the object into a no-op, so no callback of it reaches a destroyed object.
class Animatable {
public:
    virtual ~Animatable() = default;

    virtual void advanceTime(double time) = 0;

    // A finished object is dropped by its juggler.
    virtual bool isFinished() const { return false; }
    // The part of its last step that a finished object did not need; whatever it started from
    // its completion gets that time in the same step, so chains keep their timing.
    virtual double leftoverTime() const { return 0.0; }

    const void* target() const { return target_; }
    void setTarget(const void* target) { target_ = target; }
    void setLifetime(std::weak_ptr<void> owner);
    // True once a lifetime was given and its owner is gone.
    bool ownerExpired() const { return hasLifetime_ && lifetime_.expired(); }

private:
    const void* target_ = nullptr;
    std::weak_ptr<void> lifetime_;
    bool hasLifetime_ = false;
};

} // namespace display
