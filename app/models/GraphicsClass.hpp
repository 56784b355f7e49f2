#pragma once
#include <string>

// One graphics class: which atlas size it loads and at what scale factor. Built by Scaler.
struct GraphicsClass {
    std::string key;
    // Ideal scale from art points to device pixels.
    double targetScale = 1;
    // The atlas size loaded: 1 or 2 for the default class, 1, 1.5 or 2 for the UI class.
    double textureAtlasScaleVariant = 1;
    // A texture shows at its pixel size divided by this, in stage points.
    double assetManagerScaleFactor = 1;
};
