#pragma once
#include "tests/support/SoftwareScreen.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AssetMan;
namespace display {
class Stage;
}

namespace testsupport {

// The message of what `fn` throws, or "(no error)".
inline std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// One image of a test atlas: a flat colour of a size in points.
struct Swatch {
    std::string name;
    double width, height;
    std::uint32_t rgb = 0xFFFFFF;
};

// Layout records and atlases made in memory, on a 1280 x 1600 desktop stage whose art board
// is scaled by 2 and centred at (-384, 32), over a software screen.
class LayoutFixture : public ::testing::Test {
protected:
    LayoutFixture();
    ~LayoutFixture() override;

    // A record with every field at its plain value, then `fields` over it; published at once.
    void record(const std::string& name, const nlohmann::json& fields = nlohmann::json::object());
    void document(const std::string& psdName, const std::vector<std::string>& names);
    // An atlas of the given plain name (its variant suffix is added) in `manager`.
    void atlas(AssetMan& manager, const std::string& atlasName, const std::vector<Swatch>& images);

    display::Stage& stage();

    SoftwareScreen screen{1280, 1600};

private:
    void publish();

    nlohmann::json textures_ = nlohmann::json::object();
    nlohmann::json tags_ = nlohmann::json::object();
};

} // namespace testsupport
