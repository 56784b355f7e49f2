/*
 * Loads a sound file into a mixer chunk that its object owns until the chunk is released or moved
 * on. A missing or undecodable file leaves a warning text beside a null chunk.
 */
#include "platform/runtime/DecodedSound.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <utility>

namespace runtime {
namespace {
bool mixerOpen = false;
}

std::shared_mutex& DecodedSound::mixerLock() {
    static std::shared_mutex lock;
    return lock;
}

std::mutex& DecodedSound::loadLock() {
    static std::mutex lock;
    return lock;
}

void DecodedSound::setMixerOpen(bool open) {
    mixerOpen = open;
}

DecodedSound DecodedSound::decode(const std::string& path) {
    DecodedSound sound;
    sound.path_ = path;
    if (!std::filesystem::exists(path)) {
        sound.warning_ = "sound \"" + path + "\" is missing";
        return sound;
    }
    // Held until the return, so the mixer cannot close between the check of the flag and the end
    // of the load. With the mixer closed, the result has neither chunk nor warning.
    std::shared_lock lock(mixerLock());
    if (!mixerOpen) return sound;
    {
        std::lock_guard load(loadLock());
        sound.chunk_ = Mix_LoadWAV(path.c_str());
    }
    // The mixer's error text is kept per thread, so it is read here.
    if (!sound.chunk_) sound.warning_ = "sound \"" + path + "\" does not decode: " + Mix_GetError();
    return sound;
}

DecodedSound::~DecodedSound() {
    if (chunk_) Mix_FreeChunk(chunk_);
}

DecodedSound::DecodedSound(DecodedSound&& other) noexcept
    : chunk_(std::exchange(other.chunk_, nullptr)), path_(std::move(other.path_)),
      warning_(std::move(other.warning_)) {}

DecodedSound& DecodedSound::operator=(DecodedSound&& other) noexcept {
    if (this != &other) {
        if (chunk_) Mix_FreeChunk(chunk_);
        chunk_ = std::exchange(other.chunk_, nullptr);
        path_ = std::move(other.path_);
        warning_ = std::move(other.warning_);
    }
    return *this;
}

Mix_Chunk* DecodedSound::release() {
    // The caller must free the chunk from here on; the destructor finds null and leaves it alone.
    return std::exchange(chunk_, nullptr);
}

} // namespace runtime
