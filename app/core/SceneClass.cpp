/*
 * Keeps one record per scene class in a program-wide map and hands out values that merely point to
 * it. named() finds or makes the record, registerFactory() stores the builder in it and create()
 * calls that builder. Copies of a value share the record, so a factory registered through one is
 * seen through the others.
 */
#include "app/core/SceneClass.hpp"

#include <map>

struct SceneClass::Entry {
    std::string name;
    std::string package;
    Factory factory;
};

namespace {
// Never destroyed, and made on first use: classes are named from static initialisers.
std::map<std::string, SceneClass::Entry, std::less<>>& entries() {
    static auto* all = new std::map<std::string, SceneClass::Entry, std::less<>>;
    return *all;
}

std::map<std::string, SceneClass::Factory>& keptFactories() {
    static auto* kept = new std::map<std::string, SceneClass::Factory>;
    return *kept;
}
} // namespace

void SceneClass::keepFactoriesForTests() {
    keptFactories().clear();
    for (const auto& [key, entry] : entries())
        keptFactories()[key] = entry.factory;
}

void SceneClass::restoreFactoriesForTests() {
    for (auto& [key, entry] : entries()) {
        auto kept = keptFactories().find(key);
        // A class first named after the factories were kept loses its factory, but its record
        // stays, because existing values may still point to it.
        entry.factory = kept == keptFactories().end() ? nullptr : kept->second;
    }
}

SceneClass SceneClass::named(std::string_view name, std::string_view package) {
    auto* entries = &::entries();
    std::string key = std::string(package) + "::" + std::string(name);
    auto found = entries->find(key);
    if (found == entries->end())
        found = entries->emplace(key, Entry{std::string(name), std::string(package), {}}).first;
    // A std::map does not move its nodes, so this pointer survives later insertions, and equal
    // names give the equal pointers that operator== compares.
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
