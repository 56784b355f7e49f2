#pragma once
#include "content/models/Module.hpp"

// A word to complete; it borrows the atlas, animation and sounds of one letter module.
class ClozeModule : public Module {
public:
    ClozeModule(std::string key, const std::shared_ptr<Activity>& activity,
                bool menuPageBreakAfter = false, std::string cursiveModuleKey = {});

    // Empty when the word borrows no letter.
    const std::string cursiveModuleKey;
};
