#pragma once
#include <cstdint>

namespace runtime {

// What an add-listener call returns, to remove that listener with.
using ListenerId = std::uint64_t;

} // namespace runtime
