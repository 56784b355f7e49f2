#include "platform/display/Juggler.hpp"

#include "platform/runtime/Singleton.hpp"

namespace display {

namespace {

// Counts nested steps, so the list is only compacted once the outermost step is over, even
// when a callback throws.
class DepthScope {
public:
    explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
    ~DepthScope() { --depth_; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& depth_;
};

Juggler& mainClock() {
    static Juggler clock;
    return clock;
}

// The main clock is never remade (objects hold it), but it takes its place in the singletons'
// order from its first use after a reset, so that a test's reset purges it in turn.
bool mainInOrder = false;

void purgeMain() {
    mainInOrder = false;
    mainClock().resetForTests();
}

} // namespace

Juggler& Juggler::main() {
    if (!mainInOrder) {
        mainInOrder = true;
        runtime::SingletonOrder::made(&purgeMain);
    }
    return mainClock();
}

void Juggler::advanceTime(double time) {
    if (!running_ || time <= 0.0) return;
    // Counted before the objects run, so their callbacks read the time at the end of this step.
    elapsed_ += time;
    {
        DepthScope scope(depth_);
        advanceRange(0, objects_.size(), time);
    }
    // A nested call must not compact, because the outer loop still relies on its indexes. The
    // scope above has to close first for the depth to reach 0 here.
    if (depth_ == 0) compact();
}

// The end is fixed by the caller, so objects appended meanwhile are not reached by this loop. It
// goes by index because an append can reallocate the list.
void Juggler::advanceRange(std::size_t begin, std::size_t end, double time) {
    for (std::size_t i = begin; i < end; ++i) {
        // Raw: an object removed during its own step lives on in the graveyard until the end.
        Animatable* const object = objects_[i].get();
        if (!object) continue;
        const std::size_t before = objects_.size();
        if (!object->isFinished()) object->advanceTime(time);
        if (!object->isFinished()) continue;
        needsCompact_ = true;
        const double carry = object->leftoverTime();
        // If an object finishes 0.04 s before the step ends, those it added are advanced by 0.04
        // at once. The recursion lets a chain of short calls run within one step instead of losing
        // a frame per link.
        if (carry > 0.0 && objects_.size() > before) advanceRange(before, objects_.size(), carry);
    }
}

void Juggler::add(std::shared_ptr<Animatable> object) {
    // An object holds one slot at most, so adding it twice does not make it run twice. The clock
    // refuses itself, as it would otherwise step itself without end.
    if (!object || object.get() == this || slots_.contains(object.get())) return;
    slots_.emplace(object.get(), objects_.size());
    objects_.push_back(std::move(object));
}

void Juggler::remove(const Animatable* object) {
    const auto found = slots_.find(object);
    if (found == slots_.end()) return;
    clearSlot(found->second);
    compactIfSparse();
}

bool Juggler::contains(const Animatable* object) const {
    const auto found = slots_.find(object);
    // A finished object may keep its slot until the next compaction, but it no longer counts as
    // contained.
    return found != slots_.end() && !objects_[found->second]->isFinished();
}

std::size_t Juggler::size() const {
    std::size_t live = 0;
    for (const auto& object : objects_)
        if (object && !object->isFinished()) ++live;
    return live;
}

std::shared_ptr<Tween> Juggler::tween(const void* target, double time,
                                      std::string_view transition) {
    auto created = std::make_shared<Tween>(target, time, transition);
    add(created);
    return created;
}

std::shared_ptr<DelayedCall> Juggler::delayedCall(std::function<void()> call, double delay,
                                                  const void* target) {
    auto created = std::make_shared<DelayedCall>(std::move(call), delay);
    created->setTarget(target);
    add(created);
    return created;
}

std::size_t Juggler::removeByTarget(const void* target) {
    if (!target) return 0;
    std::size_t removed = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i] || objects_[i]->target() != target) continue;
        clearSlot(i);
        ++removed;
    }
    compactIfSparse();
    return removed;
}

void Juggler::resetForTests() {
    purge();
    elapsed_ = 0;
    running_ = true;
}

void Juggler::purge() {
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i]) clearSlot(i);
    compactIfSparse();
}

// Slots are only emptied here; the list shrinks once no step is running over it.
void Juggler::clearSlot(std::size_t slot) {
    // Must come before the move, since the key is read from the slot.
    slots_.erase(objects_[slot].get());
    // The object may be the one running right now, and this could be its last reference.
    if (depth_ > 0) graveyard_.push_back(std::move(objects_[slot]));
    objects_[slot].reset();
    needsCompact_ = true;
}

// Removals between steps would otherwise leave holes until the next step.
void Juggler::compactIfSparse() {
    // With 10 slots, 4 mapped objects trigger compaction and 5 do not, so a run of removals does
    // not move the list each time.
    if (depth_ == 0 && slots_.size() * 2 < objects_.size()) compact();
}

void Juggler::compact() {
    graveyard_.clear();
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::size_t kept = 0;
    // Live objects slide down in order: live A, a hole, finished C, live D becomes A, D. kept
    // never passes i, so no live object is overwritten.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        auto& object = objects_[i];
        if (object && object->isFinished()) slots_.erase(object.get());
        if (!object || object->isFinished()) continue;
        if (kept != i) {
            // The position is updated before the move, which leaves the old slot null.
            slots_[object.get()] = kept;
            objects_[kept] = std::move(object);
        }
        ++kept;
    }
    objects_.resize(kept);
}

} // namespace display
