#pragma once
#include <string>
#include <vector>

namespace skeleton {

class Bone;

enum class AttachmentType { Region, Point, BoundingBox };

// Something a slot shows or marks, placed in its bone's space.
class Attachment {
public:
    Attachment(std::string name, AttachmentType type) : name_(std::move(name)), type_(type) {}
    virtual ~Attachment() = default;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    const std::string& name() const { return name_; }
    AttachmentType type() const { return type_; }

    // Replaces `out` with x, y pairs in skeleton space; the bone's world transform must be
    // current.
    virtual void worldVertices(const Bone& bone, std::vector<float>& out) const = 0;

private:
    std::string name_;
    AttachmentType type_;
};

} // namespace skeleton
