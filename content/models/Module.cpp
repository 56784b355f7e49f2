/*
 * Keeps a completion flag in memory and mirrors it in a store per module. The constructor loads
 * the flag, and later changes set memory first and then write, so a failed write is logged while
 * the new value stays in force.
 */
#include "content/models/Module.hpp"

#include <iostream>

Module::Module(std::string key, const std::shared_ptr<Activity>& activity, bool menuPageBreakAfter)
    : key(std::move(key)), menuPageBreakAfter(menuPageBreakAfter),
      soKey(SO_KEY_PREFIX + "-" + this->key), store(soKey), activity_(activity) {
    // Only a real boolean counts; anything else stored there reads as not complete.
    complete_ = store.getBool(FIELD_COMPLETE).value_or(false);
}

Module::~Module() = default;

void Module::setComplete(bool value) {
    // Setting the same value again writes nothing.
    if (value == complete_) return;
    complete_ = value;
    writeField(FIELD_COMPLETE, value);
}

void Module::clearPersistantData() {
    complete_ = false;
    if (!store.clear())
        std::cerr << "module " << key << ": its progress was not cleared from store \"" << soKey
                  << "\"\n";
}

bool Module::writeField(const std::string& field, const runtime::StoreValue& value) {
    if (store.set(field, value)) return true;
    std::cerr << "module " << key << ": \"" << field << "\" was not saved to store \"" << soKey
              << "\"\n";
    return false;
}
