/*
 * Resolves a font name to a regular or bold file and hands out opened SDL_ttf faces. Both public
 * face lookups go through faceOf, which picks the file and style, and openFile, which caches faces
 * by path and size. All state sits in one registry created on first use, which owns the faces, so
 * callers must not close them.
 */
#include "platform/display/FontRegistry.hpp"

#include <SDL_ttf.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <tuple>

namespace display {
namespace {

constexpr const char* SYSTEM_SANS =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* SYSTEM_SANS_BOLD =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

constexpr const char* SYSTEM_DEVA = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";
constexpr const char* SYSTEM_DEVA_BOLD =
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf";

// An empty bold path means that bold is synthesized from the regular file.
struct Files {
    std::string regular;
    std::string bold;
};

struct Registry {
    std::map<std::string, Files> files;
    std::map<std::tuple<std::string, int>, TTF_Font*> open; // by file and size
    // Paths already reported, so that a font requested every frame warns once.
    std::set<std::string> warned;
    std::string defaultName;
    Files devanagari{SYSTEM_DEVA,
                     std::filesystem::exists(SYSTEM_DEVA_BOLD) ? SYSTEM_DEVA_BOLD : ""};
    // Faces must be closed while SDL_ttf is still initialized, hence before TTF_Quit.
    ~Registry() {
        for (auto& [key, f] : open)
            TTF_CloseFont(f);
        if (TTF_WasInit()) TTF_Quit();
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

// Starts SDL_ttf on demand. Failures are not cached, so a later call tries the file again.
TTF_Font* openFile(const std::string& path, int size) {
    auto& r = registry();
    auto key = std::make_tuple(path, size);
    if (auto it = r.open.find(key); it != r.open.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) {
        if (r.warned.insert(path).second)
            std::cerr << "warning: font \"" << path << "\" cannot be opened: " << TTF_GetError()
                      << "\n";
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    r.open[key] = f;
    return f;
}

// Tries the name, then the default name, then the system font, so the result is never null. The
// pointer stays valid when other fonts are registered, since std::map does not move its entries.
const Files* filesFor(const std::string& name) {
    auto& r = registry();
    if (auto it = r.files.find(name); it != r.files.end()) return &it->second;
    if (!r.defaultName.empty())
        if (auto it = r.files.find(r.defaultName); it != r.files.end()) return &it->second;
    static const Files system{SYSTEM_SANS,
                              std::filesystem::exists(SYSTEM_SANS_BOLD) ? SYSTEM_SANS_BOLD : ""};
    return &system;
}

} // namespace

void FontRegistry::registerFont(const std::string& name, const std::string& path,
                                const std::string& boldPath) {
    registry().files[name] = {path, boldPath};
}

bool FontRegistry::hasFont(const std::string& name) {
    return registry().files.count(name) > 0;
}

// The name is looked up at each request, so it may be registered later.
void FontRegistry::setDefaultFont(const std::string& name) {
    registry().defaultName = name;
}

void FontRegistry::setDevanagariFallback(const std::string& path, const std::string& boldPath) {
    registry().devanagari = {path, boldPath};
}

namespace {
// The style is set on every call because one cached face can serve both weights. With no bold
// file, a bold and a regular request at size 20 return the same TTF_Font, and the latest request
// decides its style. Sizes below 1 are raised to 1.
TTF_Font* faceOf(const Files& f, int pixelSize, bool bold, bool& synthesizeBold) {
    synthesizeBold = bold && f.bold.empty();
    TTF_Font* font = openFile(bold && !f.bold.empty() ? f.bold : f.regular, std::max(1, pixelSize));
    if (font) TTF_SetFontStyle(font, synthesizeBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    return font;
}
} // namespace

TTF_Font* FontRegistry::devanagariFace(int pixelSize, bool bold, bool& synthesizeBold) {
    return faceOf(registry().devanagari, pixelSize, bold, synthesizeBold);
}

TTF_Font* FontRegistry::face(const std::string& name, int pixelSize, bool bold,
                             bool& synthesizeBold) {
    return faceOf(*filesFor(name), pixelSize, bold, synthesizeBold);
}

} // namespace display
