#include "engine/os/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <system_error>
#include <thread>

namespace engine {
namespace {

constexpr double kSecondsToStop = 5;
constexpr auto kPollInterval = std::chrono::milliseconds(2);
constexpr int kSignalExitBase = 128;

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> entries = overrides;
    for (char** inherited = environ; *inherited; ++inherited) {
        const std::string_view entry = *inherited;
        const std::string_view prefix = entry.substr(0, entry.find('=') + 1);
        const auto replaces = [&](const std::string& other) { return other.starts_with(prefix); };
        if (std::ranges::none_of(overrides, replaces)) entries.emplace_back(entry);
    }
    return entries;
}

std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

/// Gives the child default signal handling, the two output streams and no other open file: a
/// listening socket that it inherited would keep our port taken after we are gone.
int Spawn(const std::string& program, const ProcessOptions& options, const Descriptor& output,
          const Descriptor& errors) {
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environment = EnvironmentWith(options.environment);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, output.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, errors.Get(), STDERR_FILENO);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t id = 0;
    const int error =
        posix_spawn(&id, program.c_str(), &files, &attributes, NullTerminated(arguments).data(),
                    NullTerminated(environment).data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (error) throw std::system_error(error, std::generic_category(), "Cannot start " + program);
    return id;
}

}  // namespace

Process::Process(const std::string& program, const ProcessOptions& options) {
    if (options.capture_output) {
        id = Spawn(program, options, output.Open(), errors.Open());
    } else {
        const Descriptor nowhere(open("/dev/null", O_WRONLY | O_CLOEXEC));
        id = Spawn(program, options, nowhere, nowhere);
    }
}

Process::~Process() {
    Terminate();
    if (Wait(kSecondsToStop)) return;
    Kill();
    Wait(kSecondsToStop);
}

void Process::Terminate() {
    Signal(SIGTERM);
}

void Process::Kill() {
    Signal(SIGKILL);
}

void Process::Signal(int number) {
    // Once the child has been collected, its id may be someone else's.
    if (!HasExited()) kill(id, number);
}

std::optional<int> Process::ExitCode() {
    int status = 0;
    if (!exit_code && waitpid(id, &status, WNOHANG) != 0) {
        exit_code = WIFSIGNALED(status) ? kSignalExitBase + WTERMSIG(status) : WEXITSTATUS(status);
    }
    return exit_code;
}

bool Process::Wait(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!HasExited()) {
        if (Clock::now() >= deadline) return false;
        output.Drain();
        errors.Drain();
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

Descriptor Process::Stream::Open() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
    pipe = Descriptor(ends[0]);
    fcntl(pipe.Get(), F_SETFL, O_NONBLOCK);
    return Descriptor(ends[1]);
}

void Process::Stream::Drain() {
    if (!pipe) return;
    char chunk[1 << 16];  // all that a pipe holds
    ssize_t count = 0;
    // The second read finds the end of a stream whose last bytes the first one took.
    for (int reads = 0; reads < 2; ++reads) {
        count = read(pipe.Get(), chunk, sizeof chunk);
        if (count <= 0) break;
        unread.append(chunk, count);
    }
    if (count != 0) return;
    pipe = Descriptor();
    if (!unread.empty() && !unread.ends_with('\n')) unread += '\n';
}

std::vector<std::string> Process::Stream::TakeLines() {
    Drain();
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = unread.find('\n', start)) != unread.npos; start = end + 1) {
        lines.push_back(unread.substr(start, end - start));
    }
    unread.erase(0, start);
    return lines;
}

}  // namespace engine
