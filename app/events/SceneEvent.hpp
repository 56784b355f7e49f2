#pragma once
#include "platform/display/Event.hpp"

#include <string>

// A scene tells the navigator that its display is built.
class SceneEvent : public display::Event {
public:
    static inline const std::string READY = "ready";

    explicit SceneEvent(std::string type) : Event(std::move(type), false) {}
};
