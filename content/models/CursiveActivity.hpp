#pragma once
#include "content/models/Activity.hpp"

// A tracing activity; the tracing scene scales its brush by the stroke factor.
class CursiveActivity : public Activity {
public:
    CursiveActivity(std::string key, std::string actType);

    double strokeScaleFactor = 1;
};
