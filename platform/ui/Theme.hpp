#pragma once
#include "platform/ui/AlertStyle.hpp"
#include "platform/ui/ThemeFonts.hpp"

#include <string>

namespace display {
class Stage;
}

namespace ui {

// The base theme of the UI controls: the fonts it holds, the interface font of the current
// language, and the alert styles built from them. A subclass overrides
// initializeStyleProvider() to add its own set-up after the base's and calls initialize()
// once it is whole; from then on it is the current theme, which styles new alerts.
class Theme {
public:
    virtual ~Theme();
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    // The theme that styles alerts, or null while none is set up.
    static Theme* current();

    // Where the next theme reads "fonts.json" and its font files. Default: "fonts" in the
    // --assets folder when one was given, else in "assets" beside the executable.
    static void setFontsFolder(std::string folder);
    static std::string fontsFolder();

    // Sets the fonts up again for an interface language ("eng", "hin", or empty while none is
    // chosen). Alerts shown from now on use them; open ones keep theirs.
    void setLangKey(const std::string& langKey);
    const std::string& langKey() const { return langKey_; }
    // The interface font of the current language.
    const std::string& fontName() const { return fontName_; }

    bool hasFont(const std::string& name) const { return fonts_.has(name); }
    bool isFontBold(const std::string& name) const { return fonts_.isBold(name); }
    bool isFontItalic(const std::string& name) const { return fonts_.isItalic(name); }

    const AlertStyle& alertStyle() const { return alertStyle_; }
    // The plain message look: inner margin and gap 2, title and message in "SourceSansPro"
    // 10 pt white at the top left, at most 310 x 310 points; buttons as alertStyle().
    AlertStyle smallFontAlertStyle() const;

    static inline const std::string SMALL_FONT_NAME = "SourceSansPro";
    // A phone's alert is read from a hand's length away; on a desktop, where one stage point is
    // one pixel and the screen is further off, it is drawn up to this much larger: in full on a
    // stage of DESKTOP_ALERT_FULL_HEIGHT points or more, less on a smaller one, which must still
    // hold the longest alert whole.
    static constexpr double DESKTOP_ALERT_SCALE = 1.5;
    static constexpr double DESKTOP_ALERT_FULL_HEIGHT = 640;

protected:
    Theme() = default;

    // Loads the fonts, runs the style set-up and makes this the current theme.
    void initialize();
    // The style set-up: the base builds the alert style in the current interface font, larger
    // on a desktop.
    virtual void initializeStyleProvider();

    AlertStyle& mutableAlertStyle() { return alertStyle_; }
    ThemeFonts& fonts() { return fonts_; }
    // The current display engine's stage, or null.
    static display::Stage* stage();
    static double desktopAlertScale();

private:
    void applyFonts();

    ThemeFonts fonts_;
    std::string langKey_;
    std::string fontName_;
    AlertStyle alertStyle_;
};

} // namespace ui
