#pragma once
#include <string>
#include <vector>

namespace testsupport {

// An atlas as the pack makes it: `base`.atf (PNG data, one 4 x 4 pixel cell per texture, in a
// row) and `base`.xml naming the textures. Folders are made as needed.
void writeAtlas(const std::string& folder, const std::string& base,
                const std::vector<std::string>& textureNames);
// A silent mono 16-bit WAV of the given length.
void writeWav(const std::string& path, int ms);
// A file with the given text; folders are made as needed.
void writeText(const std::string& path, const std::string& text);

// Measures a device through a fake native stage and sets up Scaler with its stage size:
// "desktop" (1024 x 768 at 72 ppi), "tablet" (1280 x 800 at 216) or "phone" (1920 x 1080 at
// 441).
void measureDevice(const std::string& device);

} // namespace testsupport
