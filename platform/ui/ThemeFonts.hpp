#pragma once
#include <map>
#include <string>
#include <vector>

namespace ui {

// The fonts a theme holds: names read from a font folder's "fonts.json" ("fonts": name ->
// file, "langFonts": interface language -> font name), each registered with the display
// engine's font registry, with bold and italic flags per name.
class ThemeFonts {
public:
    // Throws std::runtime_error naming the file and the entry at fault; nothing is registered
    // then.
    void load(const std::string& folder);

    bool has(const std::string& name) const { return faces_.count(name) > 0; }
    bool isBold(const std::string& name) const;
    bool isItalic(const std::string& name) const;
    // Throws std::out_of_range for a name the theme does not hold.
    void setFlags(const std::string& name, bool bold, bool italic);
    std::vector<std::string> names() const;

    // The interface font of `langKey`; a key without one (none chosen yet, or unknown) gets
    // the English font; empty when no font is known at all.
    std::string fontForLang(const std::string& langKey) const;

    static inline const std::string FILE_NAME = "fonts.json";
    static inline const std::string FALLBACK_LANG = "eng";

private:
    struct Face {
        std::string path;
        bool bold = false;
        bool italic = false;
    };
    std::map<std::string, Face> faces_;
    std::map<std::string, std::string> langFonts_;
};

} // namespace ui
