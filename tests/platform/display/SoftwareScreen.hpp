#pragma once
// The software screen moved to the shared test support; this keeps the old include working.
#include "tests/support/SoftwareScreen.hpp"
