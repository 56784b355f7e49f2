#include "tests/support/CleanState.hpp"

#include <gtest/gtest.h>

// The main of every test binary: GoogleTest with the clean app state around each test.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new testsupport::CleanState);
    return RUN_ALL_TESTS();
}
