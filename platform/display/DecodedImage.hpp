#pragma once
#include <string>

struct SDL_Surface;

namespace display {

// A picture file decoded to pixels; any thread may decode, the main thread makes the texture.
class DecodedImage {
public:
    static DecodedImage decode(const std::string& path);
    DecodedImage() = default;
    ~DecodedImage();
    DecodedImage(DecodedImage&& other) noexcept;
    DecodedImage& operator=(DecodedImage&& other) noexcept;

    bool ok() const { return surface_ != nullptr; }
    // Why it did not decode: the path and the decoder's message.
    const std::string& error() const { return error_; }
    // The caller owns the pixels.
    SDL_Surface* release();

private:
    SDL_Surface* surface_ = nullptr;
    std::string error_;
};

} // namespace display
