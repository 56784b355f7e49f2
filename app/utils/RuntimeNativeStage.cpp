/*
 * Forwards the stage calls to the runtime and keeps no state, so the listener ids it returns are
 * the runtime's own.
 */
#include "app/utils/RuntimeNativeStage.hpp"

#include "platform/runtime/Runtime.hpp"

runtime::DeviceFacts RuntimeNativeStage::facts() const {
    return runtime::Runtime::ref().device();
}

int RuntimeNativeStage::stageWidthPx() const {
    return runtime::Runtime::ref().windowWidthPx();
}

int RuntimeNativeStage::stageHeightPx() const {
    return runtime::Runtime::ref().windowHeightPx();
}

INativeStage::ListenerId RuntimeNativeStage::onFrame(std::function<void()> listener) {
    // The wrapper holds its own copy of the listener and drops the frame argument.
    return runtime::Runtime::ref().onFrame([listener](double) { listener(); });
}

INativeStage::ListenerId RuntimeNativeStage::onResize(std::function<void()> listener) {
    // The new size is dropped; a listener that needs it asks the stage.
    return runtime::Runtime::ref().onResize([listener](int, int) { listener(); });
}

void RuntimeNativeStage::removeListener(ListenerId id) {
    runtime::Runtime::ref().removeListener(id);
}
