/*
 * Checks how a text field is made from a placeholder record: its text or HTML, font settings, box
 * and place. The small parsers for alignment letters and for the apostrophe entity are tested on
 * their own first. The later tests publish placeholder records through the fixture, build fields
 * from them by name with or without overrides, and compare the results or the error texts.
 */
#include "app/display/TF.hpp"
#include "app/display/DispoHelper.hpp"
#include "platform/ui/Theme.hpp"
#include "tests/app/display/LayoutFixture.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

using display::HAlign;
using display::VAlign;
using nlohmann::json;
using testsupport::LayoutFixture;
using Align = TF::TxtAlignProps;

using testsupport::errorOf;

namespace {

struct AlignCase {
    const char* text;
    std::optional<Align> expected;
    // Shows a failing case by its letters in the gtest output.
    friend std::ostream& operator<<(std::ostream& o, const AlignCase& c) {
        return o << '"' << c.text << '"';
    }
};

class TxtAlign : public testing::TestWithParam<AlignCase> {};

TEST_P(TxtAlign, ReadsEitherOrderOfLetters) {
    EXPECT_EQ(TF::txtAlignPropsFromStr(GetParam().text), GetParam().expected);
}

// One letter is enough only if it fits both axes, as "c" or "m" does; "l" alone gives nothing.
// With two letters an unknown one leaves its axis empty, as in "tx", and when both are for the
// same axis the later wins, so "lr" is right. Nothing at all comes from two unknown letters, an
// empty text or three letters.
INSTANTIATE_TEST_SUITE_P(Letters, TxtAlign,
                         testing::Values(AlignCase{"tc", Align{HAlign::Center, VAlign::Top}},
                                         AlignCase{"ct", Align{HAlign::Center, VAlign::Top}},
                                         AlignCase{"CT", Align{HAlign::Center, VAlign::Top}},
                                         AlignCase{"mt", Align{HAlign::Center, VAlign::Top}},
                                         AlignCase{"lb", Align{HAlign::Left, VAlign::Bottom}},
                                         AlignCase{"bl", Align{HAlign::Left, VAlign::Bottom}},
                                         AlignCase{"rc", Align{HAlign::Right, VAlign::Center}},
                                         AlignCase{"cr", Align{HAlign::Right, VAlign::Center}},
                                         AlignCase{"c", Align{HAlign::Center, VAlign::Center}},
                                         AlignCase{"M", Align{HAlign::Center, VAlign::Center}},
                                         AlignCase{"lr", Align{HAlign::Right, std::nullopt}},
                                         AlignCase{"tx", Align{std::nullopt, VAlign::Top}},
                                         AlignCase{"x", std::nullopt}, AlignCase{"l", std::nullopt},
                                         AlignCase{"xy", std::nullopt}, AlignCase{"", std::nullopt},
                                         AlignCase{"ctc", std::nullopt}));

TEST(TF, ParseTxtTurnsTheEntityIntoAnApostrophe) {
    EXPECT_EQ(TF::parseTxt("Let&rsquo;s go, let&rsquo;s"), "Let's go, let's");
    // Each entity is replaced, even where two touch.
    EXPECT_EQ(TF::parseTxt("&rsquo;&rsquo;"), "''");
    EXPECT_EQ(TF::parseTxt("plain"), "plain");
}

// Text placeholders on the 1280 x 1600 stage (art board scale 2).
struct TFFromPlaceholder : LayoutFixture {
    TFFromPlaceholder() {
        // Set before any field is built, because building one looks up the font that its record
        // names.
        ui::Theme::setFontsFolder(testsupport::assetsDir() + "/fonts");
        placeholder("title", {{"txt", "Let&rsquo;s play"}});
    }
    void placeholder(const std::string& name, json fields) {
        // A complete, valid placeholder, so a test has to name only the fields it changes. The
        // empty `tas` means that no atlas is searched for a picture.
        json base = {{"placeholder", true},
                     {"x", 512},
                     {"y", 100},
                     {"width", 300.4},
                     {"height", 40.2},
                     {"tas", json::array()},
                     {"txtprops", "28,#FF8000,ArialRegular,tc"}};
        // The given fields win over the base ones.
        base.update(fields);
        record(name, base);
    }
};

} // namespace

TEST_F(TFFromPlaceholder, TakesTextFontBoxAndPlaceFromTheRecord) {
    auto tf = TF::tfFromPlaceholderTx("title");
    EXPECT_EQ(tf->text(), "Let's play");
    EXPECT_FALSE(tf->isHtmlText());
    EXPECT_EQ(tf->format().size, 28); // 28 art pixels = 14 art points, x 2
    EXPECT_EQ(tf->format().color, 0xFF8000u);
    EXPECT_EQ(tf->format().font, "ArialRegular");
    EXPECT_EQ(tf->format().horizontalAlign, HAlign::Center);
    EXPECT_EQ(tf->format().verticalAlign, VAlign::Top);
    EXPECT_EQ(tf->boxWidth(), 601); // round(300.4 x 2)
    // 40.2 x 2 = 80.4, rounded to 80.
    EXPECT_EQ(tf->boxHeight(), 80);
    EXPECT_EQ(tf->pivotX(), 301); // 300.5 rounded up
    EXPECT_EQ(tf->x(), 640);
    // 100 x 2 + 32, the board's centred place for y.
    EXPECT_EQ(tf->y(), 232);
    EXPECT_EQ(tf->name(), "title");
    EXPECT_FALSE(tf->touchable());
}

TEST_F(TFFromPlaceholder, HtmlWhenThereIsNoTextAndOverrides) {
    // The base has no `txt`, so the field falls back to `html` and is marked as HTML.
    placeholder("rich", {{"html", "<b>Hi</b>"}});
    auto rich = TF::tfFromPlaceholderTx("rich");
    EXPECT_TRUE(rich->isHtmlText());
    EXPECT_EQ(rich->text(), "<b>Hi</b>");

    // Name, text and text properties are overridden for this one field, but the record it was
    // built from is still "title", as textureName() shows.
    auto other = TF::tfFromPlaceholderTx("title", "C", "other-name", "New text", false,
                                         "20,#000000,ArialRegular,lb");
    EXPECT_EQ(other->name(), "other-name");
    EXPECT_EQ(other->textureName(), "title");
    EXPECT_EQ(other->text(), "New text");
    // 20 art pixels are 10 art points, shown at 10 x 2 = 20.
    EXPECT_EQ(other->format().size, 20);
    EXPECT_EQ(other->format().horizontalAlign, HAlign::Left);

    auto html = TF::tfFromPlaceholderTx("title", "C", std::nullopt, "<i>x</i>", true);
    EXPECT_TRUE(html->isHtmlText());
    EXPECT_EQ(html->text(), "<i>x</i>");

    // With neither `txt` nor `html` the field is built with an empty text and raises nothing.
    placeholder("empty", json::object());
    EXPECT_EQ(TF::tfFromPlaceholderTx("empty")->text(), "");
}

TEST_F(TFFromPlaceholder, RecordErrorsHaveTheirTexts) {
    // A plain record without the placeholder flag, which a text field refuses. The records below
    // are proper placeholders with one field changed in each.
    record("picture");
    placeholder("marker", {{"txtprops", ""}});
    // Only three of the four parts are given; the alignment is missing.
    placeholder("short", {{"txtprops", "28,#FF8000,ArialRegular"}});
    placeholder("font", {{"txtprops", "28,#FF8000,Comic,tc"}});
    placeholder("align", {{"txtprops", "28,#FF8000,ArialRegular,x"}});
    placeholder("grid", {{"grid9", "1,2,3,4"}});
    const std::pair<const char*, const char*> cases[] = {
        {"picture", "TFs can only be inited from placholders. \"picture\""},
        {"marker", "Psd prop `txtprops` required for TF \"marker\""},
        {"short", "Psd field `txtprops` wrong length for short (28,#FF8000,ArialRegular)"},
        {"font", "Font name in `txtprops` not found: font (Comic)"},
        {"align", "Unable to parse font alignment in `txtprops`, not found: align (x)"},
        {"nothing", "Texture not found \"nothing\""},
    };
    for (auto [name, message] : cases)
        EXPECT_EQ(errorOf([&] { TF::tfFromPlaceholderTx(name); }), message);
    auto grid = TF::tfFromPlaceholderTx("grid"); // a text field takes no grid when built
    // The grid helpers raise when called directly on a text field, although building one from the
    // same record went through.
    EXPECT_EQ(errorOf([&] { DispoHelper::applyGrid9(*grid); }),
              "Dispo grid doesn't support grid9 defined in psd info");
    EXPECT_EQ(errorOf([&] { DispoHelper::snapDimsToPixelsIfGrid9Exists(*grid); }),
              "Dispo grid doesn't support grid9 property for snapping");
}
