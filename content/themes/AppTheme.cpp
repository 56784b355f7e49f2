/*
 * Makes the app's theme in two steps, construction then initialisation, and answers the static
 * font queries through the shared instance.
 */
#include "content/themes/AppTheme.hpp"

#include "platform/display/Stage.hpp"

#include <memory>
#include <stdexcept>

// Kept only once it is whole: a failed start leaves no half-made theme behind.
std::shared_ptr<AppTheme> AppTheme::make() {
    // The private constructor rules out std::make_shared.
    std::shared_ptr<AppTheme> theme(new AppTheme());
    // Kept out of the constructor: virtual calls made during base construction would not reach
    // this class's overrides.
    theme->initialize();
    if (!theme->hasFont(ArialRegular))
        throw std::runtime_error("AppTheme: no font \"" + ArialRegular + "\" in " + fontsFolder());
    return theme;
}

bool AppTheme::doesFontExist(const std::string& fontName) {
    return ref().hasFont(fontName);
}

bool AppTheme::getFontBoldFormat(const std::string& fontName) {
    return ref().isFontBold(fontName);
}

bool AppTheme::getFontItalicFormat(const std::string& fontName) {
    return ref().isFontItalic(fontName);
}

void AppTheme::initializeStyleProvider() {
    Theme::initializeStyleProvider();
    // Without a stage the colour is skipped, not an error.
    if (display::Stage* s = stage()) s->setColor(INITIAL_BG_COL);
}
