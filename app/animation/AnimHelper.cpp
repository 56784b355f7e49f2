/*
 * Builds skeleton animations from loaded assets and aligns them with the art board. spawnAnim()
 * joins the skeleton data with a texture lookup, and the positioning calls compare a slot's box or
 * the skeleton's origin with a texture record converted to stage coordinates. Missing assets raise
 * an exception when spawning, but missing slots or records merely leave the position as it was.
 */
#include "app/animation/AnimHelper.hpp"

#include "app/core/AssetMan.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "content/AssetPool.hpp"
#include "platform/display/TextureAtlas.hpp"
#include "platform/skeleton/Attachment.hpp"
#include "platform/skeleton/SkeletonAnimation.hpp"
#include "platform/skeleton/SkeletonJson.hpp"

#include <algorithm>
#include <stdexcept>

namespace {

// The scene's own assets win over the global pool when both hold an atlas of this name.
std::shared_ptr<display::TextureAtlas> findAtlas(const AssetMan& assets, const std::string& name) {
    if (auto atlas = assets.getTextureAtlas(name)) return atlas;
    return AssetPool::ref().getTextureAtlas(name);
}

std::string skeletonFile(const std::string& skelName) {
    return AssetMan::buildAssetPath("anim", skelName + ".json");
}

} // namespace

std::shared_ptr<skeleton::SkeletonAnimation> AnimHelper::spawnAnim(const std::string& skelName,
                                                                   AssetMan& assets,
                                                                   const std::string& txAtlasName) {
    auto atlas = assets.getTextureAtlas(txAtlasName);
    if (!atlas)
        throw std::runtime_error(skeletonFile(skelName) + ": atlas \"" + txAtlasName +
                                 "\" is not loaded");
    auto doc = assets.getObject(skelName);
    if (!doc) throw std::runtime_error(skeletonFile(skelName) + ": skeleton is not loaded");
    skeleton::ReadOptions options;
    // Skeletons are read at half the art factor, so a factor of 1 gives a scale of 0.5.
    options.scale = float(Scaler::defaultCoordSpaceFactor / 2);
    auto data = skeleton::SkeletonJson::read(*doc, skeletonFile(skelName), options);
    // Attachments that name no atlas use the one passed in; others are looked up by name, and an
    // unknown atlas yields a null texture. The atlas is shared by the closure but assets is held
    // by reference, so assets must outlive every use of the lookup.
    auto lookup = [&assets, atlas](const std::string& atlasName, const std::string& texture) {
        auto source = atlasName.empty() ? atlas : findAtlas(assets, atlasName);
        return source ? source->getTexture(texture) : nullptr;
    };
    auto anim = std::make_shared<skeleton::SkeletonAnimation>(data, lookup);
    anim->setName(skelName);
    return anim;
}

bool AnimHelper::animExists(const skeleton::SkeletonAnimation& anim, const std::string& animName) {
    return anim.skeleton().data().findAnimation(animName) != nullptr;
}

std::optional<Rect> AnimHelper::boundsForSlot(const skeleton::Skeleton& skel,
                                              const std::string& slotName) {
    const auto* slot = skel.findSlot(slotName);
    if (!slot || !slot->attachment) return std::nullopt;
    if (slot->attachment->type() != skeleton::AttachmentType::Region) return std::nullopt;
    // The vertices are a flat list of x and y pairs. Taking the extremes gives an upright box even
    // for a rotated slot: (10,20), (30,20), (30,50), (10,50) become x 10, y 20, width 20, height
    // 30.
    const auto v = slot->worldVertices();
    if (v.size() < 2) return std::nullopt;
    double minX = v[0], maxX = v[0], minY = v[1], maxY = v[1];
    // The test on i + 1 keeps the y read inside the list.
    for (std::size_t i = 2; i + 1 < v.size(); i += 2) {
        minX = std::min<double>(minX, v[i]);
        maxX = std::max<double>(maxX, v[i]);
        minY = std::min<double>(minY, v[i + 1]);
        maxY = std::max<double>(maxY, v[i + 1]);
    }
    return Rect{minX, minY, maxX - minX, maxY - minY};
}

std::optional<Rect> AnimHelper::artBoundsForTx(const std::string& txName, std::string_view xAlign,
                                               std::string_view yAlign) {
    auto info = DispoHelper::textureInfo(txName);
    if (!info) return std::nullopt;
    if (yAlign.empty()) yAlign = xAlign;
    const double f = Scaler::defaultCoordSpaceFactor;
    // A record's position is its registration point, so the scaled share of the size is taken off
    // to reach the top-left corner. With a converted x of 100, a width of 40, a share of 0.5 and a
    // factor of 1, the left edge is 80.
    return Rect{Scaler::transX(info->x, xAlign) - info->regPercX * info->width * f,
                Scaler::transY(info->y, yAlign) - info->regPercY * info->height * f,
                info->width * f, info->height * f};
}

void AnimHelper::positionSkelBySlotToTx(skeleton::SkeletonAnimation& anim,
                                        const std::string& txName, const std::string& slotName,
                                        std::string_view xAlign, std::string_view yAlign) {
    auto slot = boundsForSlot(anim.skeleton(), slotName.empty() ? txName : slotName);
    auto art = artBoundsForTx(txName, xAlign, yAlign);
    if (!slot || !art) return;
    // Only the top-left corners are matched; nothing is scaled. The difference is added to the
    // current position, so from x 0, a slot at 10 and art at 80 move the animation to 70.
    anim.setX(anim.x() + (art->x - slot->x));
    anim.setY(anim.y() + (art->y - slot->y));
}

void AnimHelper::positionSkelToTx(skeleton::SkeletonAnimation& anim, const std::string& txName) {
    auto info = DispoHelper::textureInfo(txName);
    if (!info) return;
    anim.setX(Scaler::transX(info->x, "C"));
    anim.setY(Scaler::transY(info->y, "C"));
}
