#pragma once
#include "platform/runtime/Singleton.hpp"
#include "platform/ui/Theme.hpp"

#include <cstdint>
#include <string>

// The app's UI theme: the theme of the UI controls with the app's stage colour, and the shared
// interface constants. Lengths are art points (times a coordinate factor of Scaler where
// placed), durations seconds, colours 24-bit RGB.
// The instance of ref() reads the fonts and sets the stage colour; making it throws when the
// font folder is missing or malformed, or lacks ArialRegular.
class AppTheme : public ui::Theme, public runtime::Singleton<AppTheme> {
public:
    static constexpr std::uint32_t INITIAL_BG_COL = 0x007A72;
    static constexpr double BTN_GAP = 10;
    static constexpr double BTN_ASSUMED_FACE_SIZE_UI = 45;
    static constexpr double BTN_DOWN_SCALE = 0.9;
    static constexpr double SCENE_TRANSITION_DURATION_PAN = 0.6;
    static constexpr double SCENE_TRANSITION_DURATION_FADE = 0.6;
    static constexpr double SCENE_TRANSITION_PAN_SPACING_FACTOR = 1.2;
    static constexpr bool TWEEN_MODAL_BG_COLS = false;
    static constexpr std::uint32_t LOAD_SHEILD_COL = 0x000000;
    // The loading shield never shows.
    static constexpr double LOAD_SHEILD_ALPHA = 0;

    static constexpr double SPINNER_LIST_HEIGHT = 216;
    static inline const std::string STYLE_FRAME_LIST = "frame-list";
    static constexpr double LIST_SCROLL_ANIM_DURATION = 0.3;

    // The regular Arial face that the theme always carries.
    static inline const std::string ArialRegular = "ArialRegular";

    // Whether the theme holds a font of that name, and whether it is drawn bold or italic
    // (no font is).
    static bool doesFontExist(const std::string& fontName);
    static bool getFontBoldFormat(const std::string& fontName);
    static bool getFontItalicFormat(const std::string& fontName);

protected:
    void initializeStyleProvider() override;

private:
    friend class runtime::Singleton<AppTheme>;
    AppTheme() = default;
    static std::shared_ptr<AppTheme> make();
};
