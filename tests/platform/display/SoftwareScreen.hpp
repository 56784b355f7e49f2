#pragma once
// The software screen is shared by every test folder now.
#include "tests/support/SoftwareScreen.hpp"
