#include "app/core/Navi.hpp"

#include "app/core/RootCanvas.hpp"
#include "content/Scenes.hpp"

#include <iostream>

Navi& Navi::ref() {
    static Navi navi;
    return navi;
}

void Navi::onRootCanvasReady(RootCanvas& canvas) {
    canvas_ = std::static_pointer_cast<RootCanvas>(canvas.shared_from_this());
    locked_ = false;
    requestedScene_ = Scenes::SCENE_SETUP;
#ifndef NDEBUG
    std::cerr << "Navi: root canvas ready, would open " << requestedScene_ << "\n";
#endif
}
