#pragma once
#include "app/utils/Rect.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace skeleton {
class Skeleton;
class SkeletonAnimation;
} // namespace skeleton
class AssetMan;

// Builds skeletal animations from a scene's own assets at the scale of the rest of the art,
// and lines them up with the art board: by a record's registration point, or by matching a
// slot to the placeholder layer of the same name.
class AnimHelper {
public:
    AnimHelper() = delete;

    // Named after the skeleton, at (0, 0), in its set-up pose, not yet on any clock. The
    // skeleton file and the atlas must be loaded in `assets`: without them this raises.
    static std::shared_ptr<skeleton::SkeletonAnimation>
    spawnAnim(const std::string& skelName, AssetMan& assets, const std::string& txAtlasName);

    static bool animExists(const skeleton::SkeletonAnimation& anim, const std::string& animName);

    // The box of the slot's current region in the skeleton display's own coordinates; nothing
    // for a missing slot, an empty slot or an attachment that is not an image.
    static std::optional<Rect> boundsForSlot(const skeleton::Skeleton& skel,
                                             const std::string& slotName);

    // The stage rectangle the record's art covers; nothing without a record. An empty
    // `yAlign` takes the x alignment.
    static std::optional<Rect> artBoundsForTx(const std::string& txName,
                                              std::string_view xAlign = "C",
                                              std::string_view yAlign = "");

    // Moves the animation so the slot's art lands on the record's; an empty slot name is the
    // texture name. Nothing moves when either is missing.
    static void positionSkelBySlotToTx(skeleton::SkeletonAnimation& anim, const std::string& txName,
                                       const std::string& slotName = "",
                                       std::string_view xAlign = "C", std::string_view yAlign = "");

    // The skeleton's origin on the record's registration point (centred board).
    static void positionSkelToTx(skeleton::SkeletonAnimation& anim, const std::string& txName);
};
