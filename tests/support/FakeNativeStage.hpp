/*
 * Stands in for the native stage with facts and sizes that the test sets, and calls its listeners
 * only from frame() and resize(). Both kinds of listener draw their ids from one counter and are
 * called in the order they were added.
 */
#pragma once
#include "app/utils/INativeStage.hpp"

#include <map>
#include <memory>

namespace testsupport {

// A native stage driven by hand: frames and resizes happen when the test says so.
class FakeNativeStage : public INativeStage {
public:
    // Filled once by make(); resize() changes only the pixel sizes below, not these facts.
    runtime::DeviceFacts deviceFacts;
    int widthPx = 0;
    int heightPx = 0;

    static std::shared_ptr<FakeNativeStage> phone(int w, int h, double ppi) {
        return make("AND 1,0,0,0", "Android Linux", "StandAlone", w, h, ppi);
    }
    static std::shared_ptr<FakeNativeStage> desktop(int w, int h, double ppi = 72) {
        return make("LNX 1,0,0,0", "Linux", "Desktop", w, h, ppi);
    }
    static std::shared_ptr<FakeNativeStage> make(const char* version, const char* os,
                                                 const char* player, int w, int h, double ppi) {
        auto stage = std::make_shared<FakeNativeStage>();
        stage->deviceFacts = {version, os, player, ppi, w, h, false};
        stage->widthPx = w;
        stage->heightPx = h;
        return stage;
    }

    runtime::DeviceFacts facts() const override { return deviceFacts; }
    int stageWidthPx() const override { return widthPx; }
    int stageHeightPx() const override { return heightPx; }
    ListenerId onFrame(std::function<void()> listener) override {
        frames_[++nextId_] = std::move(listener);
        return nextId_;
    }
    ListenerId onResize(std::function<void()> listener) override {
        resizes_[++nextId_] = std::move(listener);
        return nextId_;
    }
    void removeListener(ListenerId id) override {
        // An id is never used in both maps, so erasing it from each removes just the one listener.
        frames_.erase(id);
        resizes_.erase(id);
    }

    void frame(int count = 1) {
        // Each round takes a new snapshot, so a listener added during one frame first runs in the
        // next.
        for (int i = 0; i < count; ++i)
            dispatch(frames_);
    }
    void resize(int w, int h) {
        // The new size is stored before the listeners run, so they read it from stageWidthPx() and
        // stageHeightPx().
        widthPx = w;
        heightPx = h;
        dispatch(resizes_);
    }
    size_t listenerCount() const { return frames_.size() + resizes_.size(); }

private:
    using Listeners = std::map<ListenerId, std::function<void()>>;
    // A listener may remove itself (or another) while the list is being walked.
    void dispatch(Listeners& listeners) {
        // The copy also keeps a function alive while it removes itself. The check against the live
        // map skips one removed earlier in the same round: if listener 1 removes 2, then 2 is not
        // called.
        Listeners snapshot = listeners;
        for (auto& [id, fn] : snapshot)
            if (listeners.contains(id)) fn();
    }

    Listeners frames_;
    Listeners resizes_;
    // Raised before use, so the first id is 1 and 0 is never handed out.
    ListenerId nextId_ = 0;
};

} // namespace testsupport
