#pragma once
#include "app/utils/Point.hpp"

#include <memory>
#include <optional>

namespace display {
class Sprite;
class Tween;
} // namespace display

struct SceneLoadInfo;

// How a scene comes in: none, fade, pan (with a direction) or a custom kind that only a
// subclass performs. Made by the caller for each request.
class SceneTrans : public std::enable_shared_from_this<SceneTrans> {
public:
    static constexpr unsigned TRANS_NONE = 0;
    static constexpr unsigned TRANS_FADE = 1;
    static constexpr unsigned TRANS_PAN = 2;
    static constexpr unsigned TRANS_CUSTOM = 3;

    // As seen on screen: DIR_UP brings the new scene in from above, the old one leaving down.
    static constexpr Point DIR_UP{0, 1};
    static constexpr Point DIR_DOWN{0, -1};
    static constexpr Point DIR_LEFT{1, 0};
    static constexpr Point DIR_RIGHT{-1, 0};

    explicit SceneTrans(unsigned transType, std::optional<Point> dir = std::nullopt,
                        std::optional<bool> tweenModalBgCol = std::nullopt);
    virtual ~SceneTrans();

    // Places the new scene while it builds.
    virtual void prepNextScene(SceneLoadInfo& next, SceneLoadInfo* current);
    // Starts the arrival once the new scene is ready; null when it is already complete.
    virtual std::shared_ptr<display::Tween>
    perform(SceneLoadInfo& next, const std::shared_ptr<display::Sprite>& sceneContainer);
    // The same for a modal leaving.
    virtual std::shared_ptr<display::Tween> performDismissal(SceneLoadInfo& current);
    // Same class, kind, direction and tweenModalBgCol; the colour flags as the class makes them.
    virtual std::shared_ptr<SceneTrans> duplicate() const;
    static std::shared_ptr<SceneTrans> reverseTrans(const SceneTrans& trans);

    unsigned transType;
    Point dir;
    // The colour plane follows the progress between scenes of the same modality.
    bool animBgCol = true;
    // The colour plane takes the arriving colour when the tween starts.
    bool jumpToEndCol = false;
    // A modal's shield is tinted between the two colours instead of using the colour shield.
    bool tweenModalBgCol;
};
