#pragma once
#include "platform/display/Texture.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace display {

// Named regions of one texture. The XML list gives each SubTexture's name, x, y, width and
// height in pixels of the image, and optionally frameX, frameY, frameWidth, frameHeight.
class TextureAtlas {
public:
    struct Region {
        std::string name;
        Rectangle region; // pixels
        std::optional<Rectangle> frame;
    };
    struct Parsed {
        std::string imagePath; // as the XML names it; may be empty
        std::vector<Region> regions;
    };

    explicit TextureAtlas(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {}

    // Reads a sub-texture list. On failure, null and an error naming `source` and the line.
    static std::optional<Parsed> parseXml(const std::string& xml, const std::string& source,
                                          std::string& error);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Pixel coordinates are turned into points with the texture's scale factor.
    void addRegions(const std::vector<Region>& regions);
    void addRegion(const std::string& name, const Rectangle& regionPoints,
                   std::optional<Rectangle> framePoints = std::nullopt);
    std::shared_ptr<Texture> getTexture(const std::string& name) const;
    // Ascending by name, those that begin with `prefix`.
    std::vector<std::string> getNames(const std::string& prefix = "") const;
    std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix = "") const;

private:
    std::shared_ptr<Texture> texture_;
    std::map<std::string, std::shared_ptr<Texture>> subTextures_;
};

} // namespace display
