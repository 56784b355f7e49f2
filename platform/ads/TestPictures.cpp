/*
 * Hands out textures by name from an atlas that is loaded at the first request. When the atlas
 * cannot be loaded, or lacks the name, a plain texture from a table of sizes and colours is made
 * instead.
 */
#include "platform/ads/TestPictures.hpp"

#include "platform/display/Texture.hpp"
#include "platform/display/TextureAtlas.hpp"
#include "platform/runtime/InstallFolder.hpp"

#include <fstream>
#include <map>
#include <sstream>

namespace ads {

namespace {

constexpr double VARIANT = 2;

struct Fallback {
    double width, height;
    std::uint32_t rgb;
};

const std::map<std::string, Fallback>& fallbacks() {
    static const std::map<std::string, Fallback> table = {
        {TestPictures::BANNER, {728, 90, 0xF1F3F5}},
        {TestPictures::INTERSTITIAL, {600, 500, 0xF1F3F5}},
        {TestPictures::CLOSE, {64, 64, 0x495057}},
    };
    return table;
}

std::unique_ptr<display::TextureAtlas> loadAtlas() {
    std::string base = runtime::InstallFolder::assets() + "/textureatlases/testads~2x";
    std::ifstream in(base + ".xml");
    if (!in) return nullptr;
    std::stringstream xml;
    xml << in.rdbuf();
    std::string error;
    auto parsed = display::TextureAtlas::parseXml(xml.str(), base + ".xml", error);
    auto texture = display::Texture::fromFile(base + ".png", VARIANT);
    // The region list and the image are useful only together, so losing either one sends every
    // name to the fallbacks.
    if (!parsed || !texture) return nullptr;
    auto atlas = std::make_unique<display::TextureAtlas>(texture);
    atlas->addRegions(parsed->regions);
    return atlas;
}

} // namespace

// Defined here, where TextureAtlas is a complete type, because the unique_ptr member needs that to
// delete it.
TestPictures::TestPictures() = default;
TestPictures::~TestPictures() = default;

const display::TextureAtlas* TestPictures::atlas() {
    if (!tried_) atlas_ = loadAtlas();
    // Set after a failed load too, so a missing atlas is not looked for again with each picture.
    tried_ = true;
    return atlas_.get();
}

std::shared_ptr<display::Texture> TestPictures::get(const std::string& name) {
    if (const auto* a = atlas())
        if (auto t = a->getTexture(name)) return t;
    // at() throws std::out_of_range for a name outside the table, so a new picture needs an entry
    // there as well.
    const auto& f = fallbacks().at(name);
    return display::Texture::fromColor(f.width, f.height, f.rgb);
}

} // namespace ads
