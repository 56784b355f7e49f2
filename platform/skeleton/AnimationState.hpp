#pragma once
#include "platform/skeleton/AnimationStateData.hpp"
#include "platform/skeleton/BlendBase.hpp"
#include "platform/skeleton/StateNotifier.hpp"
#include "platform/skeleton/TrackEntry.hpp"

#include <memory>
#include <string>
#include <vector>

namespace skeleton {

class Skeleton;

// Tracks of set and queued animations that pose a skeleton. Higher tracks lay their keyed
// properties over the lower ones; within a track an animation crossfades from the one before
// it over the mix duration. Listeners hear of events (once per pass, also across a loop
// boundary), starts, completed passes and ends, after the step that caused them.
class AnimationState {
public:
    using EntryPtr = std::shared_ptr<TrackEntry>;

    explicit AnimationState(std::shared_ptr<AnimationStateData> data);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    AnimationStateData& data() { return *data_; }
    bool hasAnimation(const std::string& name) const;
    void setMixByName(const std::string& from, const std::string& to, float seconds);
    void setDefaultMix(float seconds) { data_->setDefaultMix(seconds); }

    // Plays at once, crossfading from what the track shows; the track's queue is dropped.
    // An unknown name raises SkeletonError naming the animation and the skeleton.
    EntryPtr setAnimation(int track, const std::string& name, bool loop);
    // Queues after the track's last entry. delay > 0: it starts that many seconds after the
    // entry before it started; delay <= 0: its mix ends `-delay` seconds before the entry before
    // it completes (its current pass, when it loops). On an empty track it starts after `delay`.
    EntryPtr addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    // An empty animation mixes the track out to the tracks below (or the set-up pose).
    EntryPtr setEmptyAnimation(int track, float mixDuration);
    EntryPtr addEmptyAnimation(int track, float mixDuration, float delay = 0);
    void clearTrack(int track);
    void clearTracks();
    EntryPtr current(int track) const;

    // Advances every track; delivers the notices.
    void update(float seconds);
    // Poses the skeleton from its set-up pose (world transforms are left to the caller).
    void apply(Skeleton& skeleton);
    // update, apply and the skeleton's world transforms: one frame.
    void advance(float seconds, Skeleton& skeleton);

    // `eventName` empty: every event.
    ListenerId addEventListener(std::string eventName, EventListener fn);
    ListenerId addStartListener(EntryListener fn);
    ListenerId addCompleteListener(EntryListener fn);
    ListenerId addEndListener(EntryListener fn);
    void removeListener(ListenerId id) { notifier_.remove(id); }
    void clearListeners() { notifier_.clear(); }

private:
    EntryPtr makeEntry(int track, const Animation& animation, bool loop) const;
    EntryPtr& trackSlot(int track);
    EntryPtr lastQueued(int track) const;
    void setCurrent(int track, const EntryPtr& entry);
    void queue(int track, const EntryPtr& entry, float delay, bool mixGiven);
    void endChain(EntryPtr entry);
    void dropTrack(std::size_t track);
    void updateTrack(std::size_t track, float seconds);
    bool promoteNext(std::size_t track);
    void advanceEntry(const EntryPtr& entry, float seconds);
    void advanceMix(TrackEntry& entry, float seconds);
    void finishMix(TrackEntry& entry);
    void captureBase(const Skeleton& skeleton);
    void applyEntry(const TrackEntry& entry, Skeleton& skeleton, float weight);

    std::shared_ptr<AnimationStateData> data_;
    std::vector<EntryPtr> tracks_;
    StateNotifier notifier_;
    BlendBase base_;
    std::vector<Event> firing_;
};

} // namespace skeleton
