/*
 * Checks how text is parsed, wrapped, aligned, shaped and drawn. Markup is first tested on its own
 * as a list of runs; the other tests lay text out in fields and compare line counts and bounds, or
 * draw it and measure the ink by colour. Fonts are registered by name before each field test,
 * because a text format refers to its font by that name. Most widths are compared with each other
 * or held to loose ranges, so the tests do not hang on exact glyph sizes.
 */
#include "platform/display/TextField.hpp"

#include "platform/display/FontRegistry.hpp"
#include "platform/display/RichText.hpp"
#include "platform/display/Stage.hpp"
#include "tests/support/SoftwareScreen.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace display;
using testsupport::SoftwareScreen;

namespace {

// Absolute paths to system fonts: the field tests need these files on the machine that runs them.
constexpr const char* LATIN = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* LATIN_BOLD = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
constexpr const char* DEVA = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";

// The box around every pixel whose colour is near `rgb` (not the background).
Rectangle inkBox(const SoftwareScreen& s, int w, int h, std::uint32_t rgb, int tolerance = 60) {
    // The box starts inside out, so the first match sets all four sides. If nothing matches, r
    // stays -1 and an empty rectangle is returned.
    int l = w, t = h, r = -1, b = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (testsupport::colorsNear(s.pixel(x, y) | 0xFF000000, 0xFF000000 | rgb, tolerance)) {
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
            }
    if (r < 0) return {};
    // The right and bottom pixels belong to the box, hence the + 1: ink in a single column 7 gives
    // 7 - 7 + 1 = 1.
    return {double(l), double(t), double(r - l + 1), double(b - t + 1)};
}

struct TextFieldTest : ::testing::Test {
    void SetUp() override {
        FontRegistry::registerFont("Sans", LATIN, LATIN_BOLD);
        // Registered without a bold face, unlike the Latin font.
        FontRegistry::registerFont("Deva", DEVA);
    }
    // Keeps the picture for a look when PELMORA_SHOTS names a folder.
    void keep(const SoftwareScreen& s, const std::string& name) {
        if (const char* dir = std::getenv("PELMORA_SHOTS"))
            s.savePng(std::string(dir) + "/" + name + ".png");
    }
};

} // namespace

TEST(RichText, HtmlRunsBoldColourAndBreaks) {
    auto runs =
        RichText::parse("a <b>bold</b><br/><font color=\"#FF0000\">red &amp; co</font>&rsquo;",
                        true, false, 0x111111);
    // An assertion and not an expectation, since the indexing below would run past the end of a
    // shorter list. The five are plain, bold, break, red and the apostrophe.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "a ");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].text, "bold");
    EXPECT_TRUE(runs[2].lineBreak);
    EXPECT_EQ(runs[3].color, 0xFF0000u);
    EXPECT_EQ(runs[3].text, "red & co");
    // The typographic quote entity comes out as the plain ASCII apostrophe.
    EXPECT_EQ(runs[4].text, "'");
    EXPECT_EQ(runs[4].color, 0x111111u) << "the colour ends with its tag";

    auto plain = RichText::parse("x <b>y</b>\nz", false, true, 0);
    // Tags are left alone in plain text, but a newline still splits it: text, break, text.
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0].text, "x <b>y</b>") << "plain text keeps its angle brackets";
    EXPECT_TRUE(plain[0].bold);
    // The decimal and the hexadecimal form name the same character, 0x915 = 2325, and each becomes
    // its three UTF-8 bytes.
    EXPECT_EQ(RichText::decodeEntities("&#2325;&#x915;"), "\xE0\xA4\x95\xE0\xA4\x95");
}

TEST_F(TextFieldTest, AlignmentPlacesTheTextInItsBox) {
    struct Case {
        HAlign h;
        VAlign v;
    };
    for (auto c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Center},
                   Case{HAlign::Right, VAlign::Bottom}}) {
        TextFormat f{"Sans", 20, 0x000000, false, c.h, c.v};
        TextField tf(200, 100, "Hello", f);
        Rectangle r = tf.textBounds();
        // The expected place comes from the measured size, so no glyph width is fixed here: text
        // 50 wide would start at 0, 75 or 150 in the box of 200.
        double x = c.h == HAlign::Left    ? 0
                   : c.h == HAlign::Right ? 200 - r.width
                                          : (200 - r.width) / 2;
        double y = c.v == VAlign::Top      ? 0
                   : c.v == VAlign::Bottom ? 100 - r.height
                                           : (100 - r.height) / 2;
        EXPECT_NEAR(r.x, x, 1);
        EXPECT_NEAR(r.y, y, 1);
        // Guards the checks above, which empty bounds could also pass.
        EXPECT_GT(r.width, 30);
        EXPECT_LT(r.width, 80);
    }
}

TEST_F(TextFieldTest, WrapsAtTheBoxWidthAndBreaksOnBr) {
    TextField tf(80, 200, "one two three four five six", {"Sans", 20});
    EXPECT_GE(tf.numLines(), 3);
    EXPECT_LE(tf.textBounds().width, 80);
    // The text has been laid out already, so the setter must cause a new layout: the same words
    // now run past the box on one line.
    tf.setWordWrap(false);
    EXPECT_EQ(tf.numLines(), 1);
    // A box of 400 leaves ample room, so the three lines come from the two spellings of the break
    // tag.
    TextField html(400, 200, "one<br>two<br/>three", {"Sans", 20});
    html.setIsHtmlText(true);
    EXPECT_EQ(html.numLines(), 3);
}

TEST_F(TextFieldTest, LatinAndDevanagariDrawInTheirColours) {
    SoftwareScreen screen(320, 160);
    auto& stage = *screen.engine().stage();
    stage.setColor(0xFFFFFF);
    auto latin = stage.addChild(std::make_shared<TextField>(
        320, 60, "Hello <b>World</b> <font color=\"#FF0000\">red</font>",
        TextFormat{"Sans", 28, 0x0000FF}));
    // The text was given before the field knew it was markup, so this has to interpret it anew.
    latin->setIsHtmlText(true);
    // No alignment is passed, so the centring checked at the end is the format's default. The
    // field starts at y 60 and fills the remaining 100 rows.
    auto deva = stage.addChild(
        std::make_shared<TextField>(320, 100,
                                    "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7 "
                                    "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\x82\xE0\xA4\xA6\xE0\xA5\x80",
                                    TextFormat{"Deva", 48, 0x008000}));
    deva->setY(60);
    screen.draw();
    keep(screen, "textfield-latin-devanagari");

    // Each colour belongs to one piece of text, so three searches of one picture separate the
    // Latin words, the red word and the Devanagari.
    Rectangle blue = inkBox(screen, 320, 160, 0x0000FF);
    Rectangle red = inkBox(screen, 320, 160, 0xFF0000);
    Rectangle green = inkBox(screen, 320, 160, 0x008000);
    EXPECT_FALSE(blue.isEmpty());
    EXPECT_FALSE(red.isEmpty());
    EXPECT_GT(red.x, blue.x + 100) << "the red word comes last";
    EXPECT_LT(blue.bottom(), 60);
    EXPECT_GT(green.y, 60);
    EXPECT_GT(green.width, 100);
    // Centred in the box: the ink's middle within a few pixels of the box's middle.
    EXPECT_NEAR(green.x + green.width / 2, 160, 8);
}

TEST_F(TextFieldTest, DevanagariIsShapedNotDrawnLetterByLetter) {
    // क + ् + ष joins into the conjunct क्ष: shaped, it is narrower than its parts side by side.
    TextFormat f{"Deva", 48, 0, false, HAlign::Left, VAlign::Top};
    TextField joined(400, 100, "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7", f);
    // The space keeps the two consonants from joining. The joined form must be narrower by more
    // than 10 points, so a slight difference in spacing is not enough.
    TextField apart(400, 100, "\xE0\xA4\x95\xE0\xA5\x8D \xE0\xA4\xB7", f);
    EXPECT_LT(joined.textBounds().width + 10, apart.textBounds().width);
}

TEST_F(TextFieldTest, ChangesMarkTheStageAndRedraw) {
    SoftwareScreen screen(100, 40);
    auto tf = screen.engine().stage()->addChild(
        std::make_shared<TextField>(100, 40, "A", TextFormat{"Sans", 20, 0xFFFFFF}));
    screen.engine().render();
    EXPECT_FALSE(screen.engine().render());
    // Setting the text it already has is no change and must not cost a frame.
    tf->setText("A");
    EXPECT_FALSE(screen.engine().render());
    tf->setText("AAAA");
    EXPECT_TRUE(screen.engine().render());
    // One letter at size 20 would be narrower than this, so the new text was really drawn and not
    // just marked.
    EXPECT_GT(inkBox(screen, 100, 40, 0xFFFFFF).width, 30);
}

TEST_F(TextFieldTest, DrawnAtTheOutputDensityWithTheSameSizeInPoints) {
    TextFormat f{"Sans", 20, 0xFFFFFF, false, HAlign::Left, VAlign::Top};
    SoftwareScreen hi(400, 100, 2);
    auto tf = hi.engine().stage()->addChild(std::make_shared<TextField>(200, 50, "Density", f));
    hi.draw();
    // inkBox counts pixels while textBounds is in points, so the ink's width is halved before the
    // two are compared. The margin covers soft glyph edges and the space beside the letters.
    Rectangle ink = inkBox(hi, 400, 100, 0xFFFFFF);
    double pointsWide = tf->textBounds().width;
    EXPECT_NEAR(ink.width / 2, pointsWide, 3) << "twice the pixels for the same points";
}

TEST_F(TextFieldTest, DevanagariInALatinFontFallsBackToADevanagariFace) {
    const char* hindi = "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\x82\xE0\xA4\xA6\xE0\xA5\x80";
    TextField latin(400, 100, hindi, {"Sans", 30});
    TextField deva(400, 100, hindi, {"Deva", 30});
    // Equal widths at equal size show that the missing letters were taken from a Devanagari face
    // and shaped there, not replaced by empty boxes.
    EXPECT_NEAR(latin.textBounds().width, deva.textBounds().width, 1);
}
