#pragma once
#include "platform/runtime/KeyValueStore.hpp"

#include <memory>
#include <string>

class Activity;

// One unit of an activity. Its completion lives in a store of its own ("mod-22-<key>") and is
// written through at every change, so a kill right after loses nothing.
class Module {
public:
    static inline const std::string SO_KEY_PREFIX = "mod-22";
    static inline const std::string FIELD_COMPLETE = "complete";

    Module(std::string key, const std::shared_ptr<Activity>& activity,
           bool menuPageBreakAfter = false);
    virtual ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const std::string key;
    bool menuPageBreakAfter;
    // The owning activity; null once the catalogue is gone.
    std::shared_ptr<Activity> activity() const { return activity_.lock(); }

    bool complete() const { return complete_; }
    virtual void setComplete(bool value);
    // Empties the store; the module reads as incomplete.
    virtual void clearPersistantData();

protected:
    // Writes one field; a write the file does not take is held and reported once by the store.
    bool writeField(const std::string& field, const runtime::StoreValue& value);

    const std::string soKey;
    runtime::NamedStore store;

private:
    std::weak_ptr<Activity> activity_;
    bool complete_ = false;
};
