#pragma once

#include "platform/display/Animatable.hpp"
#include "platform/display/DelayedCall.hpp"
#include "platform/display/Tween.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace display {

// The frame clock: advances every object added to it by the time given, in the order added.
// Objects removed during a step are skipped without disturbing the others; objects added during
// a step start with the next one, unless a finishing object added them, in which case they get
// the time it left over. Finished objects are dropped.
class Juggler : public Animatable {
public:
    // The clock the display engine advances once a frame.
    static Juggler& main();

    Juggler() = default;
    Juggler(const Juggler&) = delete;
    Juggler& operator=(const Juggler&) = delete;

    // Nothing moves while the clock is stopped.
    void advanceTime(double time) override;
    void start() { running_ = true; }
    void stop() { running_ = false; }
    // Tests only: empties the clock and sets it back to zero, running.
    void resetForTests();
    bool isRunning() const { return running_; }
    // Total time advanced while running.
    double elapsedTime() const { return elapsed_; }

    void add(std::shared_ptr<Animatable> object);
    void remove(const Animatable* object);
    void remove(const std::shared_ptr<Animatable>& object) { remove(object.get()); }
    bool contains(const Animatable* object) const;
    bool contains(const std::shared_ptr<Animatable>& object) const {
        return contains(object.get());
    }
    // Objects on the clock that are not finished.
    std::size_t size() const;

    // A new tween, already on the clock; it starts with the next step.
    std::shared_ptr<Tween> tween(const void* target, double time,
                                 std::string_view transition = Transitions::LINEAR);
    template <class T>
    requires(!std::is_void_v<T>) std::shared_ptr<Tween> tween(
        const T* target, double time, std::string_view transition = Transitions::LINEAR) {
        return tween(targetOf(target), time, transition);
    }
    template <class T>
    std::shared_ptr<Tween> tween(const std::shared_ptr<T>& target, double time,
                                 std::string_view transition = Transitions::LINEAR) {
        auto created = std::make_shared<Tween>(target, time, transition);
        add(created);
        return created;
    }

    std::shared_ptr<DelayedCall> delayedCall(std::function<void()> call, double delay,
                                             const void* target = nullptr);
    template <class T>
    requires(!std::is_void_v<T>) std::shared_ptr<DelayedCall> delayedCall(
        std::function<void()> call, double delay, const T* target) {
        return delayedCall(std::move(call), delay, targetOf(target));
    }
    // A call that does nothing once `owner` is gone.
    template <class T>
    std::shared_ptr<DelayedCall> delayedCall(std::function<void()> call, double delay,
                                             const std::shared_ptr<T>& owner) {
        auto created = std::make_shared<DelayedCall>(std::move(call), delay);
        created->setTarget(targetOf(owner.get()));
        created->setLifetime(owner);
        add(created);
        return created;
    }

    // Both drop every tween and delayed call of the target (and anything else given it as
    // target); each answers how many it dropped. A null target matches nothing.
    std::size_t removeTweens(const void* target) { return removeByTarget(target); }
    std::size_t removeByTarget(const void* target);
    template <class T>
    requires(!std::is_void_v<T>) std::size_t removeByTarget(const T* target) {
        return removeByTarget(targetOf(target));
    }
    template <class T>
    requires(!std::is_void_v<T>) std::size_t removeTweens(const T* target) {
        return removeByTarget(targetOf(target));
    }
    void purge();

private:
    void advanceRange(std::size_t begin, std::size_t end, double time);
    void clearSlot(std::size_t slot);
    void compactIfSparse();
    void compact();

    std::vector<std::shared_ptr<Animatable>> objects_;
    std::unordered_map<const Animatable*, std::size_t> slots_;
    // Objects removed during a step, kept alive until it is over.
    std::vector<std::shared_ptr<Animatable>> graveyard_;
    double elapsed_ = 0.0;
    int depth_ = 0;
    bool running_ = true;
    bool needsCompact_ = false;
};

} // namespace display
