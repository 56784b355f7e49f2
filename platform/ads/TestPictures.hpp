#pragma once
#include <memory>
#include <string>

namespace display {
class Texture;
class TextureAtlas;
} // namespace display

namespace ads {

// The test network's pictures, from the atlas "testads" in the assets folder, read at the
// first use; a plain coloured texture of the picture's size stands in when it is missing.
class TestPictures {
public:
    TestPictures();
    ~TestPictures();

    static inline const std::string BANNER = "testads-banner";
    static inline const std::string INTERSTITIAL = "testads-interstitial";
    static inline const std::string CLOSE = "testads-close-btn";

    std::shared_ptr<display::Texture> get(const std::string& name);

private:
    const display::TextureAtlas* atlas();

    bool tried_ = false;
    std::unique_ptr<display::TextureAtlas> atlas_;
};

} // namespace ads
