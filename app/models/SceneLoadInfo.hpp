#pragma once
#include "app/models/ConfigData.hpp"

#include <memory>

class Scene;
class SceneTrans;

// One scene as the navigator shows it: the scene, the transition that brings it in, and
// whether it is modal. isFirstModal marks a modal opened over a non-modal scene.
struct SceneLoadInfo {
    SceneLoadInfo(std::shared_ptr<Scene> scene, std::shared_ptr<SceneTrans> trans,
                  bool isModal = false, ConfigData configData = nullptr)
        : scene(std::move(scene)), trans(std::move(trans)), isModal(isModal),
          configData(std::move(configData)), isFirstModal(isModal) {}

    std::shared_ptr<Scene> scene;
    std::shared_ptr<SceneTrans> trans;
    bool isModal;
    ConfigData configData;
    bool isFirstModal;
};
