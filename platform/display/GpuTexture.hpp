#pragma once
// For the display engine's own sources: the one SDL texture behind a texture and its
// sub-textures.
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace display {

class GpuTexture {
public:
    // Takes the surface; it is uploaded at once when a renderer is given, else on first use.
    GpuTexture(SDL_Surface* surface, SDL_Renderer* renderer);
    // Takes a texture made elsewhere (render targets).
    GpuTexture(SDL_Texture* texture, int widthPx, int heightPx);
    ~GpuTexture();
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    int widthPx() const { return width_; }
    int heightPx() const { return height_; }
    SDL_Texture* sdlTexture(SDL_Renderer* renderer);
    SDL_Texture* existingTexture() const { return texture_; }

    // The renderer that new textures are uploaded to (the engine sets it).
    static void setDefaultRenderer(SDL_Renderer* renderer);
    static SDL_Renderer* defaultRenderer();

private:
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* pending_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

} // namespace display
