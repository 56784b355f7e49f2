/*
 * Carries one notice about a scene change: its type, the UID of the scene concerned and two
 * modality flags, all set at construction; the fields are const, so no listener can change what
 * the next one reads.
 */
#pragma once
#include "platform/display/Event.hpp"

#include <string>

// A scene's arrival or exit, as the navigator reports it.
class NaviEvent : public display::Event {
public:
    static inline const std::string SCENE_WILL_ARRIVE = "navi-scene-will-arrive";
    static inline const std::string SCENE_DID_ARRIVE = "navi-scene-did-arrive";
    static inline const std::string SCENE_WILL_EXIT = "navi-scene-will-exit";
    static inline const std::string SCENE_DID_EXIT = "navi-scene-did-exit";

    NaviEvent(std::string type, std::string sceneUID, bool fromModal, bool toModal)
        : Event(std::move(type), false), sceneUID(std::move(sceneUID)), fromModal(fromModal),
          toModal(toModal) {}

    const std::string sceneUID;
    const bool fromModal;
    const bool toModal;
};
