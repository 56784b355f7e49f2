// The floor for the app's start to its home screen: a bare SDL program that opens the same
// headless frame buffer, sound output and font engine as the app, loads the files listed in
// LIST (one path a line: pictures become textures, sounds are decoded, fonts opened, anything
// else read whole), then clears and presents FRAMES frames and writes "ready" to OUT.
// Usage: bench_floor_bare_sdl_load LIST FRAMES OUT
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

struct Loaded {
    std::vector<SDL_Texture*> textures;
    std::vector<Mix_Chunk*> sounds;
    std::vector<TTF_Font*> fonts;
    std::vector<std::vector<char>> bytes;
};

bool readWhole(const std::string& path, Loaded& into) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    std::vector<char> data(size_t(SDL_RWsize(rw)));
    const bool ok = data.empty() || SDL_RWread(rw, data.data(), data.size(), 1) == 1;
    SDL_RWclose(rw);
    into.bytes.push_back(std::move(data));
    return ok;
}

bool load(const std::string& path, SDL_Renderer* r, Loaded& into) {
    // Atlas pictures (".atf") are PNG files under another name; SDL_image reads the content.
    if (endsWith(path, ".png") || endsWith(path, ".atf") || endsWith(path, ".jpg")) {
        SDL_Surface* s = IMG_Load(path.c_str());
        if (!s) return false;
        into.textures.push_back(SDL_CreateTextureFromSurface(r, s));
        SDL_FreeSurface(s);
        return into.textures.back() != nullptr;
    }
    if (endsWith(path, ".ogg") || endsWith(path, ".wav") || endsWith(path, ".mp3")) {
        into.sounds.push_back(Mix_LoadWAV(path.c_str()));
        return into.sounds.back() != nullptr;
    }
    if (endsWith(path, ".ttf") || endsWith(path, ".otf") || endsWith(path, ".ttc")) {
        into.fonts.push_back(TTF_OpenFont(path.c_str(), 32));
        return into.fonts.back() != nullptr;
    }
    return readWhole(path, into);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0) return 1;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    if (!r || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0 || TTF_Init() != 0) return 1;
    Loaded loaded;
    std::ifstream list(argv[1]);
    for (std::string path; std::getline(list, path);)
        if (!path.empty() && !load(path, r, loaded)) {
            std::fprintf(stderr, "cannot load %s\n", path.c_str());
            return 1;
        }
    const int frames = std::atoi(argv[2]);
    for (int i = 0; i < frames; ++i) {
        SDL_SetRenderDrawColor(r, 0, 0x7A, 0x72, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    }
    std::ofstream(argv[3]) << "ready" << std::endl;
    return 0;
}
