/*
 * Keeps listeners in the order they were added and delivers an event to those of its type.
 * dispatchEvent fixes the target, then invokeListeners runs over a copied list of shared entries.
 * Removal both erases an entry and flags it, because a delivery already under way no longer looks
 * at the list itself.
 */
#include "platform/display/EventDispatcher.hpp"

#include <algorithm>

namespace display {
namespace {
ListenerId nextListenerId() {
    // Numbering is shared by all dispatchers and starts at 1, so 0 is not the id of any listener.
    static ListenerId next = 0;
    return ++next;
}
} // namespace

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener) {
    auto entry = std::make_shared<Entry>(Entry{nextListenerId(), type, std::move(listener)});
    listeners_.push_back(entry);
    return entry->id;
}

void EventDispatcher::removeEventListener(ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [id](const auto& e) { return e->id == id; });
    if (it == listeners_.end()) return;
    (*it)->removed = true;
    listeners_.erase(it);
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    std::erase_if(listeners_, [&](const auto& e) {
        bool match = type.empty() || e->type == type;
        // A running snapshot may still hold this entry, and the flag is how it learns of the
        // removal.
        if (match) e->removed = true;
        return match;
    });
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const auto& e) { return e->type == type; });
}

void EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    invokeListeners(event);
}

void EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles) {
    Event event(type, bubbles);
    dispatchEvent(event);
}

void EventDispatcher::invokeListeners(Event& event) {
    if (listeners_.empty()) return;
    // A snapshot: listeners added now wait for the next event; removed ones are flagged.
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (const auto& e : listeners_)
        if (e->type == event.type()) snapshot.push_back(e);
    // Set before the loop, so a listener can tell whose listeners are running when the event has
    // bubbled.
    event.currentTarget_ = this;
    for (const auto& e : snapshot) {
        if (e->removed) continue;
        e->fn(event);
        if (event.immediatePropagationStopped()) break;
    }
}

} // namespace display
