#pragma once
#include <nlohmann/json.hpp>

namespace testsupport {

// A layout record as the pack writes it: every field at its plain value (a 10 x 10 image at
// (0, 0) pivoted at its centre, in "test.psd" on the atlas "test"), then `fields` over it.
nlohmann::json layoutRecord(const nlohmann::json& fields = nlohmann::json::object());

} // namespace testsupport
