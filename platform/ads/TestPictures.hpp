#pragma once
#include <memory>
#include <string>

namespace display {
class Texture;
class TextureAtlas;
} // namespace display

namespace ads {

// The test network's pictures, from the atlas "testads" in the assets folder; a plain
// coloured texture of the picture's size stands in when the atlas is missing.
class TestPictures {
public:
    static inline const std::string BANNER = "testads-banner";
    static inline const std::string INTERSTITIAL = "testads-interstitial";
    static inline const std::string CLOSE = "testads-close-btn";

    static std::shared_ptr<display::Texture> get(const std::string& name);

private:
    static const display::TextureAtlas* atlas();
};

} // namespace ads
