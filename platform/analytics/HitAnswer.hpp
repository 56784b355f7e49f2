#pragma once
#include <string>

namespace analytics {

// What became of one hit: the HTTP status, or 0 and why it failed.
struct HitAnswer {
    long status = 0;
    std::string error;

    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

} // namespace analytics
