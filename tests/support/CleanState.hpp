#pragma once
#include <gtest/gtest.h>

namespace testsupport {

// Every test starts from the app state of a fresh process: after each test (its fixture and
// rigs gone) the singletons the app keeps are dropped or emptied, and the next ref() of each
// makes it anew from the runtime options, device facts and data folder of the next test.
// Every test binary's main installs it, so a test needs nothing of its own.
class CleanState : public testing::EmptyTestEventListener {
public:
    // Puts everything back; a test may call it to start over as a new run of the app would.
    static void reset();

    void OnTestProgramStart(const testing::UnitTest&) override;
    void OnTestEnd(const testing::TestInfo&) override;
};

} // namespace testsupport
