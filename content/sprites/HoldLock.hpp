#pragma once
#include "platform/display/EventDispatcher.hpp"
#include "platform/display/MeshBatch.hpp"

#include <deque>
#include <functional>
#include <memory>

class Btn;
class Img;

// A press-and-hold lock for a button: holding it winds a ring of dots round the button, and a
// full ring (UNLOCK_DUR held) unlocks and calls the hold callback. Letting go unwinds the ring
// five times as fast. Three quick presses call the multi-tap callback, a second road to the
// button for an adult. The lock sits just below the button in its parent.
class HoldLock : public display::MeshBatch {
public:
    using Callback = std::function<void(HoldLock&)>;

    static constexpr double UNLOCK_DUR = 3;        // seconds held to unlock
    static constexpr double RESET_TIMESCALE = 0.2; // unwinding runs at 1 / this
    static constexpr double DOT_SPACING = 9;       // art points of ring per dot
    static constexpr double RING_GAP = 5;          // art points between button edge and ring
    static constexpr int MULTI_TAP_COUNT = 3;
    static constexpr double MULTI_TAP_MAX_GAP = 1; // seconds between quick presses

    // Makes the lock, places it at the button and inserts it just below it in the button's
    // parent; once on the stage the lock takes over the button's state callback.
    static std::shared_ptr<HoldLock> create(std::shared_ptr<Btn> btn, Callback onHold,
                                            std::shared_ptr<Img> dotImg,
                                            Callback onMultiTap = nullptr);

    HoldLock(std::shared_ptr<Btn> btn, Callback onHold, std::shared_ptr<Img> dotImg,
             Callback onMultiTap = nullptr);

    // Locked and idle again, the ring empty and the button at full size.
    void relock();
    // Stops winding or unwinding where it is.
    void killLoop();
    void dispose() override;

    // Dots in a full ring round a button of this width.
    static int ringDotCount(double btnW, double coordFactor);
    // Dots shown of a ring of `count` for a share of the hold.
    static int shownDotCount(int count, double fraction);

    std::shared_ptr<Btn> btn;
    Callback onHoldCB;
    std::shared_ptr<Img> dotImg;
    Callback onMultiTapCB;
    bool locked = true;
    double waitTime = 0;         // seconds held, 0 to UNLOCK_DUR
    int state = 0;               // +1 winding, -1 unwinding, 0 idle
    int dotCount = 0;            // dots in the ring now
    std::deque<double> tapTimes; // frame-clock times of the last presses

private:
    void placeBelowButton();
    void takeOverButton();
    void onButtonState(const Btn& b);
    void onPress();
    void startLoop(int dir);
    void onFrame(double dt);
    void finishWinding();
    void finishUnwinding();
    void showRing(double fraction);
    void call(const Callback& cb);

    display::ListenerId frameListener_ = 0;
    bool tookOverButton_ = false;
};
