#pragma once
// For the platform layer only: the SDL handles behind the runtime.
struct SDL_Renderer;
struct SDL_Window;

namespace runtime {
SDL_Renderer* sdlRenderer(); // nullptr before Runtime::init
SDL_Window* sdlWindow();
} // namespace runtime
