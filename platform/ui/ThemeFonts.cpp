/*
 * Reads a folder's font list, checks it and hands the fonts to the display engine's registry.
 * load() gathers everything in local maps first and touches the registry and the members only
 * after the last check, so a bad entry leaves the fonts of an earlier load in use. The lookups
 * then work on those members alone.
 */
#include "platform/ui/ThemeFonts.hpp"

#include "platform/display/FontRegistry.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace ui {
namespace {

namespace fs = std::filesystem;

// Being noreturn, it lets readJson() end in a catch block without a return value.
[[noreturn]] void fail(const fs::path& file, const std::string& what) {
    throw std::runtime_error("Theme fonts: " + file.string() + ": " + what);
}

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) fail(file, "cannot be read");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        fail(file, std::string("malformed JSON: ") + e.what());
    }
}

const nlohmann::json& objectField(const nlohmann::json& doc, const char* key,
                                  const fs::path& file) {
    auto it = doc.find(key);
    // find() also gives end() when the document is not an object, so a top-level array is reported
    // here as a missing field.
    if (it == doc.end() || !it->is_object()) fail(file, std::string("no object \"") + key + "\"");
    return *it;
}

} // namespace

void ThemeFonts::load(const std::string& folder) {
    fs::path file = fs::path(folder) / FILE_NAME;
    nlohmann::json doc = readJson(file);
    std::map<std::string, Face> faces;
    for (auto& [name, entry] : objectField(doc, "fonts", file).items()) {
        if (!entry.is_string()) fail(file, "font \"" + name + "\" does not name a file");
        fs::path path = fs::path(folder) / entry.get<std::string>();
        if (!fs::is_regular_file(path))
            fail(file, "font \"" + name + "\": no file " + path.string());
        // Both flags start false, so loading again discards what setFlags() had set.
        faces[name] = {path.string()};
    }
    std::map<std::string, std::string> langFonts;
    for (auto& [lang, entry] : objectField(doc, "langFonts", file).items()) {
        // Languages are checked after the fonts because each must name a key of `faces`: "hin"
        // mapped to a name absent from "fonts" stops the load.
        if (!entry.is_string() || !faces.count(entry.get<std::string>()))
            fail(file, "language \"" + lang + "\" names no font of \"fonts\"");
        langFonts[lang] = entry.get<std::string>();
    }
    for (auto& [name, face] : faces)
        display::FontRegistry::registerFont(name, face.path);
    faces_ = std::move(faces);
    langFonts_ = std::move(langFonts);
}

bool ThemeFonts::isBold(const std::string& name) const {
    auto it = faces_.find(name);
    return it != faces_.end() && it->second.bold;
}

bool ThemeFonts::isItalic(const std::string& name) const {
    auto it = faces_.find(name);
    return it != faces_.end() && it->second.italic;
}

void ThemeFonts::setFlags(const std::string& name, bool bold, bool italic) {
    Face& face = faces_.at(name);
    face.bold = bold;
    face.italic = italic;
}

std::vector<std::string> ThemeFonts::names() const {
    std::vector<std::string> out;
    for (auto& [name, face] : faces_)
        out.push_back(name);
    return out;
}

std::string ThemeFonts::fontForLang(const std::string& langKey) const {
    if (auto it = langFonts_.find(langKey); it != langFonts_.end()) return it->second;
    // An empty key normally ends up here and gets the "eng" font.
    if (auto it = langFonts_.find(FALLBACK_LANG); it != langFonts_.end()) return it->second;
    return "";
}

} // namespace ui
