/*
 * Computes easing curves and keeps them in a table searched by name. mirrored derives an out-curve
 * from an in-curve or the reverse, and combined joins two curves at half time, each squeezed to
 * half its size. The table is built on first use and then shared by lookups, registrations and the
 * reset.
 */
#include "platform/display/Transitions.hpp"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace display {

namespace {

// First half runs `first` over [0, 0.5], second half runs `second` over [0.5, 1].
double combined(double (*first)(double), double (*second)(double), double r) {
    // With easeIn and easeOut, 0.25 gives 0.5 * 0.125 = 0.0625 and 0.75 gives 0.5 * 0.875 + 0.5 =
    // 0.9375. The halves meet at 0.5 because each curve runs from 0 to 1.
    if (r < 0.5) return 0.5 * first(r * 2.0);
    return 0.5 * second(r * 2.0 - 1.0) + 0.5;
}

// The mirror image of an in-curve: out(r) = 1 - in(1 - r).
double mirrored(double (*in)(double), double r) {
    // For the cubic curve at 0.5 this is 1 - 0.125 = 0.875. Exact end values of the source curve
    // stay exact here, with the ends swapped.
    return 1.0 - in(1.0 - r);
}

// Sets how far the back curves swing out: easeInBack dips to about -0.1 near r = 0.42.
constexpr double kBackOvershoot = 1.70158;
// Length of one elastic swing, as a fraction of the whole run.
constexpr double kElasticPeriod = 0.3;

} // namespace

double Transitions::easeOut(double r) {
    return mirrored(easeIn, r);
}
double Transitions::easeInOut(double r) {
    return combined(easeIn, easeOut, r);
}
double Transitions::easeOutIn(double r) {
    return combined(easeOut, easeIn, r);
}
double Transitions::easeOutQuad(double r) {
    return mirrored(easeInQuad, r);
}
double Transitions::easeInOutQuad(double r) {
    return combined(easeInQuad, easeOutQuad, r);
}

double Transitions::easeInBack(double r) {
    // The cubic term alone is not exactly 1 at r = 1 in floating point.
    if (r >= 1.0) return 1.0;
    // Negative while r is below about 0.63, which is the pull backwards: 0.5 gives about -0.088.
    return r * r * ((kBackOvershoot + 1.0) * r - kBackOvershoot);
}
double Transitions::easeOutBack(double r) {
    return mirrored(easeInBack, r);
}
double Transitions::easeInOutBack(double r) {
    return combined(easeInBack, easeOutBack, r);
}
double Transitions::easeOutInBack(double r) {
    return combined(easeOutBack, easeInBack, r);
}

double Transitions::easeInElastic(double r) {
    // The ends are returned directly because the formula leaves a remainder, about -0.0005 at r =
    // 0.
    if (r <= 0.0 || r >= 1.0) return r <= 0.0 ? 0.0 : 1.0;
    // A quarter period of shift puts the sine at -1 when inv is 0, so the negated product reaches
    // 1 at the end.
    const double s = kElasticPeriod / 4.0;
    const double inv = r - 1.0;
    return -std::pow(2.0, 10.0 * inv) *
           std::sin((inv - s) * 2.0 * std::numbers::pi / kElasticPeriod);
}
double Transitions::easeOutElastic(double r) {
    // Here the remainder is at the far end, where the formula gives about 1.0005.
    if (r <= 0.0 || r >= 1.0) return r <= 0.0 ? 0.0 : 1.0;
    const double s = kElasticPeriod / 4.0;
    // The swing fades as r grows: at 0.15 the sine is 1 and the result about 1.35, well past the
    // target.
    return std::pow(2.0, -10.0 * r) * std::sin((r - s) * 2.0 * std::numbers::pi / kElasticPeriod) +
           1.0;
}
double Transitions::easeInOutElastic(double r) {
    return combined(easeInElastic, easeOutElastic, r);
}
double Transitions::easeOutInElastic(double r) {
    return combined(easeOutElastic, easeInElastic, r);
}

double Transitions::easeOutBounce(double r) {
    // s equals p squared, so the first parabola reaches exactly 1 at r = 1 / p. The later arcs are
    // the same parabola shifted sideways and raised so that neighbours meet at 1.
    constexpr double s = 7.5625;
    constexpr double p = 2.75;
    if (r >= 1.0) return 1.0;
    if (r < 1.0 / p) return s * r * r;
    if (r < 2.0 / p) {
        // Centres the arc on its lowest point, 0.75. At r = 0.5 the offset is about -0.045, giving
        // 0.0156 + 0.75 = 0.7656.
        r -= 1.5 / p;
        return s * r * r + 0.75;
    }
    if (r < 2.5 / p) {
        // A narrower arc, half as wide as the one before, so it dips only to 0.9375.
        r -= 2.25 / p;
        return s * r * r + 0.9375;
    }
    r -= 2.625 / p;
    return s * r * r + 0.984375;
}
double Transitions::easeInBounce(double r) {
    return mirrored(easeOutBounce, r);
}
double Transitions::easeInOutBounce(double r) {
    return combined(easeInBounce, easeOutBounce, r);
}
double Transitions::easeOutInBounce(double r) {
    return combined(easeOutBounce, easeInBounce, r);
}

double Transitions::easeInExpo(double r) {
    // The power is about 0.001 at r = 0, so zero is returned separately; at r = 1 it is 2 to the
    // 0, exactly 1.
    return r == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (r - 1.0));
}
double Transitions::easeOutExpo(double r) {
    return mirrored(easeInExpo, r);
}
double Transitions::easeInOutExpo(double r) {
    return combined(easeInExpo, easeOutExpo, r);
}

Transitions::Registry Transitions::makeDefaults() {
    // The Cubic names share their functions with the plain ones, but replacing one name leaves the
    // other unchanged.
    return Registry{
        {LINEAR, linear},
        {EASE_IN, easeIn},
        {EASE_OUT, easeOut},
        {EASE_IN_OUT, easeInOut},
        {EASE_OUT_IN, easeOutIn},
        {"easeInQuad", easeInQuad},
        {"easeOutQuad", easeOutQuad},
        {"easeInOutQuad", easeInOutQuad},
        {"easeInCubic", easeIn},
        {"easeOutCubic", easeOut},
        {"easeInOutCubic", easeInOut},
        {EASE_IN_BACK, easeInBack},
        {EASE_OUT_BACK, easeOutBack},
        {EASE_IN_OUT_BACK, easeInOutBack},
        {"easeOutInBack", easeOutInBack},
        {EASE_IN_ELASTIC, easeInElastic},
        {EASE_OUT_ELASTIC, easeOutElastic},
        {"easeInOutElastic", easeInOutElastic},
        {"easeOutInElastic", easeOutInElastic},
        {EASE_IN_BOUNCE, easeInBounce},
        {EASE_OUT_BOUNCE, easeOutBounce},
        {"easeInOutBounce", easeInOutBounce},
        {"easeOutInBounce", easeOutInBounce},
        {EASE_IN_EXPO, easeInExpo},
        {EASE_OUT_EXPO, easeOutExpo},
        {EASE_IN_OUT_EXPO, easeInOutExpo},
    };
}

Transitions::Registry& Transitions::registry() {
    // Built at the first call, so static initialisers elsewhere can use the table whatever their
    // order.
    static Registry table = makeDefaults();
    return table;
}

const Transitions::Easing& Transitions::get(std::string_view name) {
    const auto& table = registry();
    // The map's transparent comparison allows a lookup by string_view without building a string.
    const auto found = table.find(name);
    if (found == table.end())
        throw std::invalid_argument("Transition not found \"" + std::string(name) + "\"");
    // The reference survives later registrations, since map entries do not move, but a new curve
    // under the same name changes what it calls. A reset ends its validity.
    return found->second;
}

bool Transitions::has(std::string_view name) {
    return registry().contains(name);
}

void Transitions::resetForTests() {
    registry() = makeDefaults();
}

void Transitions::registerTransition(const std::string& name, Easing easing) {
    // An empty function is refused here, where the name is known, rather than throwing when a
    // tween first calls it.
    if (!easing) throw std::invalid_argument("Transition \"" + name + "\" has no function");
    registry()[name] = std::move(easing);
}

} // namespace display
