/*
 * Reads the completion flag from the module's own store once, at construction, then answers from
 * memory and writes the store only when the flag changes.
 */
#include "content/models/Module.hpp"

Module::Module(std::string key, const std::shared_ptr<Activity>& activity, bool menuPageBreakAfter)
    : key(std::move(key)), menuPageBreakAfter(menuPageBreakAfter),
      soKey(SO_KEY_PREFIX + "-" + this->key), store(soKey), activity_(activity) {
    // Only a real boolean counts; anything else stored there reads as not complete.
    complete_ = store.getBool(FIELD_COMPLETE).value_or(false);
}

Module::~Module() = default;

void Module::setComplete(bool value) {
    if (value == complete_) return;
    complete_ = value;
    writeField(FIELD_COMPLETE, value);
}

void Module::clearPersistantData() {
    // The flag is reset directly, as setComplete(false) would write a field that the next line
    // wipes again.
    complete_ = false;
    store.clear();
}

bool Module::writeField(const std::string& field, const runtime::StoreValue& value) {
    return store.set(field, value);
}
