#pragma once
#include "app/core/Scene.hpp"

#include <cstdint>
#include <memory>

class AssetMan;
namespace display {
class Event;
class Quad;
class TouchEvent;
} // namespace display

// A developer's panel under a plain red-orange cover: a sample alert, a sample sound, and a
// swipe to the right along the bottom strip that opens the home screen through the iris.
class Debug : public Scene {
public:
    static constexpr std::uint32_t BG_COL = 0xFF3300;
    static constexpr std::uint32_t STRIP_COL = 0x0000AA;
    static constexpr double STRIP_HEIGHT = 60;
    static constexpr double LABEL_INSET = 30;
    static inline const std::string DRAG_ZONE = "drag";
    static inline const std::string DRAG_LABEL = "db-drag-back-txt";

    explicit Debug(const ConfigData& configData);
    ~Debug() override;

    void onDidArrive(bool fromModal) override;
    void onWillExit(bool toModal) override;

    bool isHit(HitZone& zone, const Point& pos) override;
    void trigger(HitZone& zone) override;

protected:
    void enqueueAssets() override;

private:
    void build() override;
    void addStrip();
    void placeDragLabel();
    void onTouch(display::TouchEvent& event);
    void onTriggered(display::Event& event);
    void stopListening();

    display::ListenerId touchListener_ = 0;
    display::ListenerId triggerListener_ = 0;
};
