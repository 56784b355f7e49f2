/*
 * Checks how a theme picks fonts by interface language and by text, how a font folder is loaded or
 * refused, and how alert sizes follow the device. The language tests switch the fixture's theme
 * with setLangKey() before opening an alert, because an alert keeps the fonts it was opened with.
 * Drawn text is judged by counting pixels that differ from the alert's background colour. The
 * device test uses no fixture and sets up runtime, screen and theme afresh for each case.
 */
#include "platform/ui/Theme.hpp"

#include "platform/ads/TestConsentForm.hpp"
#include "platform/display/Button.hpp"
#include "platform/display/FontRegistry.hpp"
#include "platform/display/TextField.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/ui/Alert.hpp"
#include "tests/platform/ui/UiFixture.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace display;
using ui::Alert;

namespace {

struct ThemeTest : uitest::UiFixture {};

nlohmann::json copyTexts() {
    // A file that cannot be opened makes parse() throw, and a missing section makes at() throw, so
    // a test never runs on empty texts. The section is copied out before the parsed document goes.
    std::ifstream in(testsupport::assetsDir() + "/data/copy/copy.json");
    return nlohmann::json::parse(in).at("copy");
}

} // namespace

TEST_F(ThemeTest, FontsFollowTheInterfaceLanguage) {
    struct Case {
        std::string lang, font;
    };
    // Only "hin" has a font of its own here; a language without one, such as "fra", falls back to
    // ArialRegular.
    for (const Case& c : std::vector<Case>{{"hin", "PelmoraHindiLegacy"},
                                           {"eng", "ArialRegular"},
                                           {"", "ArialRegular"},
                                           {"fra", "ArialRegular"}}) {
        SCOPED_TRACE(c.lang);
        theme->setLangKey(c.lang);
        EXPECT_EQ(theme->langKey(), c.lang);
        EXPECT_EQ(theme->fontName(), c.font);
        // Fetched again after each setLangKey(); all four formats have to change together.
        const ui::AlertStyle& s = theme->alertStyle();
        for (const TextFormat* f :
             {&s.titleFormat, &s.messageFormat, &s.buttonFormat, &s.ctaButtonFormat})
            EXPECT_EQ(f->font, c.font);
    }
}

TEST_F(ThemeTest, AnOpenAlertKeepsItsFontsAndTheNextTakesTheNewOnes) {
    auto english = Alert::show("Title", "Message", {{"OK"}});
    theme->setLangKey("hin");
    auto hindi = Alert::show("Ñ Ãø õĊí Ē?", "Ďă ùÕî Āä ßÉÖ", {{"ĀåÊ"}});
    EXPECT_EQ(english->titleField()->format().font, "ArialRegular");
    EXPECT_EQ(hindi->titleField()->format().font, "PelmoraHindiLegacy");
    EXPECT_EQ(hindi->buttonAt(0)->textFormat().font, "PelmoraHindiLegacy");
}

TEST_F(ThemeTest, HoldsThePackFontsByNameWithoutBoldOrItalic) {
    for (const char* name : {"ArialRegular", "SourceSansPro", "PelmoraHindiLegacy"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(theme->hasFont(name));
        EXPECT_TRUE(FontRegistry::hasFont(name)) << "registered for text fields";
        EXPECT_FALSE(theme->isFontBold(name));
        EXPECT_FALSE(theme->isFontItalic(name));
    }
    EXPECT_FALSE(theme->hasFont("Helvetica"));
    // The flags are bold, then italic. The change shows in a style asked for afterwards, while an
    // unknown name throws.
    theme->fonts().setFlags("SourceSansPro", true, false);
    EXPECT_TRUE(theme->isFontBold("SourceSansPro"));
    EXPECT_TRUE(theme->smallFontAlertStyle().messageFormat.bold);
    EXPECT_THROW(theme->fonts().setFlags("Helvetica", true, true), std::out_of_range);
}

TEST_F(ThemeTest, ABrokenFontFolderIsReportedWithTheFileAndEntry) {
    struct Case {
        const char* json;
        const char* says;
    };
    // Each case gets a step further than the one before: no file, JSON cut short, no fonts object,
    // an absent font file, and a language naming font B where only A is defined.
    const Case cases[] = {
        {nullptr, "cannot be read"},
        {"{\"fonts\": ", "malformed JSON"},
        {"{\"langFonts\": {}}", "no object \"fonts\""},
        {"{\"fonts\": {\"A\": \"missing.ttf\"}, \"langFonts\": {}}", "font \"A\": no file"},
        {"{\"fonts\": {\"A\": \"a.ttf\"}, \"langFonts\": {\"hin\": \"B\"}}",
         "language \"hin\" names no font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::string dir = testsupport::freshTempDir("fonts");
        // The last case needs a.ttf to exist to get past the file check. Each temporary stream
        // closes at the end of its statement, so load() finds the files complete.
        std::ofstream(dir + "/a.ttf") << "x";
        if (c.json) std::ofstream(dir + "/fonts.json") << c.json;
        ui::ThemeFonts fonts;
        // nlohmann's parse error is not a std::runtime_error, so load() has to translate it;
        // otherwise it would escape this catch.
        try {
            fonts.load(dir);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(dir + "/fonts.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
        // This holds even in the last case, where A and its file are in order: load() takes the
        // whole file or none of it.
        EXPECT_FALSE(fonts.has("A")) << "nothing taken from a broken file";
    }
}

// Pictures to look at: the progress-reset alert in both interface languages.
TEST_F(ThemeTest, AlertsInEnglishAndHindiDrawTheirTexts) {
    nlohmann::json copy = copyTexts();
    stage().setColor(0x007A72);
    // A std::string, because "alert-" + lang below could not join two char pointers.
    for (const std::string lang : {"eng", "hin"}) {
        SCOPED_TRACE(lang);
        theme->setLangKey(lang);
        auto alert =
            Alert::show(copy["are_you_sure"][lang], copy["all_progress_will_be_lost"][lang],
                        {{copy["cancel"][lang]}, {copy["reset"][lang], true}});
        keep("alert-" + lang);
        for (auto* field : {alert->titleField().get(), alert->messageField().get()}) {
            Rectangle box = field->getBounds(nullptr);
            EXPECT_GT(field->textBounds().width, 40);
            // Each pixel off the background colour adds 1, so the check shows that letters were
            // drawn and not just laid out.
            int ink = 0;
            for (double y = box.y; y < box.bottom(); ++y)
                for (double x = box.x; x < box.right(); ++x)
                    ink += screen.rgbAtPoint(x, y) != alert->style().backgroundColor;
            EXPECT_GT(ink, 50) << field->text();
        }
        alert->cancel();
    }
}

TEST_F(ThemeTest, TextsTheHindiFontCannotDrawTakeTheEnglishFont) {
    theme->setLangKey("hin");
    nlohmann::json copy = copyTexts();
    // A banner's gate keeps the English defaults in the Hindi interface.
    std::string prompt = copy["select_the_number_divisible"]["hin"];
    // The placeholder is 9 characters long, percent signs included. If the text lacked it, find()
    // would give npos and replace() would throw.
    prompt.replace(prompt.find("%divisor%"), 9, "7");
    auto gate = Alert::show("Ask an adult for help", prompt, {{"21"}, {"OK"}});
    // The font is chosen for each text, not for the whole alert: "21" keeps the Hindi font beside
    // an "OK" that does not.
    EXPECT_EQ(gate->titleField()->format().font, "ArialRegular");
    EXPECT_EQ(gate->messageField()->format().font, "PelmoraHindiLegacy");
    EXPECT_EQ(gate->buttonAt(0)->textFormat().font, "PelmoraHindiLegacy") << "digits are there";
    EXPECT_EQ(gate->buttonAt(1)->textFormat().font, "ArialRegular");
    keep("alert-hin-mixed");
}

namespace {

// How many pixel rows of the message field hold ink: the height of its capitals in pixels.
int messageInkRows(testsupport::SoftwareScreen& screen, const Alert& alert) {
    // Draws first, since the pixels are read back. A row counts once, at its first inked pixel, so
    // the result is a letter height only for a message of one line.
    screen.draw();
    Rectangle box = alert.messageField()->getBounds(nullptr);
    int rows = 0;
    for (double y = box.y; y < box.bottom(); ++y) {
        bool ink = false;
        for (double x = box.x; x < box.right() && !ink; ++x)
            ink = screen.rgbAtPoint(x, y) != alert.style().backgroundColor;
        rows += ink;
    }
    return rows;
}

} // namespace

// A parent reads a desktop's alert from further off than a phone's, where a stage point is
// three pixels of a small screen; a phone and a tablet keep the size they had, and a small
// desktop window still holds the longest alert, the consent form in both languages, whole.
TEST(ThemeOnDevices, ADesktopAlertIsReadAtArmsLengthAndPhonesAndTabletsKeepTheirSize) {
    // The default sizes, against which each case's scale is measured.
    const ui::AlertStyle plain;
    struct Case {
        const char* device;
        int stageW, stageH;
        double scale;
    };
    // A desktop stage of 768 or 1080 gets the full 1.5; at 500 high the factor shrinks to 1.5 *
    // 500 / 640 = 1.171875.
    for (const Case& c : {Case{"desktop", 1024, 768, 1.5}, Case{"desktop", 1920, 1080, 1.5},
                          Case{"desktop", 800, 500, 1.5 * 500 / 640}, Case{"phone", 640, 360, 1},
                          Case{"tablet", 853, 533, 1}}) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.stageH));
        // The expected sizes depend on the device and the stage height, so the runtime and the
        // screen are set up before the theme.
        runtime::Runtime::resetForTests();
        runtime::Options o;
        o.headless = true;
        o.device = c.device;
        runtime::Runtime::ref().init(o);
        testsupport::SoftwareScreen screen{c.stageW, c.stageH};
        uitest::PackTheme theme;
        const ui::AlertStyle& s = theme.alertStyle();
        EXPECT_DOUBLE_EQ(s.messageFormat.size, plain.messageFormat.size * c.scale);
        EXPECT_DOUBLE_EQ(s.buttonHeight, plain.buttonHeight * c.scale);
        EXPECT_DOUBLE_EQ(s.maxWidth, plain.maxWidth * c.scale);
        ads::TestConsentForm::Texts both = ads::TestConsentForm::textsFor("");
        auto form = Alert::show(both.title, both.message, {{both.consent}, {both.doNotConsent}});
        // No clip rectangle means the whole message fits.
        EXPECT_FALSE(form->messageField()->clipRect()) << "the message is cut";
        form->cancel();
        // Only the full desktop scale goes on to the pixel checks; the 500-high desktop, the phone
        // and the tablet stop here.
        if (c.scale < ui::Theme::DESKTOP_ALERT_SCALE) continue;
        // One stage point is one pixel on a desktop.
        auto alert = Alert::show("Ask an adult for help", "HELLO", {{"12"}, {"21"}});
        EXPECT_GE(messageInkRows(screen, *alert), 16);
        // Two-digit labels need little room, so these bounds show that a button has a least size
        // of its own.
        EXPECT_GE(alert->buttonAt(0)->getBounds(nullptr).height, 60);
        EXPECT_GE(alert->buttonAt(0)->getBounds(nullptr).width, 60);
        alert->cancel();
    }
}
