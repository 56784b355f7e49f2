/*
 * Writes small atlases, sounds and text files for tests to load, and puts the device singletons
 * into a known state. The writers create missing folders first; measureDevice() feeds DeviceInfo
 * from a fake stage and passes the measured size on to Scaler.
 */
#include "tests/support/AssetFixtures.hpp"

#include "app/core/Scaler.hpp"
#include "app/utils/DeviceInfo.hpp"
#include "tests/support/FakeNativeStage.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

void writeAtlas(const std::string& folder, const std::string& base,
                const std::vector<std::string>& textureNames) {
    const int cell = 4;
    fs::create_directories(folder);
    // Three names give a 12 x 4 picture with cells at x = 0, 4 and 8. An empty list still gets one
    // cell, as a picture cannot have width 0.
    int w = cell * int(std::max<size_t>(1, textureNames.size()));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, cell, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFFFFFFFF);
    std::string png = (fs::path(folder) / (base + ".atf")).string();
    if (IMG_SavePNG(s, png.c_str()) != 0) throw std::runtime_error("cannot write " + png);
    SDL_FreeSurface(s);
    std::ofstream xml(fs::path(folder) / (base + ".xml"));
    xml << "<TextureAtlas imagePath=\"" << base << ".atf\">\n";
    // Names go into the XML unescaped, so they must not contain quotes, & or <.
    for (size_t i = 0; i < textureNames.size(); ++i)
        xml << "  <SubTexture name=\"" << textureNames[i] << "\" x=\"" << i * cell
            << "\" y=\"0\" width=\"" << cell << "\" height=\"" << cell << "\"/>\n";
    xml << "</TextureAtlas>\n";
}

void writeWav(const std::string& path, int ms) {
    fs::create_directories(fs::path(path).parent_path());
    // 500 ms give 11025 samples and 22050 bytes; fractions of a sample are dropped.
    const std::uint32_t rate = 22050, samples = rate * std::uint32_t(ms) / 1000,
                        bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36, plus the
    // samples.
    u32(36 + bytes);
    out << "WAVEfmt ";
    // The format block in its fixed order: block size, PCM, one channel, sample rate, bytes per
    // second, bytes per sample frame, bits per sample.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out << "data";
    u32(bytes);
    out << std::string(bytes, '\0');
}

void writeText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

void measureDevice(const std::string& device) {
    std::shared_ptr<FakeNativeStage> stage;
    if (device == "phone")
        stage = FakeNativeStage::phone(1920, 1080, 441);
    else if (device == "tablet")
        stage = FakeNativeStage::phone(1280, 800, 216);
    else
        stage = FakeNativeStage::desktop(1024, 768);
    DeviceInfo::ref().sniff(stage, [] {});
    // The stage has to run a few frames before the measured size is read.
    stage->frame(3);
    const Rect& pt = DeviceInfo::ref().screenSizePt;
    Scaler::ref().setup(pt.width, pt.height);
}

} // namespace testsupport
