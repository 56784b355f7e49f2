/*
 * Plays decoded sounds and one music stream through SDL_mixer, or merely times them against a
 * clock when the run is silent. play() files each MixChannel in the active map under its channel
 * and generation. update() collects those that ended, real ones from the list the audio thread
 * fills and virtual ones by elapsed time, then frees their place and calls their completion. Only
 * the finished list has a mutex here; the active map has none, so play, stop and update belong on
 * one thread.
 */
#include "platform/runtime/SoundSystem.hpp"

#include "platform/runtime/DecodedSound.hpp"
#include "platform/runtime/Runtime.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

namespace runtime {
namespace {

constexpr int MAX_CHANNELS = 32;

// Raised at each real play, so a finish notice names one play and not just a channel. If (3, 7)
// ends and channel 3 is reused as (3, 8) before update() runs, the waiting notice completes the
// old entry and leaves the new one alone.
std::atomic<std::uint64_t> generations[MAX_CHANNELS];
std::mutex finishedMutex;
std::vector<std::pair<int, std::uint64_t>> finished;

// Runs on the audio thread: only record the fact; the main thread delivers it.
void onChannelFinished(int channel) {
    if (channel < 0 || channel >= MAX_CHANNELS) return;
    std::lock_guard<std::mutex> lock(finishedMutex);
    finished.emplace_back(channel, generations[channel].load());
}

// Without an initialised runtime, time counts from the first call that gets this far.
double clockSeconds() {
    if (Runtime::exists() && Runtime::ref().initialised()) return Runtime::ref().now();
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

struct MixFormat {
    int frequency = 44100;
    int channels = 2;
    int bytesPerSample = 2;
    int frameBytes() const { return channels * bytesPerSample; }
    // With 44100 Hz, 2 channels and 2 bytes a sample, a frame is 4 bytes and 176400 bytes last
    // 1000 ms.
    double msForBytes(Uint32 bytes) const { return bytes * 1000.0 / (frequency * frameBytes()); }
};

MixFormat& mixFormat() {
    static MixFormat format;
    return format;
}

class MixSound : public Sound {
public:
    MixSound(Mix_Chunk* chunk, std::string path) : chunk_(chunk), path_(std::move(path)) {}
    ~MixSound() override { Mix_FreeChunk(chunk_); }
    double lengthMs() const override { return mixFormat().msForBytes(chunk_->alen); }
    const std::string& path() const override { return path_; }
    Mix_Chunk* chunk() const { return chunk_; }

private:
    Mix_Chunk* chunk_;
    std::string path_;
};

class MixChannel : public SoundChannel {
public:
    std::shared_ptr<MixSound> sound;
    // Borrows its samples from `sound`, which must live as long; deleting this frees the struct
    // and not the samples.
    std::unique_ptr<Mix_Chunk> tail; // the sound from its start position on
    int channel = -1;
    std::uint64_t generation = 0;
    bool virtualPlay = false;
    double startedAt = 0;
    double startMs = 0;
    double lengthMs = 0; // of all passes from startMs
    bool isPlaying = true;
    double endPositionMs = 0;
    std::function<void()> completion;

    // Does not wrap at a repeat: 2500 ms into three passes of 1000 ms from the start it gives
    // 2500, and it stops growing at 3000.
    double positionMs() const override {
        if (!isPlaying) return endPositionMs;
        double played = (clockSeconds() - startedAt) * 1000;
        return startMs + std::min(played, lengthMs);
    }
    bool playing() const override { return isPlaying; }
    void stop() override;
    void setVolume(double volume) override {
        if (!virtualPlay && isPlaying) Mix_Volume(channel, int(std::clamp(volume, 0.0, 1.0) * 128));
    }
    void onComplete(std::function<void()> fn) override { completion = std::move(fn); }
    void finish() {
        endPositionMs = startMs + lengthMs;
        isPlaying = false;
    }
};

} // namespace

struct SoundSystem::Impl {
    bool open = false;
    bool virtualMode = false;
    // Holds a reference to each playing channel, so a sound plays on when the caller drops its
    // handle. Virtual plays all use generation 0; virtualBusy keeps their keys distinct.
    std::map<std::pair<int, std::uint64_t>, std::shared_ptr<MixChannel>> active;
    std::array<bool, MAX_CHANNELS> virtualBusy{};
    Mix_Music* music = nullptr;
    std::string musicPath;
    bool musicOn = false;
    double musicVolume = 1;

    int freeVirtualChannel() {
        for (int i = 0; i < MAX_CHANNELS; ++i)
            if (!virtualBusy[i]) return i;
        return -1;
    }
    void release(const std::shared_ptr<MixChannel>& ch) {
        if (ch->virtualPlay) virtualBusy[ch->channel] = false;
        active.erase({ch->channel, ch->generation});
    }
};

void SoundSystem::updateIfCreated() {
    if (exists()) ref().update();
}

SoundSystem::SoundSystem() : impl_(std::make_unique<Impl>()) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "sound: no audio device (" << SDL_GetError() << "); trying the silent one\n";
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::cerr << "sound: cannot open audio: " << Mix_GetError() << "\n";
        return;
    }
    {
        std::unique_lock lock(DecodedSound::mixerLock());
        DecodedSound::setMixerOpen(true);
    }
    Uint16 format = 0;
    // Offsets and lengths are computed from the format the mixer reports, which may differ from
    // the one requested.
    Mix_QuerySpec(&mixFormat().frequency, &format, &mixFormat().channels);
    mixFormat().bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    Mix_AllocateChannels(MAX_CHANNELS);
    Mix_ChannelFinished(onChannelFinished);
    const char* driver = SDL_GetCurrentAudioDriver();
    bool headless = Runtime::exists() && Runtime::ref().initialised() && Runtime::ref().headless();
    // Silent runs follow the runtime clock so that headless timing is exact.
    impl_->virtualMode = headless || (driver && std::strcmp(driver, "dummy") == 0);
    impl_->open = true;
}

SoundSystem::~SoundSystem() {
    if (!impl_->open) return;
    // Unhooked first, so that halting the channels queues no notices. Completions still pending
    // are discarded uncalled, and the chunks and music held here go before the mixer closes.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    impl_->active.clear();
    if (impl_->music) Mix_FreeMusic(impl_->music);
    std::unique_lock lock(DecodedSound::mixerLock());
    DecodedSound::setMixerOpen(false);
    Mix_CloseAudio();
}

std::shared_ptr<Sound> Sound::load(const std::string& path) {
    if (!SoundSystem::ref().isOpen()) return nullptr;
    return fromDecoded(DecodedSound::decode(path));
}

std::shared_ptr<Sound> Sound::fromDecoded(DecodedSound decoded) {
    if (!decoded.warning().empty()) std::cerr << "warning: " << decoded.warning() << "\n";
    Mix_Chunk* chunk = decoded.release();
    if (!chunk) return nullptr;
    return std::make_shared<MixSound>(chunk, decoded.path());
}

bool SoundSystem::isOpen() const {
    return impl_->open;
}

std::shared_ptr<SoundChannel> SoundSystem::play(const std::shared_ptr<Sound>& sound, double volume,
                                                double startMs, int loops) {
    auto mix = std::dynamic_pointer_cast<MixSound>(sound);
    if (!mix || !impl_->open) return nullptr;
    auto ch = std::make_shared<MixChannel>();
    ch->sound = mix;
    Mix_Chunk* src = mix->chunk();
    Uint32 frame = Uint32(mixFormat().frameBytes());
    // Rounded down to whole frames, so that samples stay aligned to their channels: 250 ms at
    // 44100 Hz is 11025 frames, or 44100 bytes at 4 bytes a frame.
    Uint32 offset = Uint32(std::max(0.0, startMs) / 1000 * mixFormat().frequency) * frame;
    // A start beyond the end is pulled back to the last frame boundary.
    offset = std::min(offset, src->alen - src->alen % frame);
    ch->startMs = mixFormat().msForBytes(offset);
    double passMs = mixFormat().msForBytes(src->alen - offset);
    // Repeats play the tail again, not the whole sound: a 2000 ms sound started at 500 ms with
    // loops 2 lasts 3 x 1500 = 4500 ms.
    ch->lengthMs = loops < 0 ? std::numeric_limits<double>::infinity() : passMs * (loops + 1);
    ch->startedAt = clockSeconds();
    ch->virtualPlay = impl_->virtualMode;
    if (ch->virtualPlay) {
        ch->channel = impl_->freeVirtualChannel();
        if (ch->channel < 0) return nullptr;
        impl_->virtualBusy[ch->channel] = true;
    } else {
        ch->tail = std::make_unique<Mix_Chunk>(
            Mix_Chunk{0, src->abuf + offset, src->alen - offset, Uint8(MIX_MAX_VOLUME)});
        int n = Mix_GroupAvailable(-1);
        if (n < 0) return nullptr;
        ch->channel = n;
        // Must come before the channel starts, since the finish callback reads this number on the
        // audio thread and a very short sound could end at once.
        generations[n].fetch_add(1);
        Mix_Volume(n, int(std::clamp(volume, 0.0, 1.0) * 128));
        if (Mix_PlayChannel(n, ch->tail.get(), loops) < 0) return nullptr;
    }
    ch->generation = ch->virtualPlay ? 0 : generations[ch->channel].load();
    // A finish notice that arrives before this line is not lost: it waits in the list until
    // update().
    impl_->active[{ch->channel, ch->generation}] = ch;
    return ch;
}

void MixChannel::stop() {
    if (!isPlaying) return;
    // Taken while isPlaying still holds, because afterwards positionMs() returns endPositionMs
    // itself.
    endPositionMs = positionMs();
    isPlaying = false;
    completion = nullptr;
    auto& impl = SoundSystem::ref();
    // Halting triggers the finish callback, but its notice matches nothing once forget() has
    // erased the entry.
    if (!virtualPlay) Mix_HaltChannel(channel);
    // Kept last: the active map may hold the final reference, so this object may be gone
    // afterwards.
    impl.forget(this);
}

void SoundSystem::forget(SoundChannel* channel) {
    for (auto it = impl_->active.begin(); it != impl_->active.end(); ++it) {
        if (it->second.get() == channel) {
            if (it->second->virtualPlay) impl_->virtualBusy[it->second->channel] = false;
            impl_->active.erase(it);
            return;
        }
    }
}

void SoundSystem::stopAll() {
    // Iterates over a copy, because stop() erases from the active map.
    auto all = impl_->active;
    for (auto& [key, ch] : all)
        ch->stop();
}

void SoundSystem::update() {
    std::vector<std::shared_ptr<MixChannel>> done;
    {
        // Held just while collecting, so completions run unlocked and may themselves stop or play
        // sounds.
        std::lock_guard<std::mutex> lock(finishedMutex);
        for (auto key : finished)
            if (auto it = impl_->active.find(key); it != impl_->active.end())
                done.push_back(it->second);
        finished.clear();
    }
    double now = clockSeconds();
    // An endless play has infinite length and so does not end here.
    for (auto& [key, ch] : impl_->active)
        if (ch->virtualPlay && (now - ch->startedAt) * 1000 >= ch->lengthMs) done.push_back(ch);
    for (auto& ch : done) {
        ch->finish();
        // Released before the completion runs, so that a sound it starts can take the freed
        // virtual channel.
        impl_->release(ch);
        if (auto fn = std::move(ch->completion)) fn();
    }
}

bool SoundSystem::openMusic(const std::string& path) {
    if (!impl_->open) return false;
    stopMusic();
    if (impl_->music) Mix_FreeMusic(impl_->music);
    if (impl_->virtualMode) {
        impl_->music = nullptr;
    } else {
        // Held for the load alone; virtual runs open no music and merely check that the file
        // exists.
        std::lock_guard load(DecodedSound::loadLock());
        impl_->music = Mix_LoadMUS(path.c_str());
    }
    impl_->musicPath = path;
    if (!impl_->virtualMode && !impl_->music) {
        std::cerr << "warning: music \"" << path << "\" does not open: " << Mix_GetError() << "\n";
        return false;
    }
    return impl_->virtualMode ? std::filesystem::exists(path) : true;
}

void SoundSystem::playMusic(double volume) {
    setMusicVolume(volume);
    // Goes by the path and not the handle, as the handle is null in virtual mode.
    impl_->musicOn = !impl_->musicPath.empty();
    if (impl_->music) Mix_PlayMusic(impl_->music, -1);
}

void SoundSystem::pauseMusic() {
    impl_->musicOn = false;
    if (impl_->music) Mix_PauseMusic();
}

void SoundSystem::restartMusic() {
    if (impl_->music) Mix_HaltMusic();
    playMusic(impl_->musicVolume);
}

void SoundSystem::stopMusic() {
    impl_->musicOn = false;
    if (impl_->music) Mix_HaltMusic();
}

void SoundSystem::setMusicVolume(double volume) {
    // Remembered even when audio is not open; restartMusic() plays at this value. A volume of 0.5
    // reaches the mixer as 64.
    impl_->musicVolume = std::clamp(volume, 0.0, 1.0);
    if (impl_->open) Mix_VolumeMusic(int(impl_->musicVolume * 128));
}

bool SoundSystem::musicPlaying() const {
    return impl_->musicOn;
}

} // namespace runtime
