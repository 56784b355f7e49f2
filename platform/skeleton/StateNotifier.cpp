/*
 * Queues notices about track entries and later hands them to matching listeners. post only
 * appends; drain delivers in posting order, including notices that listeners post meanwhile. A
 * listener may change the registrations or destroy the state while it runs, so drain works on
 * copies and checks again around each call.
 */
#include "platform/skeleton/StateNotifier.hpp"

#include "platform/skeleton/TrackEntry.hpp"

#include <algorithm>

namespace skeleton {

ListenerId StateNotifier::addEventListener(std::string eventName, EventListener fn) {
    // Both kinds of listener draw from one counter, so an id alone is enough for remove.
    const ListenerId id = nextId_++;
    listeners_.push_back(std::make_shared<const Listener>(
        Listener{id, Kind::Event, std::move(eventName), std::move(fn), {}}));
    return id;
}

ListenerId StateNotifier::addEntryListener(Kind kind, EntryListener fn) {
    const ListenerId id = nextId_++;
    listeners_.push_back(
        std::make_shared<const Listener>(Listener{id, kind, {}, {}, std::move(fn)}));
    return id;
}

void StateNotifier::remove(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& l) { return l->id == id; });
}

bool StateNotifier::registered(ListenerId id) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [id](const auto& l) { return l->id == id; });
}

void StateNotifier::post(Kind kind, std::shared_ptr<TrackEntry> entry, Event event) {
    pending_.push_back({kind, std::move(entry), std::move(event)});
}

void StateNotifier::deliver(const Listener& l, const Notice& n) {
    if (l.kind != n.kind) return;
    if (n.kind != Kind::Event) {
        l.onEntry(*n.entry);
    } else if (l.eventName.empty() || l.eventName == n.event.name) {
        l.onEvent(*n.entry, n.event);
    }
}

void StateNotifier::drain() {
    if (draining_) return; // the outer drain delivers what listeners post
    draining_ = true;
    const std::shared_ptr<bool> alive = alive_;
    struct Reset {
        const std::shared_ptr<bool>& alive;
        bool& flag;
        // Runs on a throw too, so a later drain can go on with the notices left; the flag is not
        // touched once its owner is gone.
        ~Reset() {
            if (*alive) flag = false;
        }
    } reset{alive, draining_};
    while (!pending_.empty()) {
        const Notice notice = std::move(pending_.front());
        pending_.pop_front();
        // The copied shared pointers keep a listener alive while it runs, even if it removes
        // itself; one added now first hears the next notice.
        const auto snapshot = listeners_;
        for (const auto& l : snapshot) {
            if (!registered(l->id)) continue; // removed by an earlier listener
            deliver(*l, notice);
            if (!*alive) return; // a listener destroyed the state
        }
    }
}

} // namespace skeleton
