#include "app/animation/Trans.hpp"

#include "platform/display/Transitions.hpp"

#include <cmath>

void Trans::registerDefaults() {
    display::Transitions::registerTransition(EASE_IN_EXPO, easeInExpo);
    display::Transitions::registerTransition(EASE_OUT_EXPO, easeOutExpo);
    display::Transitions::registerTransition(EASE_IN_OUT_EXPO, easeInOutExpo);
}

double Trans::easeInExpo(double ratio) {
    return ratio == 0 ? 0 : std::pow(2.0, 10 * (ratio - 1));
}

double Trans::easeOutExpo(double ratio) {
    return 1 - easeInExpo(1 - ratio);
}

double Trans::easeInOutExpo(double ratio) {
    return easeCombined(easeInExpo, easeOutExpo, ratio);
}

double Trans::easeCombined(const Ease& start, const Ease& end, double ratio) {
    if (ratio < 0.5) return 0.5 * start(ratio * 2);
    return 0.5 * end(ratio * 2 - 1) + 0.5;
}
