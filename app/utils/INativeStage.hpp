#pragma once
#include "platform/runtime/DeviceFacts.hpp"
#include "platform/runtime/ListenerId.hpp"

#include <cstdint>
#include <functional>

// What DeviceInfo measures the device through: the runtime's facts, the stage's current size,
// its frames and its resize event. The app uses RuntimeNativeStage; tests use a fake.
class INativeStage {
public:
    using ListenerId = runtime::ListenerId;

    virtual ~INativeStage() = default;

    // Version string, OS name, player type, density and, on phones and tablets, the
    // full-screen size in device pixels.
    virtual runtime::DeviceFacts facts() const = 0;
    // The stage's current size in device pixels.
    virtual int stageWidthPx() const = 0;
    virtual int stageHeightPx() const = 0;

    virtual ListenerId onFrame(std::function<void()> listener) = 0;
    virtual ListenerId onResize(std::function<void()> listener) = 0;
    // Safe to call from inside the listener being removed.
    virtual void removeListener(ListenerId id) = 0;
};
