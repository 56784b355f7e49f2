#pragma once
#include "app/core/Scene.hpp"

#include <memory>

// The boot scene: applies the stored interface language to the theme, loads the global pool,
// and once it has arrived orders the badges, starts the screen views and opens the splash.
class Setup : public Scene {
public:
    explicit Setup(const ConfigData& configData);
    void onDidArrive(bool fromModal) override;

protected:
    void onAddedToStage() override;

private:
    void onPoolProgress(double ratio);
    // The splash, or the scene the developer named on the command line.
    static SceneClass firstScene();

    bool poolLoaded_ = false;
};
