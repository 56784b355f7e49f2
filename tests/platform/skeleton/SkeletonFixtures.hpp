#pragma once
#include "platform/skeleton/AnimationState.hpp"
#include "platform/skeleton/Skeleton.hpp"
#include "platform/skeleton/SkeletonError.hpp"
#include "platform/skeleton/SkeletonJson.hpp"

#include <memory>
#include <nlohmann/json.hpp>

namespace skeletontest {

// An arm of three bones turned 30 degrees each, on a root at (100, 50), with a region on each
// of the root, the lower arm and the hand, a point and a box; no animations.
nlohmann::json armDoc();

// A root with one bone "spin" and a region on it, with the animations:
// "a", "b", "c": 1 s, "spin" rotated by 40, 80 and 10 degrees throughout;
// "beat": 1 s, events "hit" at 0 and "sfx" at 0.9 (int 7, float 0.25, string "pop");
// "ease": 1 s, "spin" from 0 to 100 degrees over a Bezier from key 0.
nlohmann::json dancerDoc();

std::shared_ptr<const skeleton::SkeletonData> read(const nlohmann::json& doc,
                                                   const std::string& file, float scale = 1);

// A skeleton, its state and a frame step.
struct Rig {
    explicit Rig(const nlohmann::json& doc, const std::string& file = "dancer.json");
    void step(float seconds) { state.advance(seconds, skeleton); }
    float rotation(const std::string& bone) { return skeleton.findBone(bone)->local.rotation; }

    std::shared_ptr<const skeleton::SkeletonData> data;
    skeleton::Skeleton skeleton;
    skeleton::AnimationState state;
};

} // namespace skeletontest
