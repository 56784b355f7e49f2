#pragma once
#include <string>

// The scene registry, by class name for now; the navigator builds a scene from its class.
class Scenes {
public:
    Scenes() = delete;

    static inline const std::string SCENE_SETUP = "Setup";
    static inline const std::string FIRST_SCENE = "Splash";
    static inline const std::string SCENE_SPLASH = "Splash";
    static inline const std::string SCENE_LANG_GATE = "LangGate";
    static inline const std::string SCENE_HOME = "Home";
    static inline const std::string SCENE_CURSIVE_MENU = "CursiveMenu";
    static inline const std::string SCENE_CURSIVE = "Cursive";
    static inline const std::string SCENE_CLOZE = "Cloze";
    static inline const std::string SCENE_COMBO = "Combo";
    static inline const std::string SCENE_BADGE_ATTAIN = "BadgeAttain";
    static inline const std::string SCENE_SETTINGS = "Settings";
    static inline const std::string SCENE_INFO = "Info";
    static inline const std::string SCENE_ANIM = "Anim";
    static inline const std::string SCENE_DEBUG = "Debug";
};
