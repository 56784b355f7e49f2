/*
 * Loads the fonts, builds the alert style from them and publishes the theme through a plain
 * pointer that does not own it. The order matters: the font files come first, then the interface
 * font chosen from them, then the style that uses it, and the pointer last. A later language
 * change rewrites the fonts inside the finished style and leaves its scaled lengths alone.
 */
#include "platform/ui/Theme.hpp"

#include "platform/display/Engine.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/InstallFolder.hpp"
#include "platform/runtime/Runtime.hpp"

#include <algorithm>
#include <filesystem>

namespace ui {
namespace {

Theme*& currentTheme() {
    static Theme* theme = nullptr;
    return theme;
}

std::string& fontsFolderOverride() {
    static std::string folder;
    return folder;
}

bool onDesktop() {
    // No runtime counts as a desktop, and testing for it first keeps ref() from being called
    // without one.
    return !runtime::Runtime::exists() || !runtime::Runtime::ref().device().mobile;
}

void setFont(display::TextFormat& format, const std::string& font, bool bold) {
    format.font = font;
    format.bold = bold;
}

} // namespace

Theme::~Theme() {
    // A newer theme may already have taken the place and must then stay current.
    if (currentTheme() == this) currentTheme() = nullptr;
}

Theme* Theme::current() {
    return currentTheme();
}

void Theme::setFontsFolder(std::string folder) {
    fontsFolderOverride() = std::move(folder);
}

std::string Theme::fontsFolder() {
    if (!fontsFolderOverride().empty()) return fontsFolderOverride();
    return (std::filesystem::path(runtime::InstallFolder::assets()) / "fonts").string();
}

display::Stage* Theme::stage() {
    auto* engine = display::Engine::current();
    return engine ? engine->stage().get() : nullptr;
}

void Theme::initialize() {
    fonts_.load(fontsFolder());
    fontName_ = fonts_.fontForLang(langKey_);
    initializeStyleProvider();
    currentTheme() = this;
}

void Theme::initializeStyleProvider() {
    // Starting from fresh defaults keeps a repeated set-up from scaling twice.
    alertStyle_ = AlertStyle{};
    if (onDesktop()) alertStyle_ = alertStyle_.scaled(desktopAlertScale());
    alertStyle_.titleFormat.verticalAlign = display::VAlign::Top;
    alertStyle_.messageFormat.verticalAlign = display::VAlign::Top;
    applyFonts();
}

double Theme::desktopAlertScale() {
    display::Stage* s = stage();
    double h = s ? s->stageHeight() : DESKTOP_ALERT_FULL_HEIGHT;
    // A stage 480 high gives 1.5 * 480 / 640 = 1.125; below about 427 the lower bound holds the
    // result at 1.
    return std::clamp(DESKTOP_ALERT_SCALE * h / DESKTOP_ALERT_FULL_HEIGHT, 1.0,
                      DESKTOP_ALERT_SCALE);
}

void Theme::setLangKey(const std::string& langKey) {
    langKey_ = langKey;
    fontName_ = fonts_.fontForLang(langKey);
    applyFonts();
}

void Theme::applyFonts() {
    bool bold = fonts_.isBold(fontName_);
    setFont(alertStyle_.titleFormat, fontName_, bold);
    setFont(alertStyle_.messageFormat, fontName_, bold);
    setFont(alertStyle_.buttonFormat, fontName_, bold);
    setFont(alertStyle_.ctaButtonFormat, fontName_, bold);
    // English texts (a gate's defaults, an "OK") stay legible in the Hindi interface font.
    alertStyle_.fallbackFont = fonts_.fontForLang(ThemeFonts::FALLBACK_LANG);
}

AlertStyle Theme::smallFontAlertStyle() const {
    AlertStyle s = alertStyle_;
    // These lengths replace values already scaled, so they are the same on a desktop, while the
    // buttons keep their desktop size.
    s.padding = 2;
    s.gap = 2;
    s.maxWidth = 310;
    s.maxHeight = 310;
    for (display::TextFormat* f : {&s.titleFormat, &s.messageFormat}) {
        f->font = SMALL_FONT_NAME;
        f->size = 10;
        f->color = 0xFFFFFF;
        f->bold = fonts_.isBold(SMALL_FONT_NAME);
        f->horizontalAlign = display::HAlign::Left;
        f->verticalAlign = display::VAlign::Top;
    }
    return s;
}

} // namespace ui
