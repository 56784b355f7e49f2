#pragma once
#include <mutex>
#include <shared_mutex>
#include <string>

struct Mix_Chunk;

namespace runtime {

// A sound file decoded to samples in the mixer's format. Any thread may decode while the sound
// system is open (closing it waits for decodes that run); Sound::fromDecoded hands it over.
class DecodedSound {
public:
    static DecodedSound decode(const std::string& path);
    DecodedSound() = default;
    ~DecodedSound();
    DecodedSound(DecodedSound&& other) noexcept;
    DecodedSound& operator=(DecodedSound&& other) noexcept;

    const std::string& path() const { return path_; }
    // The warning that loading the file on the main thread would print, or empty.
    const std::string& warning() const { return warning_; }
    Mix_Chunk* release();

    // Held shared by each decode and exclusively by the sound system while it opens or closes.
    static std::shared_mutex& mixerLock();
    // Whether the mixer is open; set under the exclusive lock.
    static void setMixerOpen(bool open);
    // Held around every file the mixer opens (sounds and music): it sets up its decoders on
    // the first file of each kind, in lists with no lock of their own (a garbled file, taken
    // for another kind, had two workers set one up at once: a double free).
    static std::mutex& loadLock();

private:
    Mix_Chunk* chunk_ = nullptr;
    std::string path_;
    std::string warning_;
};

} // namespace runtime
