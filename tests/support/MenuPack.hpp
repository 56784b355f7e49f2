#pragma once
#include <string>

namespace testsupport {

// The stand-in pack of this build with every menu page atlas that it lacks filled in: white
// 4 x 4 cells for each page's text images, pictures and symbols and a background pattern,
// with their layout records (text images on the base line, y 520; symbols at y 208). What the
// pack has already is used as it is. Made once per process.
class MenuPack {
public:
    MenuPack() = delete;
    static const std::string& assetsDir();
};

} // namespace testsupport
