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
    // The texture, its pending pixels uploaded first.
    SDL_Texture* sdlTexture(SDL_Renderer* renderer);
    SDL_Texture* existingTexture() const { return texture_; }

    // Uploads up to `rows` more rows of the pending pixels, so that a large picture can go up
    // over several frames; all of them at once when the renderer cannot take them as they are.
    // True once nothing is pending.
    bool uploadRows(SDL_Renderer* renderer, int rows);
    bool uploaded() const { return !pending_; }

    // The renderer that new textures are uploaded to (the engine sets it).
    static void setDefaultRenderer(SDL_Renderer* renderer);
    static SDL_Renderer* defaultRenderer();

private:
    bool startBands(SDL_Renderer* renderer);
    bool sendRows(int rows);
    void dropPending();

    SDL_Texture* texture_ = nullptr;
    SDL_Surface* pending_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int rowsSent_ = 0; // of pending_, when it goes up in bands
};

} // namespace display
