/*
 * Gives each scene a constant made from a short name and one shared package, so that other code
 * can refer to a scene without including its class. AppMan's catalogue, for one, stores these
 * constants in its activities.
 */
#pragma once
#include "app/core/SceneClass.hpp"

#include <string>

// The scene classes that scenes pass to the navigator. Each scene registers its own factory
// with its constant (see SceneClass); FIRST_SCENE and SCENE_SPLASH are the same class.
class Scenes {
public:
    Scenes() = delete;

    // Stays above the scene constants: they are initialised in order of definition and read it.
    static inline const std::string PACKAGE = "content.scenes";

    static inline const SceneClass SCENE_SETUP = SceneClass::named("Setup", PACKAGE);
    // Has the same name and package as SCENE_SPLASH. To start with another scene, change the name
    // here and leave SCENE_SPLASH alone.
    static inline const SceneClass FIRST_SCENE = SceneClass::named("Splash", PACKAGE);
    static inline const SceneClass SCENE_SPLASH = SceneClass::named("Splash", PACKAGE);
    static inline const SceneClass SCENE_LANG_GATE = SceneClass::named("LangGate", PACKAGE);
    static inline const SceneClass SCENE_HOME = SceneClass::named("Home", PACKAGE);
    static inline const SceneClass SCENE_CURSIVE_MENU = SceneClass::named("CursiveMenu", PACKAGE);
    static inline const SceneClass SCENE_CURSIVE = SceneClass::named("Cursive", PACKAGE);
    static inline const SceneClass SCENE_CLOZE = SceneClass::named("Cloze", PACKAGE);
    static inline const SceneClass SCENE_COMBO = SceneClass::named("Combo", PACKAGE);
    static inline const SceneClass SCENE_BADGE_ATTAIN = SceneClass::named("BadgeAttain", PACKAGE);
    static inline const SceneClass SCENE_SETTINGS = SceneClass::named("Settings", PACKAGE);
    static inline const SceneClass SCENE_INFO = SceneClass::named("Info", PACKAGE);
    static inline const SceneClass SCENE_ANIM = SceneClass::named("Anim", PACKAGE);
    static inline const SceneClass SCENE_DEBUG = SceneClass::named("Debug", PACKAGE);
};
