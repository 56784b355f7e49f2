#pragma once
#include "platform/runtime/ListenerId.hpp"
#include "platform/skeleton/Event.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace skeleton {

class TrackEntry;

using runtime::ListenerId;
using EventListener = std::function<void(const TrackEntry&, const Event&)>;
using EntryListener = std::function<void(const TrackEntry&)>;

// The animation state's listeners and the notices waiting for them. Notices are delivered after
// the state has finished a step, so a listener may set or queue animations, remove listeners or
// destroy the state itself.
class StateNotifier {
public:
    enum class Kind { Start, Complete, End, Event };

    StateNotifier() = default;
    StateNotifier(const StateNotifier&) = delete;
    StateNotifier& operator=(const StateNotifier&) = delete;
    ~StateNotifier() { *alive_ = false; }

    // `eventName` empty: every event.
    ListenerId addEventListener(std::string eventName, EventListener fn);
    ListenerId addEntryListener(Kind kind, EntryListener fn);
    void remove(ListenerId id);
    void clear() { listeners_.clear(); }

    // False once the notifier (and so its state) is gone.
    std::shared_ptr<const bool> aliveToken() const { return alive_; }

    void post(Kind kind, std::shared_ptr<TrackEntry> entry, Event event = {});
    void drain();

private:
    struct Listener {
        ListenerId id;
        Kind kind;
        std::string eventName;
        EventListener onEvent;
        EntryListener onEntry;
    };
    struct Notice {
        Kind kind;
        std::shared_ptr<TrackEntry> entry;
        Event event;
    };

    bool registered(ListenerId id) const;
    static void deliver(const Listener& l, const Notice& n);

    std::vector<std::shared_ptr<const Listener>> listeners_;
    std::deque<Notice> pending_;
    bool draining_ = false;
    ListenerId nextId_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace skeleton
