/*
 * Checks the info screen's outgoing links, first as plain functions from a button name to a link,
 * then by pressing the buttons in a running app. The press tests compare the opened address with
 * Info::linkFor, so they rest on the table that spells out each link in full. InfoRun starts the
 * app with the screen open in a chosen language, and the remaining tests cover its layout, its
 * layers and the ways to close it.
 */
#include "content/scenes/Info.hpp"

#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "content/Scenes.hpp"
#include "content/sprites/TabBtn.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/content/scenes/ModalRun.hpp"
#include "tests/support/CleanState.hpp"

#include <gtest/gtest.h>

namespace {

using testsupport::ModalRun;

// The rules are those of JavaScript's old escape function: letters, digits and seven signs stay,
// UTF-16 units below 256 become two hex digits, and larger ones become %u with four. The text
// comes in as UTF-8 and has to be decoded first, so the two bytes C3 A9 give the single %E9. A
// character beyond the first plane takes two units: 1F600 less 10000 is F600, which splits into
// D83D and DE00.
TEST(InfoLinks, TheLegacyEscapeKeepsItsSevenAndWidensTheRest) {
    const std::pair<const char*, const char*> cases[] = {
        {"AZaz09*@-./+_", "AZaz09*@-./+_"},
        {"a b\nc:d", "a%20b%0Ac%3Ad"},
        {"~!#$%&'()=?,;", "%7E%21%23%24%25%26%27%28%29%3D%3F%2C%3B"},
        {"caf\xC3\xA9", "caf%E9"},                    // below 256: two digits
        {"\xE0\xA4\xB9\xE0\xA4\xBF", "%u0939%u093F"}, // Devanagari
        {"\xF0\x9F\x98\x80", "%uD83D%uDE00"},         // beyond the first plane
        {"", ""},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(Info::escape(text), escaped) << text;
}

// Neighbouring string literals are joined, so an escape split over two lines, such as a percent
// sign and then 20, is still one escape. The slash is among the signs kept, which is why the
// addresses read https%3A// with only the colon escaped.
TEST(InfoLinks, EachButtonBuildsItsLinkByteForByte) {
    const std::pair<const char*, const char*> cases[] = {
        {"info-grp-0-action-0-fg-btn-ui",
         "mailto:?subject=Pelmora%20Hindi%20-%20A%20great%20new%20app%20for%20kids%20to%20learn%"
         "20Hindi&body=There%20is%20a%20great%20new%20app%20for%20kids%20to%20learn%20Hindi%20-%"
         "20Pelmora%20Hindi.%0A%0ACheck%20it%20out%20here%20-%20https%3A//example.com/"
         "%0A%0AiOS%20-%20https%3A//example.com/store/ios/pelmora-hindi%0A%0AAndroid%20-%20https%"
         "3A//example.com/store/android/pelmora-hindi"},
        {"info-grp-0-action-1-fg-btn-ui",
         "https://social.example.com/sharer/sharer.php?u=https%3A//example.com/"
         "&t=Teach%20kids%20Hindi%20the%20fun%20way%21"},
        {"info-grp-0-action-2-fg-btn-ui",
         "https://microblog.example.com/intent/tweet?text=Teach%20kids%20Hindi%20the%20fun%20way%"
         "21&hashtags=Pelmora&url=https%3A//example.com/"},
        {"info-grp-1-fg-btn-ui", "mailto:support@example.com?subject=Enquiries/Issues&body="},
    };
    for (const auto& [button, link] : cases)
        EXPECT_EQ(Info::linkFor(button), link) << button;
    // A button without a link gives an empty optional, not an empty string, so callers can tell
    // the two apart.
    EXPECT_EQ(Info::linkFor("info-close-btn-ui"), std::nullopt);
}

struct InfoRun : ModalRun {
    explicit InfoRun(const std::string& lang = "eng", const std::vector<std::string>& args = {})
        : ModalRun(Scenes::SCENE_INFO, lang, false, args) {}
    // Valid only while the info screen is open.
    Info& info() { return screen<Info>(); }
};

TEST(InfoScreen, EachPressOpensItsLinkAtOnceAndTheScreenStays) {
    InfoRun run;
    run.app.shot("info-eng");
    auto& rt = runtime::Runtime::ref();
    // Pairs each button with the name its link is filed under. The share buttons must stand in the
    // order of their action numbers.
    std::vector<std::pair<const TabBtn*, std::string>> presses;
    for (unsigned i = 0; i < 3; ++i)
        presses.emplace_back(run.info().shareBtns[i].get(),
                             "info-grp-0-action-" + std::to_string(i) + "-fg-btn-ui");
    presses.emplace_back(run.info().supportBtn.get(), "info-grp-1-fg-btn-ui");
    for (const auto& [btn, face] : presses) {
        run.tapBtn(*btn);
        // value() throws for a name without a link, so a mistyped name fails the test.
        EXPECT_EQ(rt.lastOpenedURL(), Info::linkFor(face).value()) << face;
        EXPECT_EQ(Navi::ref().outsideLinks().alert(), nullptr) << "no gate, no confirmation";
        EXPECT_EQ(run.app.currentName(), "Info");
    }
}

TEST(InfoScreen, SharersSitSideBySideAroundTheCentre) {
    InfoRun run("eng", {"--device", "phone"});
    run.app.shot("info-phone-eng");
    auto& b = run.info().shareBtns;
    const auto l = b[0]->getBounds(), m = b[1]->getBounds(), r = b[2]->getBounds();
    EXPECT_NEAR(m.x + m.width / 2, Scaler::stageW / 2, 0.5);
    // Compares the two gaps: from the left button's right edge to the middle one, and from the
    // middle one's right edge to the right button.
    EXPECT_EQ(m.x - (l.x + l.width), r.x - (m.x + m.width));
    EXPECT_EQ(l.y, m.y);
    EXPECT_EQ(r.y, m.y);
}

// With each language in turn, as two runs of the app.
TEST(InfoScreen, OnlyTheChosenLanguagesLayersAreBuilt) {
    for (const std::string lang : {"eng", "hin"}) {
        {
            InfoRun run(lang);
            const std::string other = lang == "eng" ? "-hin" : "-eng";
            // Looks at the screen's direct children and rejects a name with the other language's
            // suffix anywhere in it.
            for (const auto& child : run.app.current()->children())
                EXPECT_EQ(child->name().find(other), std::string::npos) << child->name();
            // The loop above would also pass on a screen with no children, so the chosen
            // language's layers are asked for by name.
            EXPECT_TRUE(run.app.current()->getChildByName("info-title-grp-0-" + lang));
            EXPECT_TRUE(run.app.current()->getChildByName("info-grp-1-label-" + lang + "-ui"));
            if (lang == "hin") run.app.shot("info-hin");
        }
        // The run has ended with the inner block, so the second language starts from a fresh
        // state.
        testsupport::CleanState::reset();
    }
}

// On this screen the back key goes back to home and does not end the app. The screen is then
// opened again, so both ways of closing are tried in one run.
TEST(InfoScreen, TheBackKeyClosesItLikeTheCloseButton) {
    InfoRun run;
    runtime::Runtime::ref().backKey();
    EXPECT_FALSE(runtime::Runtime::ref().quitting());
    EXPECT_TRUE(run.app.runUntilArrived("Home"));
    Navi::ref().openScene(Scenes::SCENE_INFO, true);
    ASSERT_TRUE(run.app.runUntilArrived("Info"));
    run.tapChild("info-close-btn-ui");
    EXPECT_TRUE(run.app.runUntilArrived("Home"));
}

} // namespace
