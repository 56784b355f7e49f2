#include "app/core/SceneClass.hpp"

#include <map>

struct SceneClass::Entry {
    std::string name;
    std::string package;
    Factory factory;
};

SceneClass SceneClass::named(std::string_view name, std::string_view package) {
    // Never destroyed, and made on first use: classes are named from static initialisers.
    static auto* entries = new std::map<std::string, Entry, std::less<>>;
    std::string key = std::string(package) + "::" + std::string(name);
    auto found = entries->find(key);
    if (found == entries->end())
        found = entries->emplace(key, Entry{std::string(name), std::string(package), {}}).first;
    return SceneClass(&found->second);
}

const std::string& SceneClass::name() const {
    static const std::string none;
    return entry_ ? entry_->name : none;
}

const std::string& SceneClass::package() const {
    static const std::string none;
    return entry_ ? entry_->package : none;
}

std::string SceneClass::qualifiedName() const {
    if (package().empty()) return name();
    return package() + "::" + name();
}

bool SceneClass::registerFactory(Factory factory) const {
    if (entry_) entry_->factory = std::move(factory);
    return true;
}

bool SceneClass::hasFactory() const {
    return entry_ && entry_->factory;
}

std::shared_ptr<Scene> SceneClass::create(const ConfigData& configData) const {
    return hasFactory() ? entry_->factory(configData) : nullptr;
}
