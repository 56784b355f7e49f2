/*
 * Plays one-shot sounds and one looping music track, each kind behind its own stored on/off
 * switch. A delayed sound waits as a call on the main juggler with a matching record in
 * soundQueue_; a started one leaves its expected end time in soundEndTimes_. Music keeps its track
 * apart from its channel: a pause drops only the channel, a kill drops both, and a resume opens a
 * new channel from the kept track or from a name asked for while music was off. Pause and kill
 * both end a running fade first.
 */
#include "app/media/AudioMan.hpp"

#include "app/core/AssetMan.hpp"
#include "app/core/RootCanvas.hpp"
#include "app/utils/DeviceInfo.hpp"
#include "content/AssetPool.hpp"
#include "platform/display/DelayedCall.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/runtime/SoundSystem.hpp"

#include <algorithm>

namespace {

AssetMan& orPool(AssetMan* assetMan) {
    return assetMan ? *assetMan : AssetPool::ref();
}

} // namespace

AudioMan::AudioMan() {
    // Both switches start off, so turning one on here writes it back: a first launch stores
    // both as true, and a stored false stays as it is.
    setSfxEnabled(storedOn("sfxEnabled"));
    setBgEnabled(storedOn("bgEnabled"));
    // Desktops keep playing in the background. These come before the app entry's own
    // handlers, so the music is paused before the engine stops.
    if (DeviceInfo::ref().deviceType == DeviceInfo::TYPE_DESKTOP) return;
    auto& rt = runtime::Runtime::ref();
    activationListeners_.push_back(rt.onDeactivate([this] { onStageDeactivate(); }));
    activationListeners_.push_back(rt.onActivate([this] { onStageActivate(); }));
}

AudioMan::~AudioMan() {
    // Listeners exist only when the runtime was made first, so it is still there.
    for (auto id : activationListeners_)
        runtime::Runtime::ref().removeListener(id);
}

double AudioMan::now() {
    return runtime::Runtime::ref().now();
}

// Only a stored false reads as off; a value never stored counts as on.
bool AudioMan::storedOn(const std::string& field) const {
    std::optional<bool> stored = store_.getBool(field);
    return !(stored && !*stored);
}

// Null does not always mean refusal: a delayed sound is queued and returns null too, as its
// channel does not exist yet.
std::shared_ptr<runtime::SoundChannel> AudioMan::playSFX(const std::string& name,
                                                         AssetMan* assetMan, double volume,
                                                         double delay,
                                                         bool allowSimultaneousOfSameName) {
    pruneQueue();
    pruneEndTimes();
    if (!sfxEnabled_) return nullptr;
    if (!allowSimultaneousOfSameName && isSoundQueuedOrPlaying(name)) return nullptr;
    AssetMan& manager = orPool(assetMan);
    if (manager.getSoundNames().empty()) return nullptr;
    if (delay > 0) {
        AssetMan* target = &manager;
        // The call re-enters playSFX() without a delay, so the sound switch is read again when the
        // time comes: a sound queued before the switch went off stays silent.
        auto call = std::make_shared<display::DelayedCall>(
            [this, name, target, volume] { playSFX(name, target, volume); }, delay);
        // A manager gone before the time comes takes its delayed sounds with it.
        call->setLifetime(manager.lifetime());
        display::Juggler::main().add(call);
        soundQueue_.push_back({call, manager.key(), name});
        return nullptr;
    }
    auto sound = manager.getSound(name);
    if (!sound) return nullptr;
    // Seconds on the runtime clock: a 1500 ms sound started at 20 is noted as ending at 21.5.
    // Playing the name again overwrites the entry, so the latest start counts.
    soundEndTimes_[name] = now() + sound->lengthMs() / 1000;
    return runtime::SoundSystem::ref().play(sound, volume);
}

void AudioMan::pruneQueue() {
    std::erase_if(soundQueue_,
                  [](const Queued& q) { return q.call->isFinished() || q.call->ownerExpired(); });
}

void AudioMan::pruneEndTimes() {
    double t = now();
    std::erase_if(soundEndTimes_, [t](const auto& entry) { return entry.second < t; });
}

bool AudioMan::doesSoundExist(const std::string& name, AssetMan* assetMan) const {
    return orPool(assetMan).getSound(name) != nullptr;
}

double AudioMan::getSoundLength(const std::string& name, AssetMan* assetMan) const {
    auto sound = orPool(assetMan).getSound(name);
    return sound ? sound->lengthMs() / 1000 : 0;
}

// Judged by the noted end time, not by the channel, so a sound stopped early through its channel
// still counts as playing until then.
bool AudioMan::isSoundPlaying(const std::string& name) const {
    auto it = soundEndTimes_.find(name);
    return it != soundEndTimes_.end() && it->second > now();
}

// Being const, this cannot prune, so it repeats pruneQueue()'s test to skip records that have gone
// stale since the last prune.
bool AudioMan::isSoundQueued(const std::string& name) const {
    return std::any_of(soundQueue_.begin(), soundQueue_.end(), [&](const Queued& q) {
        return q.name == name && !q.call->isFinished() && !q.call->ownerExpired();
    });
}

bool AudioMan::isSoundQueuedOrPlaying(const std::string& name) const {
    return isSoundQueued(name) || isSoundPlaying(name);
}

// Pruning first keeps calls that have already run, or lost their manager, out of the returned
// count.
template <class Match> int AudioMan::purgeQueued(Match match) {
    pruneQueue();
    int cancelled = 0;
    std::erase_if(soundQueue_, [&](const Queued& q) {
        if (!match(q)) return false;
        display::Juggler::main().remove(q.call.get());
        q.call->cancel();
        ++cancelled;
        return true;
    });
    return cancelled;
}

int AudioMan::purgeQueuedSoundsForAssets(const AssetMan& assetMan) {
    const std::string& key = assetMan.key();
    return purgeQueued([&](const Queued& q) { return q.assetsKey == key; });
}

int AudioMan::purgeQueuedSoundsNamed(const std::string& name) {
    return purgeQueued([&](const Queued& q) { return q.name == name; });
}

int AudioMan::purgeAllQueuedSounds() {
    return purgeQueued([](const Queued&) { return true; });
}

// With music off only the name is kept, the latest request replacing an earlier one. Asking for
// the current track again leaves it playing without a restart.
void AudioMan::playBgLoop(const std::string& bgTrackName, AssetMan* assetMan, double volume) {
    if (!bgEnabled_) {
        pendingMusicName_ = bgTrackName;
        return;
    }
    if (musicTrackName_ == bgTrackName) return;
    pendingMusicName_.reset();
    // Must come before the new name and track are set, because killBgLoop() clears both.
    killBgLoop();
    musicTrackName_ = bgTrackName;
    musicTrack_ = orPool(assetMan).getSound(bgTrackName);
    musicVolume_ = volume;
    startMusic();
}

void AudioMan::startMusic() {
    if (musicTrack_)
        musicChannel_ = runtime::SoundSystem::ref().play(musicTrack_, musicVolume_, 0, -1);
}

void AudioMan::pauseBgLoop() {
    stopFade();
    if (musicChannel_) musicChannel_->stop();
    musicChannel_.reset();
}

// Returns whether there was a track or a pending name to resume; a kept track goes before a
// pending name.
bool AudioMan::resumeBgLoop() {
    stopFade();
    pauseBgLoop();
    if (musicTrack_) {
        startMusic();
        return true;
    }
    if (pendingMusicName_) {
        // Dropped before playing: with music off the name stays pending.
        std::string name = *pendingMusicName_;
        pendingMusicName_.reset();
        playBgLoop(name);
        return true;
    }
    return false;
}

void AudioMan::killBgLoop() {
    stopFade();
    if (musicChannel_) musicChannel_->stop();
    musicChannel_.reset();
    musicTrackName_.reset();
    musicTrack_.reset();
}

void AudioMan::fadeOutBgLoop() {
    if (!musicChannel_ || !musicChannel_->playing()) return;
    auto canvas = RootCanvas::ref();
    if (!canvas) return;
    stopFade();
    // The fade is timed by the channel's own position, so its start is noted here rather than a
    // clock time.
    fadeStartMs_ = musicChannel_->positionMs();
    fadeListener_ = canvas->addEventListener(display::Event::ENTER_FRAME,
                                             [this](display::Event&) { onFadeFrame(); });
}

void AudioMan::onFadeFrame() {
    if (!musicChannel_) return stopFade();
    double q = (musicChannel_->positionMs() - fadeStartMs_) / 1000 / BG_LOOP_FADE_OUT_DUR;
    q = std::clamp(q, 0.0, 1.0);
    // Falls linearly from the track's own volume: with musicVolume_ at 0.8, half way through (q =
    // 0.5) gives 0.4.
    musicChannel_->setVolume(musicVolume_ * (1 - q));
    // Pausing rather than killing keeps the track, so a later resume starts it again at
    // musicVolume_.
    if (q >= 1) pauseBgLoop();
}

void AudioMan::stopFade() {
    if (fadeListener_ == 0) return;
    if (auto canvas = RootCanvas::ref()) canvas->removeEventListener(fadeListener_);
    fadeListener_ = 0;
}

bool AudioMan::bgLoopExistsToLoop() const {
    return musicTrack_ != nullptr || pendingMusicName_.has_value();
}

void AudioMan::onStageDeactivate() {
    if (bgEnabled_) pauseBgLoop();
}

void AudioMan::onStageActivate() {
    if (!bgEnabled_) return;
    pauseBgLoop();
    resumeBgLoop();
}

// Sounds already playing are not stopped by switching off; only new starts are refused.
void AudioMan::setSfxEnabled(bool on) {
    if (on == sfxEnabled_) return;
    sfxEnabled_ = on;
    if (persistSfxEnabledState_) store_.set("sfxEnabled", on);
}

void AudioMan::setBgEnabled(bool on) {
    // Without this check, switching on twice would restart the running music through
    // resumeBgLoop().
    if (on == bgEnabled_) return;
    bgEnabled_ = on;
    store_.set("bgEnabled", on);
    if (on)
        resumeBgLoop();
    else
        pauseBgLoop();
}

// Brings back the stored choice after a change made while persistSfxEnabledState_ was false.
void AudioMan::reloadSfxEnabledfromPersistentState() {
    setSfxEnabled(storedOn("sfxEnabled"));
}
