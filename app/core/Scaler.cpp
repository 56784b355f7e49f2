/*
 * Works out at setup how large the art board appears on the stage, and turns art coordinates into
 * stage coordinates from then on. setup() builds one GraphicsClass per key and derives from them
 * the static factors and the centred origin that transX() and transY() read, so it has to run
 * before any conversion. The lookups by key and by file name read the same map, and the atlas file
 * names take their scale suffix from it.
 */
#include "app/core/Scaler.hpp"

#include "app/utils/DeviceInfo.hpp"
#include "app/utils/MathsUtils.hpp"
#include "app/utils/StringUtils.hpp"
#include "content/Config.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace {

constexpr std::array<double, 2> DEFAULT_VARIANTS = {1, 2};
constexpr std::array<double, 3> UI_VARIANTS = {1, 1.5, 2};

// Being [[noreturn]], it lets transX() and transY() end without a return value after their last
// comparison.
[[noreturn]] void unsupportedAlignment(std::string_view alignment) {
    throw std::runtime_error("Unsupported |scaledArtBoardAlignment| \"" + std::string(alignment) +
                             "\"");
}

// Takes the text after the last class prefix, up to the next dot, in lower case: "home-UI.xml"
// gives "ui". A name without the prefix gives an empty key, which graphicsClassForFilename()
// treats as the default class.
std::string classKeyOf(std::string_view filename) {
    size_t hyphen = filename.rfind(Config::ATLAS_GRAPHIC_CLASS_PREFIX);
    if (hyphen == std::string_view::npos) return {};
    std::string_view last = filename.substr(hyphen + Config::ATLAS_GRAPHIC_CLASS_PREFIX.size());
    std::string key(last.substr(0, last.find('.')));
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

} // namespace

void Scaler::resetForTests() {
    Singleton::resetForTests();
    // The stage figures are static and outlive the instance, so dropping it does not reset them.
    stageW = stageH = 0;
    defaultCoordSpaceFactor = uiCoordSpaceFactor = 1;
    defaultCoordSpaceZeroCC = {};
}

void Scaler::setup(double stageWidthPts, double stageHeightPts) {
    stageW = stageWidthPts;
    stageH = stageHeightPts;
    const Rect& screen = DeviceInfo::ref().screenSizePx;
    // Screen pixels per art point, measured along the one axis that the config says must fit; the
    // other axis may overflow or leave a margin.
    double boardScale = Config::SCALE_ARTBOARD_TO_FIT == "h"
                            ? screen.height / Config::SCALER_ART_BASE_H
                            : screen.width / Config::SCALER_ART_BASE_W;
    graphicsClasses.clear();
    for (const std::string& key : graphicsClassKeys)
        graphicsClasses[key] = makeGraphicsClass(key, boardScale);

    // Both keys are in graphicsClassKeys, so operator[] finds existing entries here. References
    // into a std::map also stay valid when other entries are added.
    const GraphicsClass& def = graphicsClasses[GRAPHICS_CLASS_DEFAULT];
    const GraphicsClass& ui = graphicsClasses[GRAPHICS_CLASS_UI];
    // Without snapping this equals targetScale / density: a variant of 1 and an asset factor of
    // 2.5 give 0.4 stage points per art point. Dividing the stored values instead keeps the layout
    // in step with the textures when the asset factor was snapped.
    defaultCoordSpaceFactor = def.textureAtlasScaleVariant / def.assetManagerScaleFactor;
    uiCoordSpaceFactor = ui.textureAtlasScaleVariant / ui.assetManagerScaleFactor;
    // Half the stage minus half the scaled board. On a stage 400 wide, a board scaled to 480
    // starts at 200 - 240 = -40, so a negative origin is normal when the board overflows.
    defaultCoordSpaceZeroCC = {stageW / 2 - Config::SCALER_ART_BASE_W / 2 * defaultCoordSpaceFactor,
                               stageH / 2 -
                                   Config::SCALER_ART_BASE_H / 2 * defaultCoordSpaceFactor};
}

GraphicsClass Scaler::makeGraphicsClass(const std::string& key, double boardScale) const {
    double density = DeviceInfo::ref().densityFactor;
    bool isDefault = key == GRAPHICS_CLASS_DEFAULT;
    GraphicsClass gc;
    gc.key = key;
    // UI graphics sit halfway between the density and the board's scale.
    gc.targetScale = isDefault ? boardScale : (density + boardScale) / 2;
    gc.textureAtlasScaleVariant =
        isDefault ? MathsUtils::closestValueInArrayOverOrEqualTo(gc.targetScale, DEFAULT_VARIANTS)
                  : MathsUtils::closestValueInArrayOverOrEqualTo(gc.targetScale, UI_VARIANTS);
    // With density 2, target scale 0.8 and variant 1, the factor is 1 * 2 / 0.8 = 2.5.
    gc.assetManagerScaleFactor = gc.textureAtlasScaleVariant * density / gc.targetScale;
    // Snapping makes every texture draw at an exact supported factor.
    if (Config::SCALER_RESTRICT_ASSET_MANAGER_SCALING_TO_SUPPORTED_FACTORS &&
        !Config::SUPPORTED_ASSET_MANAGER_SCALE_FACTORS.empty())
        gc.assetManagerScaleFactor = MathsUtils::closestValueInArray(
            gc.assetManagerScaleFactor, Config::SUPPORTED_ASSET_MANAGER_SCALE_FACTORS);
    return gc;
}

double Scaler::transX(double artPosPtsX, std::string_view scaledArtBoardAlignment) {
    double f = defaultCoordSpaceFactor;
    // Stretching ignores the board's scale: a point halfway across the board lands halfway across
    // the stage, whatever the proportions.
    if (scaledArtBoardAlignment == "*") return artPosPtsX / Config::SCALER_ART_BASE_W * stageW;
    if (scaledArtBoardAlignment == SCALED_ART_BOARD_ALIGN_LEFT) return artPosPtsX * f;
    if (scaledArtBoardAlignment == SCALED_ART_BOARD_ALIGN_CENTER)
        return defaultCoordSpaceZeroCC.x + artPosPtsX * f;
    // Pins the board's right edge to the stage's: an x equal to the board width comes out as
    // stageW.
    if (scaledArtBoardAlignment == SCALED_ART_BOARD_ALIGN_RIGHT)
        return stageW - Config::SCALER_ART_BASE_W * f + artPosPtsX * f;
    // Reached for an empty alignment too, and for "T" or "B", which are valid only for y.
    unsupportedAlignment(scaledArtBoardAlignment);
}

double Scaler::transY(double artPosPtsY, std::string_view scaledArtBoardAlignment) {
    double f = defaultCoordSpaceFactor;
    if (scaledArtBoardAlignment == "*") return artPosPtsY / Config::SCALER_ART_BASE_H * stageH;
    if (scaledArtBoardAlignment == SCALED_ART_BOARD_ALIGN_TOP) return artPosPtsY * f;
    if (scaledArtBoardAlignment == SCALED_ART_BOARD_ALIGN_CENTER)
        return defaultCoordSpaceZeroCC.y + artPosPtsY * f;
    if (scaledArtBoardAlignment == SCALED_ART_BOARD_ALIGN_BOTTOM)
        return stageH - Config::SCALER_ART_BASE_H * f + artPosPtsY * f;
    unsupportedAlignment(scaledArtBoardAlignment);
}

double Scaler::ptsToPx(double pts) {
    return pts * DeviceInfo::ref().densityFactor;
}

double Scaler::pxToPts(double px) {
    return px / DeviceInfo::ref().densityFactor;
}

double Scaler::scaleFromSrcImgForGraphicsClass(std::string_view graphicsClassKey) {
    const GraphicsClass& gc = ref().graphicsClassForKey(graphicsClassKey);
    // Halved because source images have two pixels per art point. With variant 1 and factor 2.5
    // the result is 0.2, so 100 source pixels cover 20 stage points.
    return gc.textureAtlasScaleVariant / 2 / gc.assetManagerScaleFactor;
}

const GraphicsClass& Scaler::graphicsClassForKey(std::string_view key) const {
    // The map's std::less<> comparator allows a lookup by string_view without building a string.
    // Before setup() the map is empty, so even the default key raises.
    auto it = graphicsClasses.find(key.empty() ? std::string_view(GRAPHICS_CLASS_DEFAULT) : key);
    if (it == graphicsClasses.end()) throw std::runtime_error("Graphics class not found");
    return it->second;
}

const GraphicsClass& Scaler::graphicsClassForFilename(std::string_view filename) const {
    std::string key = classKeyOf(filename);
    // A hyphenated name that is not a class, such as "my-home", must fall back to the default
    // here, since graphicsClassForKey() would raise on it.
    bool known = !key.empty() && graphicsClasses.contains(key);
    return graphicsClassForKey(known ? std::string_view(key) : std::string_view{});
}

std::string Scaler::appendAtlasScaleVariantToFilename(std::string_view filename) const {
    std::string_view rest = filename;
    std::string_view extension;
    size_t dot = filename.rfind('.');
    // For "home.xml" this is 8 - 4 - 1 = 3, so the suffix goes before ".xml". With "home.json" the
    // count is 4, so the name stays whole and the suffix goes at the very end.
    if (dot != std::string_view::npos && filename.size() - dot - 1 == 3) {
        rest = filename.substr(0, dot);
        extension = filename.substr(dot);
    }
    const GraphicsClass& gc = graphicsClassForFilename(rest);
    std::string out(rest);
    out += Config::SCALE_VARIANT_PREFIX;
    out += StringUtils::plainNumber(gc.textureAtlasScaleVariant);
    out += Config::SCALE_VARIANT_SUFFIX;
    out += extension;
    return out;
}
