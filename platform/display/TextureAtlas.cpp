/*
 * Turns an XML list of named image regions into sub-textures found by name or prefix. parseXml
 * reads pixel rectangles and needs no texture; addRegions later divides them by the scale of the
 * atlas texture and stores the resulting sub-textures in a map ordered by name. That order makes a
 * prefix search one contiguous walk, on which getNames and, through it, getTextures rely.
 */
#include "platform/display/TextureAtlas.hpp"

#include <pugixml.hpp>

#include <algorithm>

namespace display {
namespace {

int lineOf(const std::string& text, std::ptrdiff_t offset) {
    offset = std::clamp<std::ptrdiff_t>(offset, 0, std::ptrdiff_t(text.size()));
    return 1 + int(std::count(text.begin(), text.begin() + offset, '\n'));
}

std::optional<Rectangle> frameOf(const pugi::xml_node& n) {
    // Both sizes must be present for a frame to exist, while a missing frameX or frameY reads as
    // 0.
    if (!n.attribute("frameWidth") || !n.attribute("frameHeight")) return std::nullopt;
    return Rectangle{n.attribute("frameX").as_double(), n.attribute("frameY").as_double(),
                     n.attribute("frameWidth").as_double(), n.attribute("frameHeight").as_double()};
}

} // namespace

std::optional<TextureAtlas::Parsed>
TextureAtlas::parseXml(const std::string& xml, const std::string& source, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size());
    if (!r) {
        error = source + ":" + std::to_string(lineOf(xml, r.offset)) + ": malformed XML (" +
                r.description() + ", offset " + std::to_string(r.offset) + ")";
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root) {
        error = source + ": not a texture atlas (no <TextureAtlas> element)";
        return std::nullopt;
    }
    Parsed p;
    p.imagePath = root.attribute("imagePath").as_string();
    for (pugi::xml_node n : root.children("SubTexture")) {
        std::string name = n.attribute("name").as_string();
        // Width and height are tested for presence, not value; a missing x or y simply reads as 0.
        // The first bad entry rejects the whole list, so callers never receive part of one.
        if (name.empty() || !n.attribute("width") || !n.attribute("height")) {
            error = source + ":" + std::to_string(lineOf(xml, n.offset_debug())) +
                    ": SubTexture without name, width or height";
            return std::nullopt;
        }
        p.regions.push_back({name,
                             {n.attribute("x").as_double(), n.attribute("y").as_double(),
                              n.attribute("width").as_double(), n.attribute("height").as_double()},
                             frameOf(n)});
    }
    return p;
}

void TextureAtlas::addRegions(const std::vector<Region>& regions) {
    // Region and frame share this divisor, so a trimmed picture keeps its place in its box: at
    // scale 2, 64 pixels become 32 points.
    double s = texture_->scale();
    auto toPoints = [s](const Rectangle& r) {
        return Rectangle{r.x / s, r.y / s, r.width / s, r.height / s};
    };
    for (const auto& r : regions) {
        std::optional<Rectangle> frame;
        if (r.frame) frame = toPoints(*r.frame);
        addRegion(r.name, toPoints(r.region), frame);
    }
}

void TextureAtlas::addRegion(const std::string& name, const Rectangle& regionPoints,
                             std::optional<Rectangle> framePoints) {
    // A repeated name replaces the earlier entry; textures already handed out live on through
    // their shared pointers.
    subTextures_[name] = Texture::fromTexture(texture_, regionPoints, framePoints);
}

std::shared_ptr<Texture> TextureAtlas::getTexture(const std::string& name) const {
    auto it = subTextures_.find(name);
    return it == subTextures_.end() ? nullptr : it->second;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
    std::vector<std::string> out;
    // Starts at the first name not less than the prefix and stops at the first that does not
    // match. Among a1, b1, b2 and c1, the prefix "b" starts at b1 and stops at c1; an empty prefix
    // matches every name.
    for (auto it = subTextures_.lower_bound(prefix);
         it != subTextures_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        out.push_back(it->first);
    return out;
}

std::vector<std::shared_ptr<Texture>> TextureAtlas::getTextures(const std::string& prefix) const {
    std::vector<std::shared_ptr<Texture>> out;
    // The names come from this same map, so at() finds each of them.
    for (const auto& n : getNames(prefix))
        out.push_back(subTextures_.at(n));
    return out;
}

} // namespace display
