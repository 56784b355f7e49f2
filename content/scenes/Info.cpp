/*
 * Turns a tap on a share or support button into a link and hands it to Navi to open. The trigger
 * listener passes the button's name to linkFor, which composes a mail or web link through
 * buildLink and escape without touching the scene's state; the close button dismisses the modal
 * instead. The background, the stacking of groups and the close button's set-up are borrowed from
 * Settings. The listener and the back key handler live from onDidArrive to onWillExit.
 */
#include "content/scenes/Info.hpp"

#include "app/core/AssetMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/managers/LangMan.hpp"
#include "content/scenes/Settings.hpp"
#include "content/sprites/TabBtn.hpp"

#include <cstdio>

namespace {

const bool registered = Scenes::SCENE_INFO.registerScene<Info>();

const std::string ATLAS = "info";
const std::string PSD = "info.psd";
const std::string CLOSE_BTN = "info-close-btn-ui";
const std::string SUPPORT_FACE = "info-grp-1-fg-btn-ui";

// Both the layer lookups and the comparisons in linkFor use this, so layer names and link choice
// stay in step: index 1 with "-icon-ui" gives "info-grp-0-action-1-icon-ui".
std::string sharePart(unsigned i, const std::string& suffix) {
    return "info-grp-0-action-" + std::to_string(i) + suffix;
}

// Code points of UTF-8 text; a byte that starts no whole sequence stands for itself.
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte tell how many bytes follow; ASCII, a stray continuation
        // byte and an invalid lead all give 0.
        const size_t extra = (b & 0xE0) == 0xC0   ? 1
                             : (b & 0xF0) == 0xE0 ? 2
                             : (b & 0xF8) == 0xF0 ? 3
                                                  : 0;
        // Strips the length bits; each continuation byte then adds six more. C3 A9 gives 3, then
        // (3 << 6) | 0x29 = 0xE9, which is é.
        char32_t cp = extra ? b & (0x3F >> extra) : b;
        // A sequence cut short by the end of the text is not whole, and the loop below then reads
        // nothing beyond the end.
        bool whole = i + extra < text.size();
        for (size_t k = 1; whole && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            whole = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(whole ? cp : b);
        // A broken sequence uses up one byte only, so decoding resumes at the very next byte and
        // the loop always advances.
        i += whole ? extra + 1 : 1;
    }
    return out;
}

bool keptAsIs(char32_t c) {
    // The same set that JavaScript's escape() leaves unencoded; everything else gets a percent
    // form.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return c == '*' || c == '@' || c == '-' || c == '.' || c == '/' || c == '+' || c == '_';
}

// Writes one UTF-16 code unit as %u and four hex digits: U+20AC becomes %u20AC.
void appendUnit(std::string& out, unsigned unit) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%%u%04X", unit & 0xFFFFu);
    out += buf;
}

} // namespace

// --- links ------------------------------------------------------------------------------------

std::string Info::escape(const std::string& text) {
    std::string out;
    for (char32_t c : codePoints(text)) {
        if (keptAsIs(c)) {
            out += char(c);
        } else if (c < 256) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%%%02X", unsigned(c) & 0xFFu);
            out += buf;
        } else if (c < 0x10000) {
            appendUnit(out, unsigned(c));
        } else {
            // A code point beyond 16 bits is split into a surrogate pair: U+1F600 leaves v =
            // 0xF600, whose upper bits give D83D and lower ten bits DE00, so the text gains
            // %uD83D%uDE00.
            const unsigned v = unsigned(c) - 0x10000;
            appendUnit(out, 0xD800 + (v >> 10));
            appendUnit(out, 0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

std::string Info::buildLink(const std::string& base, const Params& params) {
    std::string link = base;
    // Only the values are escaped; the base and the parameter names go in as they stand. The first
    // parameter brings the "?", so the base must not carry a query of its own. With no parameters
    // the base comes back unchanged.
    for (size_t i = 0; i < params.size(); ++i)
        link += (i == 0 ? "?" : "&") + params[i].first + "=" + escape(params[i].second);
    return link;
}

// Matches on the name of the button's face layer; any other name gives nullopt, on which
// onTriggered does nothing.
std::optional<std::string> Info::linkFor(const std::string& buttonName) {
    const std::string site = Config::WEBSITE_URL;
    if (buttonName == sharePart(0, "-fg-btn-ui")) {
        const std::string body = SHARE_BODY_FIRST_LINE + "\n\nCheck it out here - " + site +
                                 "\n\niOS - " + Config::APP_STORE_URL_IOS + "\n\nAndroid - " +
                                 Config::APP_STORE_URL_ANDROID;
        return buildLink("mailto:", {{"subject", SHARE_SUBJECT}, {"body", body}});
    }
    if (buttonName == sharePart(1, "-fg-btn-ui"))
        return buildLink(Config::SHARE_WEB_SHARER_URL, {{"u", site}, {"t", SHARE_TAGLINE}});
    if (buttonName == sharePart(2, "-fg-btn-ui"))
        return buildLink(Config::SHARE_TWEET_INTENT_URL,
                         {{"text", SHARE_TAGLINE}, {"hashtags", SHARE_HASHTAGS}, {"url", site}});
    if (buttonName == SUPPORT_FACE)
        return buildLink("mailto:" + Config::SUPPORT_EMAIL_ADDRESS,
                         {{"subject", SUPPORT_SUBJECT}, {"body", ""}});
    return std::nullopt;
}

// --- the screen -------------------------------------------------------------------------------

Info::Info(const ConfigData&) : Scene(Scenes::SCENE_INFO, BG_COL, false) {}

Info::~Info() = default;

void Info::enqueueAssets() {
    assets->enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, ATLAS);
}

void Info::build() {
    DispoHelper::addPSD(PSD, *this, {assets.get()}, {},
                        {"-bg-pattern$", LangMan::ref().prefExcludeFilter()});
    makeShareBtns();
    makeSupportBtn();
    Settings::makeBackground(*this, "info-bg-pattern", assets.get(), BG_PATTERN_GRID,
                             BG_PATTERN_ROT_RANGE);
    // Needs both makers above to have run: it indexes three share buttons and takes the support
    // button's height.
    Settings::stackGroups(
        *this,
        {{"info-title-grp-0-", {shareBtns[0].get(), shareBtns[1].get(), shareBtns[2].get()}},
         {"info-title-grp-1-", {supportBtn.get()}}},
        supportBtn->getBounds().height);
    Settings::setUpCloseBtn(*Settings::layer<Btn>(*this, CLOSE_BTN));
    ready();
}

void Info::makeShareBtns() {
    for (unsigned i = 0; i < 3; ++i) {
        auto btn = std::make_shared<TabBtn>(
            Settings::layer<Btn>(*this, sharePart(i, "-fg-btn-ui")),
            Settings::layer<Img>(*this, sharePart(i, "-bg-ui")), TabBtn::Imgs{},
            TabBtn::Imgs{Settings::layer<Img>(*this, sharePart(i, "-icon-ui"))});
        btn->setFgCol(BTN_FG_COL);
        btn->setBgCol(BTN_BG_COL);
        shareBtns.push_back(btn);
    }
    // The middle button is centred first and its neighbours are placed from its bounds: with x
    // 400, width 200 and a gap of 20 they go to 180 and 620. The left gap comes out equal only if
    // the left button is as wide as the middle one.
    shareBtns[1]->centerToStage();
    const auto mid = shareBtns[1]->getBounds();
    const double gap = SHARE_BTN_GAP * Scaler::defaultCoordSpaceFactor;
    shareBtns[0]->setPos(MathsUtils::round(mid.x - gap - mid.width), mid.y);
    shareBtns[2]->setPos(MathsUtils::round(mid.x + gap + mid.width), mid.y);
}

void Info::makeSupportBtn() {
    // Each language has its own label; only the chosen one's is built (English while none is).
    const std::string label =
        "info-grp-1-label-" + LangMan::ref().prefLangKey().value_or(LangMan::LANG_ENG) + "-ui";
    supportBtn = std::make_shared<TabBtn>(
        Settings::layer<Btn>(*this, SUPPORT_FACE), Settings::layer<Img>(*this, "info-grp-1-bg-ui"),
        TabBtn::Imgs{Settings::layer<Img>(*this, label)},
        TabBtn::Imgs{Settings::layer<Img>(*this, "info-grp-1-icon-ui")});
    supportBtn->setFgCol(BTN_FG_COL);
    supportBtn->setBgCol(BTN_BG_COL);
    supportBtn->centerToStage();
}

void Info::onDidArrive(bool fromModal) {
    Scene::onDidArrive(fromModal);
    triggerListener_ =
        addEventListener(display::Event::TRIGGERED, [this](display::Event& e) { onTriggered(e); });
    listenForBackKey<Scene>(Settings::dismissOnBackKey);
}

void Info::onTriggered(display::Event& event) {
    event.stopPropagation();
    auto* from = dynamic_cast<display::DisplayObject*>(event.target());
    if (!from) return;
    if (from->name() == CLOSE_BTN) {
        Navi::ref().dismissModal();
    } else if (auto link = linkFor(from->name())) {
        Navi::ref().openURL(*link);
    }
}

void Info::stopListening() {
    removeEventListener(triggerListener_);
    triggerListener_ = 0;
    stopBackKey();
}

void Info::onWillExit(bool toModal) {
    Scene::onWillExit(toModal);
    stopListening();
}

void Info::dispose() {
    // Clearing the list and resetting the pointer leave none of these buttons to dispose on a
    // second call; the pointer is also null if build never ran.
    for (const auto& btn : shareBtns)
        btn->dispose();
    shareBtns.clear();
    if (supportBtn) supportBtn->dispose();
    supportBtn.reset();
    Scene::dispose();
}
