#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace display {

// Easing curves by name. Every built-in curve maps 0 to 0 and 1 to 1 exactly, so a tween's last
// step always lands on its end value; back and elastic overshoot in between.
class Transitions {
public:
    using Easing = std::function<double(double)>;

    static constexpr const char* LINEAR = "linear";
    static constexpr const char* EASE_IN = "easeIn";
    static constexpr const char* EASE_OUT = "easeOut";
    static constexpr const char* EASE_IN_OUT = "easeInOut";
    static constexpr const char* EASE_OUT_IN = "easeOutIn";
    static constexpr const char* EASE_IN_BACK = "easeInBack";
    static constexpr const char* EASE_OUT_BACK = "easeOutBack";
    static constexpr const char* EASE_IN_OUT_BACK = "easeInOutBack";
    static constexpr const char* EASE_IN_ELASTIC = "easeInElastic";
    static constexpr const char* EASE_OUT_ELASTIC = "easeOutElastic";
    static constexpr const char* EASE_IN_BOUNCE = "easeInBounce";
    static constexpr const char* EASE_OUT_BOUNCE = "easeOutBounce";
    static constexpr const char* EASE_IN_EXPO = "easeInExpo";
    static constexpr const char* EASE_OUT_EXPO = "easeOutExpo";
    static constexpr const char* EASE_IN_OUT_EXPO = "easeInOutExpo";

    // The curve registered under `name`; throws std::invalid_argument naming an unknown one.
    static const Easing& get(std::string_view name);
    static bool has(std::string_view name);
    // Adds a curve or replaces the one of that name.
    static void registerTransition(const std::string& name, Easing easing);
    // Tests only: back to the built-in table.
    static void resetForTests();

    // The plain in/out curves are cubic.
    static double linear(double r) { return r; }
    static double easeIn(double r) { return r * r * r; }
    static double easeOut(double r);
    static double easeInOut(double r);
    static double easeOutIn(double r);
    static double easeInQuad(double r) { return r * r; }
    static double easeOutQuad(double r);
    static double easeInOutQuad(double r);
    static double easeInBack(double r);
    static double easeOutBack(double r);
    static double easeInOutBack(double r);
    static double easeOutInBack(double r);
    static double easeInElastic(double r);
    static double easeOutElastic(double r);
    static double easeInOutElastic(double r);
    static double easeOutInElastic(double r);
    static double easeInBounce(double r);
    static double easeOutBounce(double r);
    static double easeInOutBounce(double r);
    static double easeOutInBounce(double r);
    static double easeInExpo(double r);
    static double easeOutExpo(double r);
    static double easeInOutExpo(double r);

private:
    using Registry = std::map<std::string, Easing, std::less<>>;
    static Registry& registry();
    static Registry makeDefaults();
};

} // namespace display
