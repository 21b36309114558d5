#pragma once

#include <string>

#include "engine/os/process.h"

namespace test {

/// Starts `program` with `folder` read-only to it: a read-only bind mount in a mount namespace of
/// the program's own, which nothing else on the machine sees and which ends with the program.
/// Root writes through any mode, but not onto a read-only mount. The program runs in place of the
/// tools that set this up, so its id, output and exit code are its own.
engine::Process StartWithReadOnlyFolder(const std::string& folder, const std::string& program,
                                        engine::ProcessOptions options);

}  // namespace test
