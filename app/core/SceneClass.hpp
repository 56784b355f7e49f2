#pragma once
#include "app/models/ConfigData.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class Scene;

// A scene class as a value: its name and package, and the factory through which the navigator
// builds it. Values that name the same class are equal, so class queries compare exact
// classes; the empty value is no class. Each scene's own source registers its factory.
class SceneClass {
public:
    using Factory = std::function<std::shared_ptr<Scene>(const ConfigData&)>;

    SceneClass() = default;
    // The one class of that package and name, made on first use.
    static SceneClass named(std::string_view name, std::string_view package);
    // Tests only: notes the factories registered so far (those of the static initialisers),
    // and puts them back, dropping any registered since.
    static void keepFactoriesForTests();
    static void restoreFactoriesForTests();

    explicit operator bool() const { return entry_ != nullptr; }
    bool operator==(const SceneClass&) const = default;

    // Empty for no class.
    const std::string& name() const;
    const std::string& package() const;
    // "content.scenes::Home"; just the name when there is no package.
    std::string qualifiedName() const;

    // A later registration replaces the earlier one. Returns true, for use in an initialiser.
    bool registerFactory(Factory factory) const;
    template <class T> bool registerScene() const {
        return registerFactory([](const ConfigData& configData) -> std::shared_ptr<Scene> {
            return std::make_shared<T>(configData);
        });
    }
    bool hasFactory() const;
    // Null for no class or a class whose factory has not been registered.
    std::shared_ptr<Scene> create(const ConfigData& configData) const;

    // The registry's record of a class; only this class's source sees inside.
    struct Entry;

private:
    explicit SceneClass(Entry* entry) : entry_(entry) {}

    Entry* entry_ = nullptr;
};
