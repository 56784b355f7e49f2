#pragma once
#include "platform/display/EventDispatcher.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/runtime/Singleton.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace display {
class DelayedCall;
}
namespace runtime {
class Sound;
class SoundChannel;
} // namespace runtime

class AssetMan;

// Plays every sound of the app: effects and voices by name from an asset manager (a scene's,
// or the global pool), with a volume, an optional delay on the engine's clock and an optional
// rule against a sound over itself; and one looping music track. Holds the two sound switches
// in the store "audio-1".
class AudioMan : public runtime::Singleton<AudioMan> {
public:
    static inline const std::string SHARED_OBJECT_KEY = "audio-1";
    static constexpr double BG_LOOP_FADE_OUT_DUR = 2;

    ~AudioMan();
    AudioMan(const AudioMan&) = delete;
    AudioMan& operator=(const AudioMan&) = delete;

    // The channel of a sound started now, or null (effects off, a delay, an overlap refused, a
    // sound the manager does not hold). No manager means the global pool.
    std::shared_ptr<runtime::SoundChannel> playSFX(const std::string& name,
                                                   AssetMan* assetMan = nullptr, double volume = 1,
                                                   double delay = 0,
                                                   bool allowSimultaneousOfSameName = true);
    bool doesSoundExist(const std::string& name, AssetMan* assetMan = nullptr) const;
    // Seconds; 0 when the manager does not hold the sound.
    double getSoundLength(const std::string& name, AssetMan* assetMan = nullptr) const;
    bool isSoundPlaying(const std::string& name) const;
    bool isSoundQueued(const std::string& name) const;
    bool isSoundQueuedOrPlaying(const std::string& name) const;

    // Each cancels pending delayed plays and answers how many.
    int purgeQueuedSoundsForAssets(const AssetMan& assetMan);
    int purgeQueuedSoundsNamed(const std::string& name);
    int purgeAllQueuedSounds();

    void playBgLoop(const std::string& bgTrackName, AssetMan* assetMan = nullptr,
                    double volume = 1);
    void pauseBgLoop();
    // Starts the held track again from its first bar, or plays the pending one.
    bool resumeBgLoop();
    void killBgLoop();
    void fadeOutBgLoop();
    // A track is held, or a name waits for music to come on.
    bool bgLoopExistsToLoop() const;
    const std::shared_ptr<runtime::SoundChannel>& bgChannel() const { return musicChannel_; }

    void onStageDeactivate();
    void onStageActivate();

    bool sfxEnabled() const { return sfxEnabled_; }
    void setSfxEnabled(bool on);
    bool bgEnabled() const { return bgEnabled_; }
    void setBgEnabled(bool on);
    bool persistSfxEnabledState() const { return persistSfxEnabledState_; }
    void setPersistSfxEnabledState(bool on) { persistSfxEnabledState_ = on; }
    void reloadSfxEnabledfromPersistentState();

private:
    friend class runtime::Singleton<AudioMan>;
    AudioMan();

    struct Queued {
        std::shared_ptr<display::DelayedCall> call;
        std::string assetsKey;
        std::string name;
    };

    void pruneQueue();
    void pruneEndTimes();
    bool storedOn(const std::string& field) const;
    void startMusic();
    void stopFade();
    void onFadeFrame();
    template <class Match> int purgeQueued(Match match);
    static double now();

    runtime::NamedStore store_{SHARED_OBJECT_KEY};
    bool sfxEnabled_ = false;
    bool bgEnabled_ = false;
    bool persistSfxEnabledState_ = true;
    std::map<std::string, double> soundEndTimes_;
    std::vector<Queued> soundQueue_;

    std::optional<std::string> musicTrackName_;
    std::shared_ptr<runtime::Sound> musicTrack_;
    std::shared_ptr<runtime::SoundChannel> musicChannel_;
    double musicVolume_ = 1;
    std::optional<std::string> pendingMusicName_;

    double fadeStartMs_ = 0;
    display::ListenerId fadeListener_ = 0;
    std::vector<runtime::ListenerId> activationListeners_;
};
