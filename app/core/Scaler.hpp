#pragma once
#include "app/models/GraphicsClass.hpp"
#include "app/utils/Point.hpp"
#include "platform/runtime/Singleton.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Fixes once, from the device and the stage size, how art points map to stage points and
// which atlas size each graphics class loads.
class Scaler : public runtime::Singleton<Scaler> {
public:
    static inline const std::string GRAPHICS_CLASS_DEFAULT = "(default)";
    static inline const std::string GRAPHICS_CLASS_UI = "ui";

    static inline const std::string SCALED_ART_BOARD_ALIGN_LEFT = "L";
    static inline const std::string SCALED_ART_BOARD_ALIGN_RIGHT = "R";
    static inline const std::string SCALED_ART_BOARD_ALIGN_TOP = "T";
    static inline const std::string SCALED_ART_BOARD_ALIGN_BOTTOM = "B";
    static inline const std::string SCALED_ART_BOARD_ALIGN_CENTER = "C";

    // Stage size in stage points, and stage points per art point for each class.
    static inline double stageW = 0;
    static inline double stageH = 0;
    static inline double defaultCoordSpaceFactor = 1;
    static inline double uiCoordSpaceFactor = 1;
    // Stage position of the art board's origin with the scaled board centred.
    static inline Point defaultCoordSpaceZeroCC;

    // Tests only: drops the instance and sets the stage figures back to their start values
    // (tests may set those with no instance made).
    static void resetForTests();
    Scaler(const Scaler&) = delete;
    Scaler& operator=(const Scaler&) = delete;

    // Once, with the stage size in stage points; reads DeviceInfo's screen and density.
    void setup(double stageWidthPts, double stageHeightPts);

    // Stage coordinate of an art-board coordinate: "L", "C", "R" or "*" (stretch) for x;
    // "T", "C", "B" or "*" for y. Not rounded.
    static double transX(double artPosPtsX, std::string_view scaledArtBoardAlignment);
    static double transY(double artPosPtsY, std::string_view scaledArtBoardAlignment);

    static double ptsToPx(double pts);
    static double pxToPts(double px);
    // Art pixels (the double-size board) to stage points for a class.
    static double
    scaleFromSrcImgForGraphicsClass(std::string_view graphicsClassKey = GRAPHICS_CLASS_DEFAULT);

    // An empty key is the default class; a key that names no class raises.
    const GraphicsClass& graphicsClassForKey(std::string_view key) const;
    // "-ui" at the end (any case, extension allowed) is the UI class, anything else default.
    const GraphicsClass& graphicsClassForFilename(std::string_view filename) const;
    // home.xml -> home~2x.xml, home-ui.xml -> home-ui~1.5x.xml (three-letter extensions only).
    std::string appendAtlasScaleVariantToFilename(std::string_view filename) const;

    // The companion atlases are requested in this order.
    const std::vector<std::string> graphicsClassKeys = {GRAPHICS_CLASS_DEFAULT, GRAPHICS_CLASS_UI};
    std::map<std::string, GraphicsClass, std::less<>> graphicsClasses;

private:
    friend class runtime::Singleton<Scaler>;
    Scaler() = default;
    GraphicsClass makeGraphicsClass(const std::string& key, double boardScale) const;
};
