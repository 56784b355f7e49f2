/*
 * Forwards the three expo eases to the engine's formulas under registered names, and joins two
 * eases into one.
 */
#include "app/animation/Trans.hpp"

#include "platform/display/Transitions.hpp"

void Trans::registerDefaults() {
    display::Transitions::registerTransition(EASE_IN_EXPO, easeInExpo);
    display::Transitions::registerTransition(EASE_OUT_EXPO, easeOutExpo);
    display::Transitions::registerTransition(EASE_IN_OUT_EXPO, easeInOutExpo);
}

// The engine's own expo formulas; registering them under these names keeps them in force.
double Trans::easeInExpo(double ratio) {
    return display::Transitions::easeInExpo(ratio);
}
double Trans::easeOutExpo(double ratio) {
    return display::Transitions::easeOutExpo(ratio);
}
double Trans::easeInOutExpo(double ratio) {
    return display::Transitions::easeInOutExpo(ratio);
}

double Trans::easeCombined(const Ease& start, const Ease& end, double ratio) {
    // A ratio of 0.25 gives 0.5 * start(0.5), and 0.75 gives 0.5 * end(0.5) + 0.5. Exactly 0.5
    // already belongs to the second half, as end(0).
    if (ratio < 0.5) return 0.5 * start(ratio * 2);
    return 0.5 * end(ratio * 2 - 1) + 0.5;
}
