/*
 * Builds a complete layout record from defaults, so a test names only the fields it cares about.
 */
#include "tests/support/LayoutRecord.hpp"

namespace testsupport {

nlohmann::json layoutRecord(const nlohmann::json& fields) {
    nlohmann::json r = {{"x", 0},
                        {"y", 0},
                        {"regPercX", 0.5},
                        {"regPercY", 0.5},
                        {"hug", ""},
                        {"z", 0},
                        {"width", 10},
                        {"height", 10},
                        {"placeholder", false},
                        {"url", ""},
                        {"grid9", ""},
                        {"grid9W", ""},
                        {"grid9H", ""},
                        {"txt", ""},
                        {"html", ""},
                        {"md", ""},
                        {"txtprops", ""},
                        {"ds", ""},
                        {"clone", ""},
                        {"tilt", "0"},
                        {"proxy", ""},
                        {"doc", "test.psd"},
                        {"tas", nlohmann::json::array({"test"})}};
    // The update is shallow: a given "tas" list replaces the default one instead of adding to it,
    // and a key not listed above is added. `fields` must be a JSON object, or the library throws.
    r.update(fields);
    return r;
}

} // namespace testsupport
