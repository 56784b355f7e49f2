/*
 * Keeps the app's one theme in a file-local pointer that ref() fills on first use. The static font
 * queries go through ref(), so any of them may be the call that builds the theme, and may throw.
 */
#include "content/themes/AppTheme.hpp"

#include "platform/display/Stage.hpp"

#include <memory>
#include <stdexcept>

namespace {
std::unique_ptr<AppTheme> instance;
} // namespace

void AppTheme::resetForTests() {
    instance.reset();
}

AppTheme& AppTheme::ref() {
    if (!instance) {
        // Kept only once it is whole: a failed start leaves no half-made theme behind.
        auto theme = std::make_unique<AppTheme>(Key{});
        theme->initialize();
        // Asks the new theme directly: doesFontExist would enter ref() again while instance is
        // still empty and start another theme.
        if (!theme->hasFont(ArialRegular))
            throw std::runtime_error("AppTheme: no font \"" + ArialRegular + "\" in " +
                                     fontsFolder());
        instance = std::move(theme);
    }
    return *instance;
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

// Without a stage the colour is simply left unset.
void AppTheme::initializeStyleProvider() {
    Theme::initializeStyleProvider();
    if (display::Stage* s = stage()) s->setColor(INITIAL_BG_COL);
}
