#pragma once
#include <stdexcept>

namespace skeleton {

// Raised for a malformed skeleton file or a request for something it does not hold; the text
// names the file or skeleton and the element.
struct SkeletonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace skeleton
