#pragma once

#include <cstddef>

namespace test {

/// Raises this process's limit of open files to the most that it may have, which a test that opens
/// thousands of connections needs where the usual limit is a thousand, and gives how many of them
/// a test may hold besides `reserve` for everything else.
size_t OpenFilesToSpare(size_t reserve);

}  // namespace test
