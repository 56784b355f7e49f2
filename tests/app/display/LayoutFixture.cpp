/*
 * Prepares a 1280 x 1600 desktop stage for layout tests and fills the asset pool with records and
 * atlases made in memory. The constructor lets the device info measure a fake native stage before
 * it sets up the scaler, which atlas() later needs for its name suffix. Records and tags gather in
 * two JSON tables, and each addition publishes both again under fixed pool names.
 */
#include "tests/app/display/LayoutFixture.hpp"

#include "app/core/AssetMan.hpp"
#include "app/core/Scaler.hpp"
#include "app/utils/DeviceInfo.hpp"
#include "content/AssetPool.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/TextureAtlas.hpp"
#include "tests/support/FakeNativeStage.hpp"
#include "tests/support/LayoutRecord.hpp"

#include <algorithm>

namespace testsupport {

using nlohmann::json;

LayoutFixture::LayoutFixture() {
    auto native = FakeNativeStage::desktop(1280, 1600);
    DeviceInfo::ref().sniff(native, [] {});
    native->frame(3); // a desktop measures itself on the third frame
    Scaler::ref().setup(1280, 1600);
}

LayoutFixture::~LayoutFixture() = default;

display::Stage& LayoutFixture::stage() {
    return *screen.engine().stage();
}

void LayoutFixture::record(const std::string& name, const json& fields) {
    textures_[name] = layoutRecord(fields);
    publish();
}

void LayoutFixture::document(const std::string& psdName, const std::vector<std::string>& names) {
    tags_[psdName] = names;
    publish();
}

// Both tables are copied into the pool, so a later addition does not alter a table that a reader
// already holds.
void LayoutFixture::publish() {
    // A new table object each time: the records read from the old one are dropped.
    AssetPool::ref().addObject("textures", std::make_shared<const json>(textures_));
    AssetPool::ref().addObject("textureTags", std::make_shared<const json>(tags_));
}

void LayoutFixture::atlas(AssetMan& manager, const std::string& atlasName,
                          const std::vector<Swatch>& images) {
    // The images side by side, a transparent pixel apart.
    int w = 0, h = 1;
    // Images 40, 10 and 45 wide give a sheet of 41 + 11 + 46 = 98, as high as the tallest.
    for (const Swatch& s : images)
        w += int(s.width) + 1, h = std::max(h, int(s.height));
    std::vector<std::uint32_t> px(size_t(w) * size_t(h), 0);
    int x = 0;
    for (const Swatch& s : images) {
        for (int row = 0; row < int(s.height); ++row)
            std::fill_n(px.begin() + row * w + x, int(s.width), 0xFF000000 | s.rgb);
        x += int(s.width) + 1;
    }
    auto sheet =
        std::make_shared<display::TextureAtlas>(display::Texture::fromPixels(px.data(), w, h));
    // Starts over and takes the same steps as the painting loop, so each region covers exactly the
    // pixels painted for it.
    x = 0;
    for (const Swatch& s : images) {
        sheet->addRegion(s.name, {double(x), 0, s.width, s.height});
        x += int(s.width) + 1;
    }
    manager.addTextureAtlas(Scaler::ref().appendAtlasScaleVariantToFilename(atlasName), sheet);
}

} // namespace testsupport
