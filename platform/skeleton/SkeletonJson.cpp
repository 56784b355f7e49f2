/*
 * Turns a JSON document into a SkeletonData, section by section. Each section is checked as it is
 * read, and names are replaced by indices or pointers to parts already stored, so the order of the
 * calls in read matters. Problems are reported through fields_.fail with a label that names the
 * element at fault. The data stays inside the reader until everything has been read, so a failed
 * read hands nothing out.
 */
#include "platform/skeleton/SkeletonJson.hpp"

#include "platform/skeleton/AnimationJson.hpp"
#include "platform/skeleton/BoundingBoxAttachment.hpp"
#include "platform/skeleton/PointAttachment.hpp"
#include "platform/skeleton/RegionAttachment.hpp"
#include "platform/skeleton/SkeletonError.hpp"

#include <filesystem>
#include <fstream>

namespace skeleton {

using Json = nlohmann::json;

namespace {
std::string quoted(const std::string& kind, const std::string& name) {
    return kind + " \"" + name + "\"";
}
} // namespace

// The file's stem becomes the skeleton name: art/hero.json gives hero, and hero.v2.json gives
// hero.v2.
SkeletonJson::SkeletonJson(const std::string& file, const ReadOptions& options)
    : fields_(file), options_(options),
      data_(std::make_shared<SkeletonData>(std::filesystem::path(file).stem().string())) {}

std::shared_ptr<const SkeletonData> SkeletonJson::read(const Json& doc, const std::string& file,
                                                       const ReadOptions& options) {
    SkeletonJson reader(file, options);
    const JsonFields& f = reader.fields_;
    f.object(doc, "the file");
    // Bones come first because slots look them up; slots come before attachments, which are stored
    // under slot indices. The slots' own attachment names can be resolved only after that, and
    // animations are read against the filled data.
    reader.readBones(f.member(doc, "bones"));
    const Json& slots = f.member(doc, "slots");
    reader.readSlots(slots);
    reader.readAttachments(f.member(doc, "attachments"));
    reader.resolveSetupAttachments(slots);
    reader.readEvents(f.member(doc, "events"));
    AnimationJson(f, *reader.data_, options.scale).readAll(f.member(doc, "animations"));
    return reader.data_;
}

std::shared_ptr<const SkeletonData> SkeletonJson::readFile(const std::string& path,
                                                           const ReadOptions& options) {
    std::ifstream in(path);
    if (!in) throw SkeletonError(path + ": cannot be read");
    // With exceptions turned off, bad JSON yields a discarded value, which is then reported with
    // the path like other errors.
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded()) throw SkeletonError(path + ": is not valid JSON");
    return read(doc, path, options);
}

void SkeletonJson::readBones(const Json& bones) {
    fields_.array(bones, "\"bones\"");
    // Bones are required, unlike slots, attachments and events, which may be null.
    if (bones.empty()) fields_.fail("\"bones\"", "a skeleton needs at least one bone");
    for (std::size_t i = 0; i < bones.size(); ++i)
        readBone(bones[i], static_cast<int>(i));
}

void SkeletonJson::readBone(const Json& bone, int position) {
    const std::string at = "bone " + std::to_string(position);
    fields_.object(bone, at);
    BoneData b;
    b.name = fields_.requiredText(bone, "name", at);
    const std::string el = quoted("bone", b.name);
    // A duplicate would take over the name in the index, so later parent and slot lookups would
    // find the wrong bone.
    if (data_->findBone(b.name) >= 0) fields_.fail(el, "is listed twice");
    const std::string parent = fields_.text(bone, "parent", "", el);
    // Only bones already added can be found, so a parent has a lower index than its child and a
    // bone cannot be its own parent. Skeleton needs this order to link bones and to update them
    // parents first. With root at index 0, an arm naming root gets parent 0; listed before root,
    // it fails.
    b.parent = parent.empty() ? -1 : data_->findBone(parent);
    if (!parent.empty() && b.parent < 0)
        fields_.fail(el, "parent \"" + parent + "\" is not a bone listed before it");
    b.length = fields_.number(bone, "length", 0, el) * options_.scale;
    b.setup = readTransform(bone, el);
    data_->addBone(std::move(b));
}

// Only x and y are lengths and take the file scale; angles and factors do not. At scale 0.5, x 40
// becomes 20 while rotation 90 stays 90. Scale factors default to 1, as 0 would flatten the bone.
BoneTransform SkeletonJson::readTransform(const Json& bone, const std::string& el) const {
    BoneTransform t;
    t.x = fields_.number(bone, "x", 0, el) * options_.scale;
    t.y = fields_.number(bone, "y", 0, el) * options_.scale;
    t.rotation = fields_.number(bone, "rotation", 0, el);
    t.scaleX = fields_.number(bone, "scaleX", 1, el);
    t.scaleY = fields_.number(bone, "scaleY", 1, el);
    t.shearX = fields_.number(bone, "shearX", 0, el);
    t.shearY = fields_.number(bone, "shearY", 0, el);
    return t;
}

void SkeletonJson::readSlots(const Json& slots) {
    if (slots.is_null()) return;
    fields_.array(slots, "\"slots\"");
    // Each entry is added or the read fails, so slot i in the data is entry i in the JSON;
    // resolveSetupAttachments relies on that.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Json& slot = fields_.object(slots[i], "slot " + std::to_string(i));
        SlotData s;
        s.name = fields_.requiredText(slot, "name", "slot " + std::to_string(i));
        const std::string el = quoted("slot", s.name);
        if (data_->findSlot(s.name) >= 0) fields_.fail(el, "is listed twice");
        const std::string bone = fields_.requiredText(slot, "bone", el);
        s.bone = data_->findBone(bone);
        if (s.bone < 0) fields_.fail(el, "bone \"" + bone + "\" not found");
        s.color = fields_.color(slot, "color", Color{}, el);
        data_->addSlot(std::move(s));
    }
}

void SkeletonJson::readAttachments(const Json& attachments) {
    if (attachments.is_null()) return;
    fields_.object(attachments, "\"attachments\"");
    // Items come in key order, not file order, as nlohmann::json sorts object keys by default;
    // region indices follow that order.
    for (const auto& [slotName, entries] : attachments.items()) {
        const int slot = data_->findSlot(slotName);
        const std::string el = "attachments of " + quoted("slot", slotName);
        if (slot < 0) fields_.fail(el, "no such slot");
        fields_.object(entries, el);
        for (const auto& [name, value] : entries.items())
            readAttachment(slot, name, value);
    }
}

void SkeletonJson::readAttachment(int slot, const std::string& name, const Json& value) {
    const std::string el =
        quoted("attachment", name) + " of " + quoted("slot", data_->slots()[slot].name);
    fields_.object(value, el);
    const std::string type = fields_.text(value, "type", "region", el);
    const float s = options_.scale;
    std::unique_ptr<Attachment> a;
    if (type == "region") {
        a = makeRegion(name, value, el);
    } else if (type == "point") {
        a = std::make_unique<PointAttachment>(name, fields_.number(value, "x", 0, el) * s,
                                              fields_.number(value, "y", 0, el) * s,
                                              fields_.number(value, "rotation", 0, el));
    } else if (type == "boundingbox") {
        a = makeBoundingBox(name, value, el);
    } else {
        fields_.fail(el, "type \"" + type + "\" is not region, point or boundingbox");
    }
    data_->addAttachment(slot, std::move(a));
}

std::unique_ptr<Attachment> SkeletonJson::makeRegion(const std::string& name, const Json& value,
                                                     const std::string& el) {
    const float s = options_.scale;
    RegionAttachment::Geometry g;
    g.x = fields_.number(value, "x", 0, el) * s;
    g.y = fields_.number(value, "y", 0, el) * s;
    g.rotation = fields_.number(value, "rotation", 0, el);
    g.scaleX = fields_.number(value, "scaleX", 1, el);
    g.scaleY = fields_.number(value, "scaleY", 1, el);
    g.width = fields_.number(value, "width", 0, el) * s;
    g.height = fields_.number(value, "height", 0, el) * s;
    // Missing sizes default to 0 and fail here too. The test runs on scaled values, so a scale of
    // 0 would reject every region.
    if (g.width <= 0 || g.height <= 0) fields_.fail(el, "a region needs a width and a height");
    const std::string texture = fields_.text(value, "texture", name, el);
    const std::string atlas = fields_.text(value, "atlas", "", el);
    if (options_.textureExists && !options_.textureExists(atlas, texture))
        fields_.fail(el, "texture \"" + texture + "\" not found" +
                             (atlas.empty() ? "" : " in atlas \"" + atlas + "\""));
    const Color color = fields_.color(value, "color", Color{}, el);
    // Each region takes a fresh index, under which SkeletonData lists it and SkeletonAnimation
    // keeps its texture.
    return std::make_unique<RegionAttachment>(name, texture, atlas, g, color,
                                              data_->nextRegionIndex());
}

std::unique_ptr<Attachment>
SkeletonJson::makeBoundingBox(const std::string& name, const Json& value, const std::string& el) {
    const Json& list = fields_.array(fields_.member(value, "vertices"), el + ": \"vertices\"");
    std::vector<float> vertices;
    for (const Json& v : list) {
        if (!v.is_number()) fields_.fail(el, "\"vertices\" must be numbers");
        vertices.push_back(v.get<float>() * options_.scale);
    }
    // Six numbers make a triangle, the smallest polygon accepted; 4 are too few, and 7 leave an x
    // without its y.
    if (vertices.size() < 6 || vertices.size() % 2 != 0)
        fields_.fail(el, "\"vertices\" must be x, y pairs of at least three points");
    return std::make_unique<BoundingBoxAttachment>(name, std::move(vertices));
}

void SkeletonJson::resolveSetupAttachments(const Json& slots) {
    // When the section was null the data has no slots, so slots[i] is not reached.
    for (int i = 0; i < static_cast<int>(data_->slots().size()); ++i) {
        const std::string el = quoted("slot", data_->slots()[i].name);
        const std::string name = fields_.text(slots[i], "attachment", "", el);
        if (name.empty()) continue;
        const Attachment* a = data_->findAttachment(i, name);
        if (!a) fields_.fail(el, "unknown attachment \"" + name + "\"");
        // The pointer is borrowed from the data, so replacing that attachment afterwards would
        // leave it dangling.
        data_->slot(i).attachment = a;
    }
}

// Values the file leaves out become 0, 0 and empty text.
void SkeletonJson::readEvents(const Json& events) {
    if (events.is_null()) return;
    fields_.object(events, "\"events\"");
    for (const auto& [name, value] : events.items()) {
        const std::string el = quoted("event", name);
        fields_.object(value, el);
        Event e;
        e.name = name;
        e.intValue = fields_.integer(value, "int", 0, el);
        e.floatValue = fields_.number(value, "float", 0, el);
        e.stringValue = fields_.text(value, "string", "", el);
        data_->addEvent(std::move(e));
    }
}

} // namespace skeleton
