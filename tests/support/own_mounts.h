#pragma once

#include <string>
#include <vector>

#include "engine/os/process.h"

// Mounts that one program sees alone: a mount namespace of its own, which nothing else on the
// machine sees and which ends with the program. Root writes through any mode, but not onto a
// read-only mount, and a disk of the program's own is one that a test may fill.
namespace test {

/// Whether this user can give a program mounts of its own: root can, and another user can as root
/// of a user namespace of its own, where the system allows those.
bool CanMakeOwnMounts();

/// Options that run `script` for sh in a mount namespace of its own, with `options.arguments` as
/// its "$@". It makes its mounts and then execs the program, which so runs in place of the tools
/// that set this up: its id, output and exit code are its own. Start them with `kUnshare`.
engine::ProcessOptions InOwnMounts(const std::string& script, engine::ProcessOptions options);
inline constexpr char kUnshare[] = "/usr/bin/unshare";

/// Starts `program` with `folder` read-only to it.
engine::Process StartWithReadOnlyFolder(const std::string& folder, const std::string& program,
                                        engine::ProcessOptions options);

}  // namespace test
