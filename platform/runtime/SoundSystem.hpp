#pragma once
#include "platform/runtime/Singleton.hpp"
#include <functional>
#include <memory>
#include <string>

namespace runtime {

class DecodedSound;

// A decoded sound, ready to play on a channel.
class Sound {
public:
    // nullptr (with a warning) when the file is missing or does not decode.
    static std::shared_ptr<Sound> load(const std::string& path);
    // The same from a file decoded elsewhere (main thread): the warning is printed here.
    static std::shared_ptr<Sound> fromDecoded(DecodedSound decoded);
    virtual ~Sound() = default;
    virtual double lengthMs() const = 0;
    virtual const std::string& path() const = 0;
};

// A sound playing. Completion is signalled once, on the main thread, unless stopped first.
class SoundChannel {
public:
    virtual ~SoundChannel() = default;
    virtual double positionMs() const = 0;
    virtual bool playing() const = 0;
    virtual void stop() = 0;
    virtual void setVolume(double volume) = 0;
    virtual void onComplete(std::function<void()> fn) = 0;
};

class SoundSystem : public Singleton<SoundSystem> {
public:
    // No channel for a missing sound or when every channel is busy. loops: extra repeats,
    // -1 for endless.
    std::shared_ptr<SoundChannel> play(const std::shared_ptr<Sound>& sound, double volume = 1,
                                       double startMs = 0, int loops = 0);
    void stopAll();

    // The one looping music stream.
    bool openMusic(const std::string& path);
    void playMusic(double volume);
    void pauseMusic();
    void restartMusic();
    void stopMusic();
    void setMusicVolume(double volume);
    bool musicPlaying() const;

    // Called by the runtime each frame: delivers completions of channels that ended.
    void update();
    static void updateIfCreated();
    ~SoundSystem();

    // Whether audio could be opened; and, internally, dropping a stopped channel.
    bool isOpen() const;
    void forget(SoundChannel* channel);

private:
    friend class Singleton<SoundSystem>;
    SoundSystem();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace runtime
