/*
 * Runs animations on numbered tracks and poses a skeleton from them. Each track holds its current
 * entry, which links forward to the queued ones and back to those still fading out beneath it.
 * Updating moves time, promotes queued entries and finishes fades; applying only reads that state
 * and blends it into the skeleton. Notices are posted while the links change and drained at the
 * end of the public call, so listeners meet tracks that are already consistent. A listener may
 * destroy the state, so no member may be touched after a drain without checking.
 */
#include "platform/skeleton/AnimationState.hpp"

#include "platform/skeleton/Skeleton.hpp"
#include "platform/skeleton/SkeletonError.hpp"

#include <algorithm>
#include <stdexcept>

namespace skeleton {

using Kind = StateNotifier::Kind;

AnimationState::AnimationState(std::shared_ptr<AnimationStateData> data) : data_(std::move(data)) {
    if (!data_) throw std::invalid_argument("AnimationState needs its mix data");
}

bool AnimationState::hasAnimation(const std::string& name) const {
    return data_->skeletonData().hasAnimation(name);
}

void AnimationState::setMixByName(const std::string& from, const std::string& to, float seconds) {
    data_->setMixByName(from, to, seconds);
}

// Both branches use shared_ptr's aliasing constructor, which points at the animation but shares
// another object's count. The empty animation is a static and needs no owner, so its pointer is
// set while its use count is 0.
AnimationState::EntryPtr AnimationState::makeEntry(int track, const Animation& animation,
                                                   bool loop) const {
    if (track < 0) throw std::out_of_range("track index " + std::to_string(track));
    // The entry keeps the skeleton data (and so its animation) alive.
    std::shared_ptr<const Animation> shared =
        &animation == &Animation::empty()
            ? std::shared_ptr<const Animation>(std::shared_ptr<const void>(), &animation)
            : std::shared_ptr<const Animation>(data_->sharedSkeletonData(), &animation);
    return std::make_shared<TrackEntry>(std::move(shared), track, loop);
}

// `track` must not be negative, which makeEntry checks beforehand. The reference is good only
// until tracks_ is resized again.
AnimationState::EntryPtr& AnimationState::trackSlot(int track) {
    if (static_cast<std::size_t>(track) >= tracks_.size()) tracks_.resize(track + 1);
    return tracks_[track];
}

AnimationState::EntryPtr AnimationState::current(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[track];
}

AnimationState::EntryPtr AnimationState::lastQueued(int track) const {
    EntryPtr last = current(track);
    while (last && last->next_)
        last = last->next_;
    return last;
}

AnimationState::EntryPtr AnimationState::setAnimation(int track, const std::string& name,
                                                      bool loop) {
    // The lookup and makeEntry come before any change, so an unknown name or a bad track index
    // leaves the track as it was.
    const Animation& animation = data_->skeletonData().animation(name);
    EntryPtr entry = makeEntry(track, animation, loop);
    if (EntryPtr cur = current(track))
        entry->mixDuration_ = data_->mix(cur->animation(), animation);
    setCurrent(track, entry);
    notifier_.drain();
    return entry;
}

AnimationState::EntryPtr AnimationState::setEmptyAnimation(int track, float mixDuration) {
    EntryPtr entry = makeEntry(track, Animation::empty(), false);
    entry->mixDuration_ = mixDuration;
    setCurrent(track, entry);
    notifier_.drain();
    return entry;
}

AnimationState::EntryPtr AnimationState::addAnimation(int track, const std::string& name, bool loop,
                                                      float delay) {
    const Animation& animation = data_->skeletonData().animation(name);
    EntryPtr entry = makeEntry(track, animation, loop);
    queue(track, entry, delay, false);
    notifier_.drain();
    return entry;
}

AnimationState::EntryPtr AnimationState::addEmptyAnimation(int track, float mixDuration,
                                                           float delay) {
    EntryPtr entry = makeEntry(track, Animation::empty(), false);
    entry->mixDuration_ = mixDuration;
    queue(track, entry, delay, true);
    notifier_.drain();
    return entry;
}

// `mixGiven` tells that the caller has set the mix duration, which then must not be replaced by
// the one from the mix data.
void AnimationState::queue(int track, const EntryPtr& entry, float delay, bool mixGiven) {
    const EntryPtr last = lastQueued(track);
    if (!last) {
        // With nothing to follow, the entry becomes current at once and waits out its own delay
        // there; a negative delay counts as 0.
        entry->delay_ = std::max(0.0f, delay);
        setCurrent(track, entry);
        return;
    }
    if (!mixGiven) entry->mixDuration_ = data_->mix(last->animation(), entry->animation());
    // If the last entry completes at 2 and the mix takes 0.5, a delay of 0 becomes 1.5 and a delay
    // of -0.25 becomes 1.25. The floor of 0 covers a mix longer than the time left.
    if (delay <= 0) delay = std::max(0.0f, last->nextCompletion() - entry->mixDuration_ + delay);
    entry->delay_ = delay;
    last->next_ = entry;
}

// An entry still waiting for its delay was never shown: it is dropped without an end.
void AnimationState::setCurrent(int track, const EntryPtr& entry) {
    EntryPtr& slot = trackSlot(track);
    if (slot) {
        slot->next_.reset();
        const EntryPtr from = slot->delay_ > 0 ? nullptr : slot;
        // With a mix the old entry stays linked and gets its end when the fade is over; without
        // one it ends now, along with whatever it was fading from.
        if (from && entry->mixDuration_ > 0)
            entry->mixingFrom_ = from;
        else if (from)
            endChain(from);
    }
    slot = entry;
    // An entry with a delay gets its start notice from updateTrack instead.
    if (entry->delay_ <= 0) notifier_.post(Kind::Start, entry);
}

// Posts from the newest entry to the oldest and leaves the links alone; callers unlink where
// needed.
void AnimationState::endChain(EntryPtr entry) {
    for (; entry; entry = entry->mixingFrom_)
        notifier_.post(Kind::End, entry);
}

void AnimationState::clearTrack(int track) {
    if (!current(track)) return;
    dropTrack(static_cast<std::size_t>(track));
    notifier_.drain();
}

void AnimationState::clearTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i)
        if (tracks_[i]) dropTrack(i);
    notifier_.drain(); // once: a listener may destroy the state
}

// Only posts the ends and does not drain, so clearTracks can empty every track before a listener
// runs.
void AnimationState::dropTrack(std::size_t track) {
    const EntryPtr cur = tracks_[track];
    cur->next_.reset();
    endChain(cur->delay_ > 0 ? cur->mixingFrom_ : cur);
    tracks_[track].reset();
}

void AnimationState::update(float seconds) {
    for (std::size_t i = 0; i < tracks_.size(); ++i)
        updateTrack(i, seconds);
    notifier_.drain();
}

void AnimationState::updateTrack(std::size_t track, float seconds) {
    const EntryPtr cur = tracks_[track];
    if (!cur) return;
    if (cur->delay_ > 0) {
        cur->delay_ -= seconds;
        if (cur->delay_ > 0) return;
        // Time beyond the delay is played: a delay of 0.1 and a step of 0.25 leave 0.15.
        seconds = -cur->delay_;
        cur->delay_ = 0;
        notifier_.post(Kind::Start, cur);
    }
    advanceEntry(cur, seconds);
    advanceMix(*cur, seconds);
    // One long step can pass several entries. At track time 3 with two queued at a delay of 1
    // each, the first starts with 2 seconds played and the second with 1.
    while (promoteNext(track)) {
    }
}

// The queued entry starts once the current one has played for its delay; the time past that
// moment counts as played already.
bool AnimationState::promoteNext(std::size_t track) {
    // This copy keeps the outgoing entry alive while its place in tracks_ is overwritten.
    const EntryPtr cur = tracks_[track];
    const EntryPtr next = cur->next_;
    if (!next || cur->trackTime_ < next->delay_) return false;
    const float overflow = cur->trackTime_ - next->delay_;
    cur->next_.reset();
    next->delay_ = 0;
    if (next->mixDuration_ > 0)
        next->mixingFrom_ = cur;
    else
        endChain(cur);
    tracks_[track] = next;
    notifier_.post(Kind::Start, next);
    advanceEntry(next, overflow);
    // The fade began at the same moment as the entry. For a delay of 1.5 reached at 1.7, both
    // stand at 0.2; if that already covers the mix, finishMix ends the old entry in this step.
    next->mixTime_ = overflow;
    finishMix(*next);
    return true;
}

void AnimationState::advanceEntry(const EntryPtr& entry, float seconds) {
    TrackEntry& e = *entry;
    e.trackTime_ += seconds;
    firing_.clear();
    // Collection resumes where the last step stopped, so no stretch of time is collected twice.
    e.animation().events.collect(e.eventsUpTo_, e.trackTime_, e.loop_, e.animation().duration(),
                                 firing_);
    e.eventsUpTo_ = e.trackTime_;
    for (Event& event : firing_)
        notifier_.post(Kind::Event, entry, std::move(event));
    const int passes = e.passesAt(e.trackTime_);
    // A step over several passes posts one notice for each: going from 0 to 3 passes gives three.
    for (; e.completions_ < passes; ++e.completions_)
        notifier_.post(Kind::Complete, entry);
}

// Entries that mix out keep playing underneath, silently.
void AnimationState::advanceMix(TrackEntry& entry, float seconds) {
    const EntryPtr from = entry.mixingFrom_;
    if (!from) return;
    from->trackTime_ += seconds;
    // Moving this mark along without collecting is what keeps the entry silent.
    from->eventsUpTo_ = from->trackTime_;
    advanceMix(*from, seconds);
    entry.mixTime_ += seconds;
    finishMix(entry);
}

// When a fade is over, everything beneath it ends too, including inner fades that are still
// running.
void AnimationState::finishMix(TrackEntry& entry) {
    if (!entry.mixingFrom_ || entry.mixTime_ < entry.mixDuration_) return;
    endChain(entry.mixingFrom_);
    entry.mixingFrom_.reset();
}

void AnimationState::apply(Skeleton& skeleton) {
    // Compares identity, not content, because timelines address bones and slots by index into one
    // particular skeleton data.
    if (&skeleton.data() != &data_->skeletonData())
        throw SkeletonError("skeleton \"" + skeleton.name() +
                            "\" is posed by another skeleton's animation state");
    skeleton.setToSetupPose();
    for (const EntryPtr& cur : tracks_) {
        if (!cur || cur->delay_ > 0) continue;
        // Taken anew for each track, so the base holds what lower tracks have already posed.
        captureBase(skeleton);
        applyEntry(*cur, skeleton, 1);
    }
}

void AnimationState::captureBase(const Skeleton& skeleton) {
    base_.bones.resize(skeleton.bones().size());
    for (std::size_t i = 0; i < base_.bones.size(); ++i)
        base_.bones[i] = skeleton.bones()[i].local;
    base_.colors.resize(skeleton.slots().size());
    for (std::size_t i = 0; i < base_.colors.size(); ++i)
        base_.colors[i] = skeleton.slots()[i].color;
}

// Goes to the oldest entry first and splits the weight on the way. With alpha 0.25 at weight 1,
// the entry gets 0.25 and the one beneath 0.75; if that one is itself fading at 0.5, it keeps
// 0.375 and passes on 0.375.
void AnimationState::applyEntry(const TrackEntry& entry, Skeleton& skeleton, float weight) {
    const float alpha = entry.mixAlpha();
    if (entry.mixingFrom_) applyEntry(*entry.mixingFrom_, skeleton, weight * (1 - alpha));
    entry.animation().apply(skeleton, base_, entry.animationTime(), weight * alpha);
}

void AnimationState::advance(float seconds, Skeleton& skeleton) {
    // The token must be fetched before update, since afterwards notifier_ may no longer exist.
    const auto alive = notifier_.aliveToken();
    update(seconds);
    if (!*alive) return; // a listener disposed of the state (and maybe the skeleton)
    apply(skeleton);
    skeleton.updateWorldTransform();
}

ListenerId AnimationState::addEventListener(std::string eventName, EventListener fn) {
    return notifier_.addEventListener(std::move(eventName), std::move(fn));
}

ListenerId AnimationState::addStartListener(EntryListener fn) {
    return notifier_.addEntryListener(Kind::Start, std::move(fn));
}

ListenerId AnimationState::addCompleteListener(EntryListener fn) {
    return notifier_.addEntryListener(Kind::Complete, std::move(fn));
}

ListenerId AnimationState::addEndListener(EntryListener fn) {
    return notifier_.addEntryListener(Kind::End, std::move(fn));
}

} // namespace skeleton
