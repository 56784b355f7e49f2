#pragma once
#include "app/utils/Point.hpp"
#include "platform/display/EventDispatcher.hpp"

#include <functional>
#include <memory>

class Img;
namespace display {
class Animatable;
class Sprite;
class TouchEvent;
class Tween;
} // namespace display

// The treasure chest in the bottom left corner of a scene and its key in the bottom right. The
// child drags the key to the lock; it turns, the lid opens and the owner is told. A hint cycle
// invites the first grab. In award mode the chest rolls in, the key moves by itself and no
// "tada" plays. The images belong to the host, which builds them from "treasure-chest.psd";
// this only finds, places and animates them and reads the host's touches.
class Treasure {
public:
    using Callback = std::function<void()>;

    static constexpr double KEY_DRAG_SHIFT_Y = -13; // art points, times the UI factor
    static constexpr double MIN_KEY_SCALE = 0.4;
    static constexpr double HINT_LOOP_DELAY = 5;
    static constexpr double HINT_SHINE_ROT_STEP = 10;  // degrees
    static constexpr double CHEST_UPPER_HIDE_X = -150; // art points, times the default factor
    static constexpr double GRAB_RADIUS_FACTOR = 0.55; // of the key's displayed width
    static constexpr double LOCK_DIST = 20;            // art points, times the default factor

    // A host without one of the nine images is a wiring error and raises.
    Treasure(display::Sprite& host, Callback onUnlockedCB, bool inputEnabled = true,
             Callback onRelockCB = nullptr, bool attainMode = false);
    ~Treasure();
    Treasure(const Treasure&) = delete;
    Treasure& operator=(const Treasure&) = delete;

    void resumeActions();
    void cancelActionsAndReset();
    void goHintLoop();
    void spewItems();
    void goRelock();
    void updateUnlockedChestOnChestUpperMoved();
    void updateLockedAutoChestOnChestUpperMoved();
    void autoHideOffStage(bool animate = false, Callback onAutoHideCB = nullptr);
    void autoBringOnStage(double delay = 0);
    void dispose();

    bool hintLoopEnabled = true;
    bool chestUnlocked = false;
    bool inDrag = false;
    Point dragOffset;
    Point keyNaturalPos;
    double keyChestTargetX = 0;
    double chestUpperNaturalX = 0;
    int keyTurnC = -1;
    int keyRotC = 0;

    bool inputEnabled() const { return inputEnabled_; }
    bool attainMode() const { return attainMode_; }
    bool listening() const { return touchListener_ != 0; }
    // The lock distance and grab radius in stage points, as they stand.
    double lockDist() const;
    double grabRadius() const;

    std::shared_ptr<Img> chestShadow, chestLower, chestUpper, lidClosed, lidOpen, chestShine;
    std::shared_ptr<Img> keyShadow, key, keyShine;
    std::shared_ptr<display::Tween> dragTw, autoTw;
    std::shared_ptr<display::Animatable> hintTw;

private:
    std::shared_ptr<Img> find(const char* name) const;
    void layOut();
    void stack();
    void startListening();
    void stopListening();
    void onTouch(display::TouchEvent& event);
    void press(const Point& at);
    void drag(const Point& at);
    void release();
    void applyScaleRule();
    void returnKey();
    void unlock();
    void keyTurn(bool relocking);
    void openLid();
    void closeLid();
    void relockReturn();
    void hintWiggle();
    void hintShine(const std::shared_ptr<Img>& shine, Callback then);
    void stopHint();
    void stopDrag();
    void stopAuto();
    void autoMoveKey();
    std::shared_ptr<display::Tween> keyTween(double time, const char* easing);

    display::Sprite* p_;
    std::weak_ptr<void> hostAlive_;
    Callback onUnlockedCB_;
    bool inputEnabled_;
    Callback onRelockCB_;
    bool attainMode_;
    display::ListenerId touchListener_ = 0;
};
