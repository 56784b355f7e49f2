#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ads {

// Error codes of the ad network's load failures.
inline constexpr int ERROR_CODE_INTERNAL = 0;
inline constexpr int ERROR_CODE_INVALID_REQUEST = 1;
inline constexpr int ERROR_CODE_NETWORK = 2;
inline constexpr int ERROR_CODE_NO_FILL = 3;

enum class PlayServices { Available, MissingFixable, Missing };

// Unknown until the consent information has been updated in this run.
enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

// Applies to every request made after it is set.
struct RequestConfiguration {
    bool tagForChildDirectedTreatment = false;
    std::string maxAdContentRating; // "G", "PG", "T", "MA" or empty for none
};

struct AdRequest {
    std::vector<std::string> testDeviceIds;
};

struct ConsentRequest {
    bool tagForUnderAgeOfConsent = false;
    bool debugGeographyEea = false;
    std::vector<std::string> testDeviceHashedIds;
};

// Adaptive height at the given width, or a fixed size when a height is given.
struct BannerSize {
    double widthPx = 0;
    std::optional<double> heightPx;
};

} // namespace ads
