#include "content/scenes/Cursive.hpp"

#include "app/display/Btn.hpp"
#include "app/display/Img.hpp"
#include "content/managers/AppMan.hpp"
#include "content/models/CursiveModule.hpp"
#include "platform/display/MeshBatch.hpp"
#include "tests/content/scenes/CursiveFixture.hpp"

#include <gtest/gtest.h>

namespace {

using cursivefixture::dotStroke;
using cursivefixture::ModuleSpec;
using cursivefixture::straightStroke;
using cursivefixture::strokeFile;
using cursivefixture::TraceRun;

ModuleSpec twoStrokes() {
    ModuleSpec m;
    m.strokes = strokeFile({straightStroke(412, 384, 612, 384), dotStroke(512, 484)});
    return m;
}

TEST(Cursive, ALetterTracedToItsEndIsCompleteWithTheDrawing) {
    TraceRun run(twoStrokes());
    run.open();
    ASSERT_TRUE(run.traceAll());
    auto& s = run.scene();
    EXPECT_TRUE(s.module->complete());
    ASSERT_TRUE(s.module->plotData());
    EXPECT_FALSE(s.module->plotData()->pts.empty());
}

} // namespace
