#pragma once
#include <string>

namespace display {

class EventDispatcher;

// An event of the display tree. Bubbling events travel from the target up to the stage.
class Event {
public:
    static inline const std::string ADDED = "added";
    static inline const std::string ADDED_TO_STAGE = "addedToStage";
    static inline const std::string REMOVED = "removed";
    static inline const std::string REMOVED_FROM_STAGE = "removedFromStage";
    static inline const std::string ENTER_FRAME = "enterFrame";
    static inline const std::string TRIGGERED = "triggered";
    static inline const std::string COMPLETE = "complete";
    static inline const std::string CHANGE = "change";

    explicit Event(std::string type, bool bubbles = false)
        : type_(std::move(type)), bubbles_(bubbles) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    // The object the event was dispatched to, and the one whose listeners run now.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }

    // Later objects on the bubbling path are skipped; the current object's listeners still run.
    void stopPropagation() { stopped_ = true; }
    // Not even the rest of the current object's listeners run.
    void stopImmediatePropagation() { stopped_ = stoppedImmediately_ = true; }
    bool propagationStopped() const { return stopped_; }
    bool immediatePropagationStopped() const { return stoppedImmediately_; }

private:
    friend class EventDispatcher;
    friend class DisplayObject;
    friend class Sprite;
    std::string type_;
    bool bubbles_;
    bool stopped_ = false;
    bool stoppedImmediately_ = false;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
};

} // namespace display
