#pragma once
#include <string>

namespace runtime {
class NamedStore;
}

namespace analytics {

// The client id: a random UUID (version 4) made on the first launch and kept in local storage,
// so every launch reports as the same client.
class ClientId {
public:
    static inline const std::string STORE_NAME = "analytics-1";
    static inline const std::string FIELD = "clientId";

    // The stored id; a missing or malformed one is replaced by a new one, which is stored.
    static std::string load(runtime::NamedStore& store);
    // "xxxxxxxx-xxxx-4xxx-Yxxx-xxxxxxxxxxxx" in lower-case hex, Y one of 8, 9, a, b.
    static std::string makeV4();
    static bool isV4(const std::string& text);
};

} // namespace analytics
