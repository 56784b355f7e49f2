#pragma once
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace display {

// Font names -> font files, and the opened faces by pixel size. Text fields name fonts by
// the registered name; an unknown name falls back to the default font.
class FontRegistry {
public:
    // `boldPath` empty: bold text is emboldened from the regular face.
    static void registerFont(const std::string& name, const std::string& path,
                             const std::string& boldPath = "");
    static bool hasFont(const std::string& name);
    // The font for names that are not registered (a Latin sans-serif of the system by default).
    static void setDefaultFont(const std::string& name);

    // The font for Devanagari text whose font has no Devanagari letters (Noto Sans
    // Devanagari of the system by default).
    static void setDevanagariFallback(const std::string& path, const std::string& boldPath = "");
    static TTF_Font* devanagariFace(int pixelSize, bool bold, bool& synthesizeBold);

    // For the engine's own text code: the face at a pixel size, or null when nothing can be opened.
    // `synthesizeBold` is set when bold must be drawn by the style.
    static TTF_Font* face(const std::string& name, int pixelSize, bool bold, bool& synthesizeBold);
};

} // namespace display
