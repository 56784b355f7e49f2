#pragma once
// A display engine on SDL's software renderer, drawing into a 1024 x 768 surface.
#include "platform/display/Engine.hpp"

#include <SDL2/SDL.h>

#include <memory>

struct BenchScreen {
    static constexpr int W = 1024, H = 768;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<display::Engine> engine = std::make_unique<display::Engine>(renderer, W, H);
    ~BenchScreen() {
        engine.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};
