/*
 * Wraps a program in unshare and a shell, so that a script can change mounts which the program
 * alone sees. Both the trial and the real start take their flags from Namespaces, so a trial that
 * passes speaks for the real thing.
 */
#include "support/own_mounts.h"

#include <unistd.h>

#include <utility>

namespace test {
namespace {

std::vector<std::string> Namespaces() {
    std::vector<std::string> flags = {"--mount", "--propagation", "private"};
    // Mounting needs root's rights, which another user gets by being mapped to root in a new user
    // namespace.
    if (geteuid() != 0) flags.insert(flags.begin(), "--map-root-user");
    return flags;
}

}  // namespace

bool CanMakeOwnMounts() {
    // Static, so the trial program runs once per process.
    static const bool can = [] {
        engine::ProcessOptions options{.arguments = Namespaces(), .capture_output = true};
        options.arguments.push_back("true");
        engine::Process trial(kUnshare, options);
        return trial.Wait(30) && trial.ExitCode() == 0;
    }();
    return can;
}

engine::ProcessOptions InOwnMounts(const std::string& script, engine::ProcessOptions options) {
    std::vector<std::string> arguments = Namespaces();
    for (const char* part : {"/bin/sh", "-c"}) arguments.emplace_back(part);
    arguments.push_back(script);
    // With -c, sh takes the next argument as $0; this filler lets the caller's arguments start at
    // $1.
    arguments.emplace_back("sh");
    for (std::string& argument : options.arguments) arguments.push_back(std::move(argument));
    options.arguments = std::move(arguments);
    return options;
}

engine::Process StartWithReadOnlyFolder(const std::string& folder, const std::string& program,
                                        engine::ProcessOptions options) {
    // A bind mount takes its flags only from a remount of its own.
    options.arguments.insert(options.arguments.begin(), {folder, program});
    // For folder /data, program /bin/app and argument -v, $1 is /data; after the shift, "$@" is
    // /bin/app -v.
    return engine::Process(
        kUnshare, InOwnMounts("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && "
                              "shift && exec \"$@\"",
                              std::move(options)));
}

}  // namespace test
