#pragma once
#include "app/core/Scene.hpp"

#include <string>

// The scene of one combination module: a vowel joined with three consonants in turn by a
// slingshot, each joined letter read as an equation, then the module's song.
class Combo : public Scene {
public:
    // Resting scale of every letter image in the scene; the module menu lands its letter at it.
    static constexpr double CHAR_RESTING_SCALE = 0.85;
    // The art-board height about which the letter images' layout records are drawn.
    static constexpr double TXT_ALIGN_ART_Y = 520;

    explicit Combo(const ConfigData& configData);
    ~Combo() override;

    // The stage y at which a letter image of this name rests here; 0 without a layout record.
    static double charY(const std::string& txName);
};
