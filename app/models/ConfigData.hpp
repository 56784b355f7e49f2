#pragma once
#include <nlohmann/json.hpp>

// What a scene is opened with: a plain key-value object (actKey, modKey, pageIndex,
// completedModuleKey, moduleCompletedForFirstTime, selectActivityKey), or null for none.
using ConfigData = nlohmann::json;
