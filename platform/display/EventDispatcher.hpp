#pragma once
#include "platform/display/Event.hpp"
#include "platform/runtime/ListenerId.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace display {

using runtime::ListenerId;

// Listeners by event type. A listener removed while an event is being delivered is not called
// afterwards, and its removal never makes another listener be skipped.
class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    ListenerId addEventListener(const std::string& type, Listener listener);
    // A listener for a derived event class: on<TouchEvent>(TouchEvent::TOUCH, [](TouchEvent& e)
    // {}).
    template <class E, class F> ListenerId on(const std::string& type, F fn) {
        return addEventListener(type, [fn = std::move(fn)](Event& e) {
            if (auto* typed = dynamic_cast<E*>(&e)) fn(*typed);
        });
    }
    void removeEventListener(ListenerId id);
    // Every listener of `type`, or every listener at all when `type` is empty.
    void removeEventListeners(const std::string& type = "");
    bool hasEventListener(const std::string& type) const;

    virtual void dispatchEvent(Event& event);
    void dispatchEventWith(const std::string& type, bool bubbles = false);

protected:
    // Runs this object's listeners of the event's type with this as the current target.
    void invokeListeners(Event& event);

private:
    struct Entry {
        ListenerId id;
        std::string type;
        Listener fn;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> listeners_;
};

} // namespace display
