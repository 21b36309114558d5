#include "engine/os/process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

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
/// The exit code of a child that could not run its program, as a shell gives it.
constexpr int kCannotRun = 127;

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

/// A descriptor that is already in its place keeps its close-on-exec flag through dup2.
bool Place(int descriptor, int place) {
    if (descriptor == place) return fcntl(place, F_SETFD, 0) == 0;
    return dup2(descriptor, place) >= 0;
}

[[noreturn]] void ReportAndExit(int report, int error) {
    (void)!write(report, &error, sizeof error);
    _exit(kCannotRun);
}

/// The part of the child between fork and exec. It may only make calls that are safe after a
/// fork of a process with threads, so everything that it needs is made before.
[[noreturn]] void BecomeChild(const char* program, char* const* arguments, char* const* environment,
                              const ProcessOptions& options, pid_t parent, int output, int errors,
                              int report) {
    // The parent's handlers first: a signal at the parent's death that met one of them, which
    // may only set a flag, would be lost, and the child would outlive its parent.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) sigaction(number, &plain, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (options.stops_with_starting_thread) {
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) ReportAndExit(report, errno);
        if (getppid() != parent) _exit(kSignalExitBase + SIGTERM);  // it died before we asked
    }

    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing < 0 || !Place(nothing, STDIN_FILENO) || !Place(output, STDOUT_FILENO) ||
        !Place(errors, STDERR_FILENO)) {
        ReportAndExit(report, errno);
    }
    // No other open file: a listening socket that the child inherited would keep our port taken
    // after we are gone. The report closes itself once exec succeeds.
    if (close_range(STDERR_FILENO + 1, ~0u, CLOSE_RANGE_CLOEXEC) != 0) ReportAndExit(report, errno);

    execve(program, arguments, environment);
    ReportAndExit(report, errno);
}

/// Gives the child default signal handling, the two output streams and no other open file.
int Spawn(const std::string& program, const ProcessOptions& options, const Descriptor& output,
          const Descriptor& errors) {
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environment = EnvironmentWith(options.environment);
    const std::vector<char*> argument_list = NullTerminated(arguments);
    const std::vector<char*> environment_list = NullTerminated(environment);

    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
    Descriptor report(ends[0]);
    Descriptor report_end(ends[1]);

    const pid_t parent = getpid();
    const pid_t id = fork();
    if (id < 0) throw std::system_error(errno, std::generic_category(), "Cannot start " + program);
    if (id == 0) {
        BecomeChild(program.c_str(), argument_list.data(), environment_list.data(), options, parent,
                    output.Get(), errors.Get(), report_end.Get());
    }
    report_end = Descriptor();

    // Nothing comes once the program runs; the reason comes when it could not be run.
    int error = 0;
    ssize_t count = 0;
    do {
        count = read(report.Get(), &error, sizeof error);
    } while (count < 0 && errno == EINTR);
    if (count <= 0) return id;
    waitpid(id, nullptr, 0);
    throw std::system_error(error, std::generic_category(), "Cannot start " + program);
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
