#include "content/scenes/MenuHandOver.hpp"

#include "app/core/Navi.hpp"
#include "app/sprites/ConstantHolder.hpp"
#include "content/Scenes.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"

void MenuHandOver::hideWhatTheMenuFlies(const Objects& flown) {
    if (!Navi::ref().currentSceneIsClass(Scenes::SCENE_CURSIVE_MENU)) return;
    for (const auto& object : flown)
        if (object) object->setVisible(false);
}

void MenuHandOver::takeOverFromMenu(const Objects& flown) {
    if (!Navi::ref().prevSceneIsClass(Scenes::SCENE_CURSIVE_MENU)) return;
    ConstantHolder::ref().purge();
    for (const auto& object : flown)
        if (object) object->setVisible(true);
}

bool MenuHandOver::handOverToMenu(bool toModal, const Objects& buttons) {
    if (toModal || !Navi::ref().nextSceneIsClass(Scenes::SCENE_CURSIVE_MENU)) return false;
    for (const auto& button : buttons)
        if (button) moveToOverlay(button);
    return true;
}

void MenuHandOver::moveToOverlay(const std::shared_ptr<display::DisplayObject>& object) {
    auto& holder = ConstantHolder::ref();
    const auto* parent = object->parent();
    const auto global = parent ? parent->localToGlobal({object->x(), object->y()})
                               : display::Point{object->x(), object->y()};
    const auto local = holder.globalToLocal(global);
    holder.addChild(object);
    object->setPosition(local.x, local.y);
}
