#pragma once
#include "app/models/TextureInfo.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IBehaviour;

// What a display object built from a layout record carries besides the engine object: its
// record, the texture name it was built from, saved values and behaviours.
class IDispo {
public:
    virtual ~IDispo();

    // Raises for an object made without a record (a TF given only its box).
    const TextureInfo& infoRef() const;
    const std::shared_ptr<const TextureInfo>& infoPtr() const { return info; }
    const std::string& textureName() const { return textureName_; }

    // The value saved under `prop`, if any.
    std::optional<double> savedProp(const std::string& prop) const;
    void savedProp(const std::string& prop, double val);

    std::shared_ptr<IBehaviour> addBehaviour(std::shared_ptr<IBehaviour> behaviour);
    // -1 matches every behaviour.
    void removeBehaviours(int classID = -1);
    void playBehaviours(int classID = -1);
    void stopBehaviours(int classID = -1);
    std::shared_ptr<IBehaviour> getBehaviour(int classID) const;

protected:
    IDispo(std::shared_ptr<const TextureInfo> record, std::string textureName);

    std::shared_ptr<const TextureInfo> info;

private:
    std::string textureName_;
    std::unique_ptr<std::map<std::string, double>> savedProps_;
    std::unique_ptr<std::vector<std::shared_ptr<IBehaviour>>> behaviours_;
};
