#pragma once
#include "tests/support/PackStage.hpp"

#include <memory>
#include <string>

class AssetMan;
namespace display {
class Sprite;
}

namespace testsupport {

// The pack on a software screen with a host sprite on the stage that holds the chest's images
// as a scene builds them ("treasure-chest.psd" without the close image), its atlas loaded in
// `assets`, and the badge order made.
class ChestHost {
public:
    explicit ChestHost(int widthPts = 1024, int heightPts = 768);
    ~ChestHost();

    // One touch phase (runtime::TouchPhase as int) at a stage point, delivered to the host.
    void touch(int phase, double x, double y);
    void seconds(double s);

    PackStage pack;
    std::unique_ptr<AssetMan> assets;
    std::shared_ptr<display::Sprite> host;
};

} // namespace testsupport
