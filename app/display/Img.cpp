/*
 * Builds an image from its texture name's record, fixing the size before the pivot, the pivot
 * before the position, and adding filters last.
 */
#include "app/display/Img.hpp"

Img::Img(const std::string& textureName, const DispoHelper::AssetMans& assetMans,
         std::string_view scaledArtBoardAlignment)
    : display::Image(DispoHelper::textureFromName(textureName, assetMans)),
      IDispo(DispoHelper::textureInfo(textureName), textureName) {
    setName(textureName);
    DispoHelper::applyGrid9(*this);
    DispoHelper::snapDimsToPixelsIfGrid9Exists(*this, true);
    DispoHelper::applyInfoPivotPoint(*this);
    DispoHelper::applyArtPos(*this, scaledArtBoardAlignment);
    setTouchable(false);
    DispoHelper::applyAutoFilters(*this);
}

// Behaviours go first, while the image is not yet disposed.
void Img::dispose() {
    removeBehaviours();
    display::Image::dispose();
}
