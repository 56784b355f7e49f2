/*
 * Builds the JSON documents the skeleton tests start from and loads them through the same reader
 * as real files. A document goes through read to become shared, constant SkeletonData, and Rig
 * then makes a skeleton and an animation state over that one data object. Tests alter their own
 * copy of a document before it is read, since later edits do not reach the loaded data.
 */
#include "tests/platform/skeleton/SkeletonFixtures.hpp"

namespace skeletontest {

using nlohmann::json;

json armDoc() {
    // The 30 degree turns add up, so the hand's world rotation is 90. Tests index bones and slots
    // by position, so their order matters. The "hand" region leaves out its texture and takes its
    // own name instead.
    return R"({
      "bones": [
        {"name": "root", "x": 100, "y": 50},
        {"name": "upper", "parent": "root", "rotation": 30, "length": 50},
        {"name": "lower", "parent": "upper", "x": 50, "rotation": 30, "length": 40},
        {"name": "hand", "parent": "lower", "x": 40, "rotation": 30}
      ],
      "slots": [
        {"name": "body", "bone": "root", "attachment": "body"},
        {"name": "arm", "bone": "lower", "attachment": "arm", "color": "ff800080"},
        {"name": "anim-arm-hand", "bone": "hand", "attachment": "hand"},
        {"name": "grip", "bone": "hand", "attachment": "grip"},
        {"name": "hit", "bone": "root", "attachment": "hit"},
        {"name": "spare", "bone": "root"}
      ],
      "attachments": {
        "body": {"body": {"texture": "arm-body", "width": 40, "height": 20}},
        "arm": {
          "arm": {"texture": "arm-arm", "x": 20, "width": 40, "height": 10},
          "arm-open": {"texture": "arm-arm-open", "atlas": "extras", "width": 8, "height": 8,
                       "color": "ffffff80"}
        },
        "anim-arm-hand": {"hand": {"x": 10, "width": 4, "height": 2}},
        "grip": {"grip": {"type": "point", "x": 2, "rotation": 90}},
        "hit": {"hit": {"type": "boundingbox", "vertices": [0, 0, 10, 0, 10, 10]}}
      }
    })"_json;
}

json dancerDoc() {
    // Rotate keys without a time count from 0, which is why "a", "b" and "c" hold their angle
    // throughout. "ease" gives no duration; its last key is at 1.
    return R"({
      "bones": [{"name": "root"}, {"name": "spin", "parent": "root", "x": 10}],
      "slots": [{"name": "s", "bone": "spin", "attachment": "s"}],
      "attachments": {"s": {"s": {"width": 4, "height": 4}}},
      "events": {"hit": {}, "sfx": {"int": 1, "float": 0.5, "string": "boom"}},
      "animations": {
        "a": {"duration": 1, "bones": {"spin": {"rotate": [{"angle": 40}]}}},
        "b": {"duration": 1, "bones": {"spin": {"rotate": [{"angle": 80}]}}},
        "c": {"duration": 1, "bones": {"spin": {"rotate": [{"angle": 10}]}}},
        "beat": {"duration": 1, "events": [
          {"time": 0, "name": "hit"},
          {"time": 0.9, "name": "sfx", "int": 7, "float": 0.25, "string": "pop"}
        ]},
        "ease": {"bones": {"spin": {"rotate": [
          {"time": 0, "angle": 0, "curve": [0.6, 0.1, 0.9, 0.5]},
          {"time": 1, "angle": 100}
        ]}}}
      }
    })"_json;
}

std::shared_ptr<const skeleton::SkeletonData> read(const json& doc, const std::string& file,
                                                   float scale) {
    // No textureExists check is set, so documents may name textures that no atlas supplies.
    skeleton::ReadOptions options;
    options.scale = scale;
    return skeleton::SkeletonJson::read(doc, file, options);
}

// The members are initialised in the order of their declaration, so data must stay declared before
// skeleton and state, which are both built from it.
Rig::Rig(const json& doc, const std::string& file)
    : data(read(doc, file)), skeleton(data),
      state(std::make_shared<skeleton::AnimationStateData>(data)) {}

} // namespace skeletontest
