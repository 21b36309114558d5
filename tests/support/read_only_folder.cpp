#include "support/read_only_folder.h"

#include <utility>

namespace test {

engine::Process StartWithReadOnlyFolder(const std::string& folder, const std::string& program,
                                        engine::ProcessOptions options) {
    // A bind mount takes its flags only from a remount of its own.
    constexpr char kScript[] =
        "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && exec \"$@\"";
    std::vector<std::string> arguments = {
        "--mount", "--propagation", "private", "/bin/sh", "-c", kScript, "sh", folder, program};
    for (std::string& argument : options.arguments) arguments.push_back(std::move(argument));
    options.arguments = std::move(arguments);
    return engine::Process("/usr/bin/unshare", options);
}

}  // namespace test
