#pragma once

#include <cstddef>
#include <functional>

namespace engine {

/// Calls `body` once for each index below `count`, spread over the machine's cores, and returns
/// when all calls have. The first exception ends the work early and is thrown again here.
/// `body` must leave the runtime alone.
void ParallelFor(size_t count, const std::function<void(size_t)>& body);

}  // namespace engine
