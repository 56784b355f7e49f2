#pragma once
#include <functional>
#include <string>

// The three exponential eases that the app adds to the engine's named eases.
class Trans {
public:
    Trans() = delete;

    using Ease = std::function<double(double)>;

    static inline const std::string EASE_IN_EXPO = "easeInExpo";
    static inline const std::string EASE_OUT_EXPO = "easeOutExpo";
    static inline const std::string EASE_IN_OUT_EXPO = "easeInOutExpo";

    // Adds the three eases to the engine's named eases; once, at start.
    static void registerDefaults();

    static double easeInExpo(double ratio);
    static double easeOutExpo(double ratio);
    static double easeInOutExpo(double ratio);
    // First half from `start` on 0..1, second half from `end` on 0..1, joined at 0.5.
    static double easeCombined(const Ease& start, const Ease& end, double ratio);
};
