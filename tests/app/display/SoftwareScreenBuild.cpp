// The software screen of the display tests, built into this folder's test program too.
#include "tests/platform/display/SoftwareScreen.cpp"
