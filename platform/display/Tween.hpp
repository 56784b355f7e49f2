#pragma once

#include "platform/display/Animatable.hpp"
#include "platform/display/Transitions.hpp"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace display {

// Moves numeric properties from their value at the tween's start (after its delay) to end
// values over a time, along a named easing. progress() is the eased fraction, the one that
// the properties were set with in the current step.
class Tween : public Animatable {
public:
    using Getter = std::function<double()>;
    using Setter = std::function<void(double)>;

    Tween(const void* target, double time, std::string_view transition = Transitions::LINEAR);
    template <class T>
    requires(!std::is_void_v<T>)
        Tween(const T* target, double time, std::string_view transition = Transitions::LINEAR)
        : Tween(targetOf(target), time, transition) {}
    // A shared target also bounds the tween's life: once it is gone the tween does nothing.
    template <class T>
    Tween(const std::shared_ptr<T>& target, double time,
          std::string_view transition = Transitions::LINEAR)
        : Tween(targetOf(target.get()), time, transition) {
        setLifetime(target);
    }

    void advanceTime(double time) override;
    bool isFinished() const override { return complete_ || expired_; }
    double leftoverTime() const override { return leftover_; }

    Tween& animate(Getter get, Setter set, double endValue);
    // A field of a plain record; the record must outlive the tween or be its lifetime.
    Tween& animate(double* field, double endValue);
    // A property of a shared object, reached weakly: nothing is set once the object is gone.
    template <class T, class C>
    requires std::derived_from<T, C> Tween& animate(const std::shared_ptr<T>& object,
                                                    double (C::*get)() const,
                                                    void (C::*set)(double), double endValue) {
        std::weak_ptr<T> weak = object;
        return animate([weak, get] { return readProperty(weak, get); },
                       [weak, set](double v) { writeProperty(weak, set, v); }, endValue);
    }

    Tween& setDelay(double delay);
    // Plays the tween this many times in all; 0 repeats it for ever.
    Tween& setRepeatCount(int count);
    Tween& setRepeatDelay(double delay);
    Tween& setTransition(std::string_view name);
    Tween& setTransitionFunc(Transitions::Easing easing);
    Tween& onStart(std::function<void()> callback);
    Tween& onUpdate(std::function<void()> callback);
    // Given the eased progress, so a callback need not hold its own tween.
    Tween& onUpdate(std::function<void(double progress)> callback);
    Tween& onComplete(std::function<void()> callback);

    double progress() const { return progress_; }
    double totalTime() const { return totalTime_; }
    // Negative while the delay runs.
    double currentTime() const { return currentTime_; }
    double delay() const { return delay_; }
    int repeatCount() const { return repeatCount_; }
    bool isComplete() const { return complete_; }
    const std::string& transition() const { return transitionName_; }

private:
    struct Property {
        Getter get;
        Setter set;
        double start = 0.0;
        double end = 0.0;
    };

    template <class T, class C>
    static double readProperty(const std::weak_ptr<T>& weak, double (C::*get)() const) {
        const auto object = weak.lock();
        return object ? ((*object).*get)() : 0.0;
    }
    template <class T, class C>
    static void writeProperty(const std::weak_ptr<T>& weak, void (C::*set)(double), double value) {
        if (const auto object = weak.lock()) ((*object).*set)(value);
    }

    double step(double time);
    void begin();
    void apply();
    bool finishCycle(double carry);
    void expire();
    void releaseCallbacks();

    std::vector<Property> properties_;
    Transitions::Easing easing_;
    std::string transitionName_;
    std::function<void()> onStart_;
    std::function<void(double)> onUpdate_;
    std::function<void()> onComplete_;
    double totalTime_;
    double currentTime_ = 0.0;
    double delay_ = 0.0;
    double repeatDelay_ = 0.0;
    double progress_ = 0.0;
    double leftover_ = 0.0;
    int repeatCount_ = 1;
    bool started_ = false;
    bool complete_ = false;
    bool expired_ = false;
    bool busy_ = false;
};

} // namespace display
