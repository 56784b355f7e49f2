#pragma once

// The log function: scenes hand it what a screen build returned; it prints nothing.
template <typename... Values> void pr(const Values&...) {}
