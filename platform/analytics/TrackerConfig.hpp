#pragma once
#include "platform/analytics/CollectAddress.hpp"

#include <cstddef>
#include <string>

namespace analytics {

// How the client sends its hits. The defaults suit the app; the bridge only forces POST.
struct TrackerConfig {
    // A hit whose encoded fields fit in MAX_GET_LENGTH goes as a GET with a query string
    // unless this is set; longer ones always go as a POST.
    bool forcePost = false;
    // http or https only; other schemes fail as answers.
    std::string collectUrl = build::COLLECT_URL;
    // Short, so a dead network costs the worker seconds, never the app.
    long connectTimeoutMs = 5000;
    long timeoutMs = 10000;
    // Hits waiting beyond this are dropped: a long offline run must not grow without bound.
    std::size_t maxQueued = 64;

    static constexpr std::size_t MAX_GET_LENGTH = 2000;
};

} // namespace analytics
