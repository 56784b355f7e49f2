/*
 * Finds the executable's folder through SDL and derives the assets folder from it, unless the
 * options of a running Runtime name another.
 */
#include "platform/runtime/InstallFolder.hpp"

#include "platform/runtime/Runtime.hpp"

#include <SDL.h>

#include <filesystem>

namespace runtime {

std::string InstallFolder::path() {
    // Looked up once; later calls return the same string, "." if SDL has no answer.
    static const std::string folder = [] {
        std::string found = ".";
        if (char* base = SDL_GetBasePath()) {
            found = base;
            SDL_free(base);
        }
        return found;
    }();
    return folder;
}

std::string InstallFolder::assets() {
    if (Runtime::exists() && !Runtime::ref().options().assetsDir.empty())
        return Runtime::ref().options().assetsDir;
    return (std::filesystem::path(path()) / "assets").string();
}

} // namespace runtime
