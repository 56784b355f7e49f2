#pragma once
#include <memory>
#include <vector>

namespace display {
class DisplayObject;
}

// The hand-over between an activity scene and the module menu. While one replaces the other
// the menu flies the corner buttons and the module's picture over the overlay, so the activity
// scene hides its own while the menu is in front, clears the overlay once it has arrived from
// the menu, and leaves its buttons on the overlay when it goes back to it. (At construction the
// scene takes its direct-start module key: SceneKit::modKeyOf.)
class MenuHandOver {
public:
    using Objects = std::vector<std::shared_ptr<display::DisplayObject>>;

    // At build: hides `flown` while the menu is in front.
    static void hideWhatTheMenuFlies(const Objects& flown);
    // At arrival: after the menu, purges the overlay and shows `flown`.
    static void takeOverFromMenu(const Objects& flown);
    // At exit to the menu (not to a modal): moves `buttons` onto the overlay where they stand.
    // True when the next scene is the menu.
    static bool handOverToMenu(bool toModal, const Objects& buttons);
    // Moves `object` onto the overlay, keeping where it stands on screen.
    static void moveToOverlay(const std::shared_ptr<display::DisplayObject>& object);
};
