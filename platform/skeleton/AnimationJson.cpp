/*
 * Turns the JSON of a skeleton's animations into timelines and adds the finished animations to the
 * skeleton data. Reading goes down from the list to one animation, then to its sections, then to
 * the keys of each timeline, and names are resolved against the skeleton data on the way. Each key
 * list passes through one shared check that keeps its times in order. An element path grows along
 * with the descent, so that a failure can say where it happened. The code relies on a failure call
 * not returning, because the lines after it use the value just checked.
 */
#include "platform/skeleton/AnimationJson.hpp"

#include "platform/skeleton/SkeletonData.hpp"

#include <algorithm>
#include <optional>

namespace skeleton {

namespace {
std::string quoted(const std::string& kind, const std::string& name) {
    return kind + " \"" + name + "\"";
}

// An unknown kind gives nullopt rather than an error, since only the caller has the element path
// for the message.
std::optional<BoneTimeline::Property> boneProperty(const std::string& kind) {
    using P = BoneTimeline::Property;
    if (kind == "rotate") return P::Rotate;
    if (kind == "translate") return P::Translate;
    if (kind == "scale") return P::Scale;
    if (kind == "shear") return P::Shear;
    return std::nullopt;
}
} // namespace

void AnimationJson::readAll(const Json& animations) {
    if (animations.is_null()) return;
    fields_.object(animations, "\"animations\"");
    for (const auto& [name, value] : animations.items())
        data_.addAnimation(read(name, value));
}

Animation AnimationJson::read(const std::string& name, const Json& value) {
    const std::string el = quoted("animation", name);
    fields_.object(value, el);
    Animation a(name);
    readBones(a, fields_.member(value, "bones"), el);
    readSlots(a, fields_.member(value, "slots"), el);
    readDrawOrder(a, fields_.member(value, "drawOrder"), el);
    readEvents(a, fields_.member(value, "events"), el);
    // This has to follow all four readers, as it looks at the keys they added. With a last key at
    // 1.5, a missing "duration" gives 1.5, a value of 2 leaves half a second after the last key,
    // and a value of 1 fails.
    const float last = a.lastKeyTime();
    const float duration = fields_.number(value, "duration", last, el);
    if (duration < last) fields_.fail(el, "\"duration\" ends before its last key");
    a.setDuration(duration);
    return a;
}

// `time` goes in as the previous key's time and comes out as this key's, so the caller keeps one
// variable for a whole list and starts it at 0. Equal times pass: 0, 0.5, 0.5 is accepted, while
// 0.5, 0.2 fails. A missing "time" counts as 0, which after a later key is a step back.
const AnimationJson::Json& AnimationJson::key(const Json& keys, std::size_t index,
                                              const std::string& el, float& time) {
    const std::string at = el + " key " + std::to_string(index);
    const Json& k = fields_.object(keys[index], at);
    const float t = fields_.number(k, "time", 0, at);
    if (t < 0 || (index > 0 && t < time)) fields_.fail(at, "\"time\" goes back");
    time = t;
    return k;
}

void AnimationJson::readBones(Animation& animation, const Json& bones, const std::string& el) {
    if (bones.is_null()) return;
    fields_.object(bones, el + ": \"bones\"");
    for (const auto& [boneName, timelines] : bones.items()) {
        const std::string at = el + ": " + quoted("bone", boneName);
        const int bone = data_.findBone(boneName);
        // The timeline stores the index, not the name, so a negative result must not get past this
        // line.
        if (bone < 0) fields_.fail(at, "no such bone");
        fields_.object(timelines, at);
        for (const auto& [kind, keys] : timelines.items())
            animation.bones.push_back(readBoneKeys(bone, kind, keys, at + " " + kind));
    }
}

BoneTimeline AnimationJson::readBoneKeys(int bone, const std::string& kind, const Json& keys,
                                         const std::string& el) {
    using P = BoneTimeline::Property;
    const auto found = boneProperty(kind);
    if (!found) fields_.fail(el, "is not rotate, translate, scale or shear");
    const P property = *found;
    BoneTimeline timeline(bone, property);
    // Only translation is a length and follows the skeleton's scale; angles and factors do not.
    // With scale_ 0.5, a translate key with x 40 and no y becomes 20, 0.
    const float unit = property == P::Translate ? scale_ : 1.0f;
    // A coordinate left out must mean no change, which is 1 for a factor and 0 for an offset. A
    // scale key with only x 2 becomes 2, 1.
    const float rest = property == P::Scale ? 1.0f : 0.0f;
    fields_.array(keys, el);
    float time = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Json& k = key(keys, i, el, time);
        const std::string at = el + " key " + std::to_string(i);
        // A rotate key fills only v[0]; v[1] has no value then and must not be read.
        float v[2];
        if (property == P::Rotate) {
            v[0] = fields_.number(k, "angle", 0, at);
        } else {
            v[0] = fields_.number(k, "x", rest, at) * unit;
            v[1] = fields_.number(k, "y", rest, at) * unit;
        }
        timeline.keys().addKey(time, v, fields_.curve(k, at));
    }
    return timeline;
}

void AnimationJson::readSlots(Animation& animation, const Json& slots, const std::string& el) {
    if (slots.is_null()) return;
    fields_.object(slots, el + ": \"slots\"");
    for (const auto& [slotName, timelines] : slots.items()) {
        const std::string at = el + ": " + quoted("slot", slotName);
        const int slot = data_.findSlot(slotName);
        if (slot < 0) fields_.fail(at, "no such slot");
        fields_.object(timelines, at);
        for (const auto& [kind, keys] : timelines.items()) {
            if (kind == "attachment")
                animation.attachments.push_back(readAttachmentKeys(slot, keys, at + " " + kind));
            else if (kind == "color")
                animation.colors.push_back(readColorKeys(slot, keys, at + " " + kind));
            else
                fields_.fail(at + " " + kind, "is not attachment or color");
        }
    }
}

AttachmentTimeline AnimationJson::readAttachmentKeys(int slot, const Json& keys,
                                                     const std::string& el) {
    AttachmentTimeline timeline(slot);
    fields_.array(keys, el);
    float time = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Json& k = key(keys, i, el, time);
        const std::string at = el + " key " + std::to_string(i);
        const std::string name = fields_.text(k, "name", "", at);
        // A missing or empty name is valid and makes a key with a null attachment. A name that is
        // given but not found for this slot is an error, so the two cases are kept apart.
        const Attachment* a = name.empty() ? nullptr : data_.findAttachment(slot, name);
        if (!name.empty() && !a) fields_.fail(at, "unknown attachment \"" + name + "\"");
        timeline.addKey(time, a);
    }
    return timeline;
}

ColorTimeline AnimationJson::readColorKeys(int slot, const Json& keys, const std::string& el) {
    ColorTimeline timeline(slot);
    fields_.array(keys, el);
    float time = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Json& k = key(keys, i, el, time);
        const std::string at = el + " key " + std::to_string(i);
        // A key without "color" takes the value of a default-constructed Color.
        timeline.addKey(time, fields_.color(k, "color", Color{}, at), fields_.curve(k, at));
    }
    return timeline;
}

void AnimationJson::readDrawOrder(Animation& animation, const Json& keys, const std::string& el) {
    if (keys.is_null()) return;
    const std::string at = el + ": \"drawOrder\"";
    fields_.array(keys, at);
    float time = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Json& k = key(keys, i, at, time);
        animation.drawOrder.addKey(time, readOrder(k, at + " key " + std::to_string(i)));
    }
}

// Returns slot indices in the order listed. A key without "order" gives an empty vector and skips
// the completeness check, whereas an empty array is checked and fails if the skeleton has any
// slots.
std::vector<int> AnimationJson::readOrder(const Json& key, const std::string& el) {
    const Json& names = fields_.member(key, "order");
    if (names.is_null()) return {};
    fields_.array(names, el + ": \"order\"");
    std::vector<int> order;
    for (const Json& n : names) {
        // An element that is not a string takes the same path as an unknown name; dump() can print
        // either one in the message.
        const int slot = n.is_string() ? data_.findSlot(n.get<std::string>()) : -1;
        if (slot < 0) fields_.fail(el, "\"order\" names " + n.dump() + ", which is no slot");
        order.push_back(slot);
    }
    // Sorting a copy leaves the listed order intact and puts duplicates side by side. As every
    // index is already known to be valid, the right count without duplicates means each slot
    // occurs once. With three slots, 2, 0, 2 sorts to 0, 2, 2 and fails on the repeat; 2, 0 fails
    // on the count.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    const bool complete = sorted.size() == data_.slots().size() &&
                          std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    if (!complete) fields_.fail(el, "\"order\" must name every slot once");
    return order;
}

void AnimationJson::readEvents(Animation& animation, const Json& keys, const std::string& el) {
    if (keys.is_null()) return;
    const std::string at = el + ": \"events\"";
    fields_.array(keys, at);
    float time = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Json& k = key(keys, i, at, time);
        const std::string keyAt = at + " key " + std::to_string(i);
        const std::string name = fields_.requiredText(k, "name", keyAt);
        const Event* defaults = data_.findEvent(name);
        if (!defaults) fields_.fail(keyAt, "event \"" + name + "\" is not declared in \"events\"");
        // Works on a copy, so the declared event keeps its defaults for other keys. Each field
        // falls back to the copied value: if the event declares int 3 and the key has no "int",
        // the key fires with 3.
        Event e = *defaults;
        e.time = time;
        e.intValue = fields_.integer(k, "int", e.intValue, keyAt);
        e.floatValue = fields_.number(k, "float", e.floatValue, keyAt);
        e.stringValue = fields_.text(k, "string", e.stringValue, keyAt);
        animation.events.addKey(std::move(e));
    }
}

} // namespace skeleton
