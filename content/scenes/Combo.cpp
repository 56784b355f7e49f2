#include "content/scenes/Combo.hpp"

#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/Scenes.hpp"

namespace {

// Half of a 155-point letter at the resting scale: the letter's centre sits that far above the
// line the art aligns it to.
constexpr double HALF_RESTING_CHAR_H = 65.875;

} // namespace

Combo::Combo(const ConfigData&) : Scene(Scenes::SCENE_COMBO, 0, false) {}

Combo::~Combo() = default;

double Combo::charY(const std::string& txName) {
    auto info = DispoHelper::textureInfo(txName);
    if (!info) return 0;
    const double f = Scaler::defaultCoordSpaceFactor;
    return MathsUtils::round(Scaler::stageH / 2 +
                             CHAR_RESTING_SCALE * (info->y - TXT_ALIGN_ART_Y) * f -
                             HALF_RESTING_CHAR_H * f);
}
