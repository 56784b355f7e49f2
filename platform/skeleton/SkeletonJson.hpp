#pragma once
#include "platform/skeleton/JsonFields.hpp"
#include "platform/skeleton/SkeletonData.hpp"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace skeleton {

// Answers whether a region's sub-texture exists (atlas empty: the skeleton's own atlas).
using TextureCheck = std::function<bool(const std::string& atlas, const std::string& texture)>;

struct ReadOptions {
    float scale = 1;            // skeleton units per art pixel
    TextureCheck textureExists; // unset: texture names are not checked
};

// Reads the skeleton file format of docs/skeleton-format.md. Lengths in the file are art pixels;
// `scale` turns them into the units the skeleton is drawn in. Malformed input raises
// SkeletonError naming the file and the element.
class SkeletonJson {
public:
    // `file` names the source in errors; its base name without ".json" names the skeleton.
    static std::shared_ptr<const SkeletonData>
    read(const nlohmann::json& doc, const std::string& file, const ReadOptions& options = {});
    static std::shared_ptr<const SkeletonData> readFile(const std::string& path,
                                                        const ReadOptions& options = {});

private:
    SkeletonJson(const std::string& file, const ReadOptions& options);

    void readBones(const nlohmann::json& bones);
    void readBone(const nlohmann::json& bone, int position);
    BoneTransform readTransform(const nlohmann::json& bone, const std::string& element) const;
    void readSlots(const nlohmann::json& slots);
    void readAttachments(const nlohmann::json& attachments);
    void readAttachment(int slot, const std::string& name, const nlohmann::json& value);
    std::unique_ptr<Attachment> makeRegion(const std::string& name, const nlohmann::json& value,
                                           const std::string& element);
    std::unique_ptr<Attachment> makeBoundingBox(const std::string& name,
                                                const nlohmann::json& value,
                                                const std::string& element);
    void resolveSetupAttachments(const nlohmann::json& slots);
    void readEvents(const nlohmann::json& events);

    JsonFields fields_;
    ReadOptions options_;
    std::shared_ptr<SkeletonData> data_;
};

} // namespace skeleton
