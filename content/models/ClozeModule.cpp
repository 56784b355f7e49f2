/*
 * Builds a module that also keeps another module's key, fixed from construction on.
 */
#include "content/models/ClozeModule.hpp"

ClozeModule::ClozeModule(std::string key, const std::shared_ptr<Activity>& activity,
                         bool menuPageBreakAfter, std::string cursiveModuleKey)
    : Module(std::move(key), activity, menuPageBreakAfter),
      cursiveModuleKey(std::move(cursiveModuleKey)) {}
