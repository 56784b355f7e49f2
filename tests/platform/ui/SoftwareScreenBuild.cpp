// The display tests' window-less screen, built into this test executable as well.
#include "tests/platform/display/SoftwareScreen.cpp"
