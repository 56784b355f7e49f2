/*
 * Carries the layout record, saved numbers and behaviours that record-built display objects hold
 * beside the engine object. The number map and the behaviour list are created on the first write,
 * so readers treat a missing container as empty. Playing, stopping and removing pick behaviours by
 * one shared class test and loop over a separate list, never over the member itself, while
 * behaviours run.
 */
#include "app/display/IDispo.hpp"

#include "app/animation/IBehaviour.hpp"

#include <algorithm>
#include <stdexcept>

IDispo::IDispo(std::shared_ptr<const TextureInfo> record, std::string textureName)
    : info(std::move(record)), textureName_(std::move(textureName)) {}

IDispo::~IDispo() = default;

const TextureInfo& IDispo::infoRef() const {
    if (!info) throw std::logic_error("Dispo \"" + textureName_ + "\" has no layout record");
    return *info;
}

// An empty result means nothing was saved; a stored 0 comes back as 0, so callers can tell the two
// apart.
std::optional<double> IDispo::savedProp(const std::string& prop) const {
    if (!savedProps_) return std::nullopt;
    auto it = savedProps_->find(prop);
    if (it == savedProps_->end()) return std::nullopt;
    return it->second;
}

void IDispo::savedProp(const std::string& prop, double val) {
    if (!savedProps_) savedProps_ = std::make_unique<std::map<std::string, double>>();
    (*savedProps_)[prop] = val;
}

// Only stores the behaviour; playBehaviours starts it. Adding the same one twice keeps two
// entries, and each is then played and stopped.
std::shared_ptr<IBehaviour> IDispo::addBehaviour(std::shared_ptr<IBehaviour> behaviour) {
    if (!behaviours_) behaviours_ = std::make_unique<std::vector<std::shared_ptr<IBehaviour>>>();
    behaviours_->push_back(behaviour);
    return behaviour;
}

namespace {

bool matches(const IBehaviour& b, int classID) {
    return classID == -1 || b.getClassID() == classID;
}

} // namespace

void IDispo::removeBehaviours(int classID) {
    if (!behaviours_) return;
    // Taken out before disposing, so a behaviour that touches the list finds it consistent.
    std::vector<std::shared_ptr<IBehaviour>> gone;
    std::erase_if(*behaviours_, [&](const std::shared_ptr<IBehaviour>& b) {
        if (!matches(*b, classID)) return false;
        gone.push_back(b);
        return true;
    });
    for (auto& b : gone)
        b->dispose();
}

void IDispo::playBehaviours(int classID) {
    if (!behaviours_) return;
    auto list = *behaviours_; // a behaviour may add or remove others while it starts
    for (auto& b : list)
        if (matches(*b, classID)) b->play();
}

void IDispo::stopBehaviours(int classID) {
    if (!behaviours_) return;
    // The copy's shared pointers keep a behaviour alive even if another one removes it during the
    // loop.
    auto list = *behaviours_;
    for (auto& b : list)
        if (matches(*b, classID)) b->stop();
}

// Returns the earliest added match; -1 gives the first behaviour of the list.
std::shared_ptr<IBehaviour> IDispo::getBehaviour(int classID) const {
    if (!behaviours_) return nullptr;
    auto it = std::find_if(behaviours_->begin(), behaviours_->end(),
                           [&](const auto& b) { return matches(*b, classID); });
    return it == behaviours_->end() ? nullptr : *it;
}
