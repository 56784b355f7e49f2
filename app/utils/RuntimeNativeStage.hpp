#pragma once
#include "app/utils/INativeStage.hpp"

// The app runtime's window seen as the native stage.
class RuntimeNativeStage : public INativeStage {
public:
    runtime::DeviceFacts facts() const override;
    int stageWidthPx() const override;
    int stageHeightPx() const override;
    ListenerId onFrame(std::function<void()> listener) override;
    ListenerId onResize(std::function<void()> listener) override;
    void removeListener(ListenerId id) override;
};
