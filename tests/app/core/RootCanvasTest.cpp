/*
 * Drives RootCanvas::showMessage on a software-rendered 640 x 400 screen and reads back the alert
 * it opens. One test covers the plain call and the call with a third argument of true, whose alert
 * carries its own small text style. The fonts folder is set before the canvas is created, and the
 * test skips itself when that folder is absent.
 */
#include "app/core/RootCanvas.hpp"

#include "content/themes/AppTheme.hpp"
#include "platform/display/Stage.hpp"
#include "platform/ui/Alert.hpp"
#include "tests/support/SoftwareScreen.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Takes the stage's last child, which is drawn on top. Null when that child is not an Alert, so
// callers assert on it first.
std::shared_ptr<ui::Alert> topAlert(display::Stage& stage) {
    return std::dynamic_pointer_cast<ui::Alert>(stage.getChildAt(stage.numChildren() - 1));
}

} // namespace

TEST(RootCanvas, ShowMessageOpensAnOkAlertInEitherStyle) {
    if (!std::filesystem::exists(testsupport::assetsDir() + "/fonts"))
        GTEST_SKIP() << "the stand-in pack is not built";
    ui::Theme::setFontsFolder(testsupport::assetsDir() + "/fonts");
    testsupport::SoftwareScreen screen(640, 400);
    auto canvas = RootCanvas::create();
    auto& stage = *screen.engine().stage();

    canvas->showMessage("All is well", "Note");
    auto plain = topAlert(stage);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->numButtons(), 1);
    EXPECT_EQ(plain->buttonInfoAt(0).label, "OK");
    plain->close(0);
    EXPECT_FALSE(plain->isOpen());

    canvas->showMessage("a long trace", "Runtime error", true);
    auto small = topAlert(stage);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->style().messageFormat.font, "SourceSansPro");
    EXPECT_EQ(small->style().messageFormat.size, 10);
    EXPECT_EQ(small->style().messageFormat.color, 0xFFFFFFu);
    EXPECT_EQ(small->style().padding, 2);
    EXPECT_EQ(small->style().gap, 2);
    EXPECT_EQ(small->style().maxWidth, 310);
    EXPECT_EQ(small->style().maxHeight, 310);
}
