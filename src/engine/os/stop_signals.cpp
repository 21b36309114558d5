/*
 * Turns stop signals into a flag that the program polls; the handler does nothing else, as it may
 * interrupt any code.
 */
#include "engine/os/stop_signals.h"

#include <atomic>
#include <csignal>

namespace engine {
namespace {

// Process-wide, like the signals themselves.
std::atomic<bool> stop_signal_received = false;

void Catch(int number, int flags) {
    struct sigaction action {};
    action.sa_handler = [](int) { stop_signal_received = true; };
    // SA_RESTART resumes many interrupted system calls, which would otherwise fail with EINTR.
    action.sa_flags = flags | SA_RESTART;
    sigaction(number, &action, nullptr);
}

}  // namespace

void CatchStopSignals() {
    Catch(SIGINT, SA_RESETHAND);
    Catch(SIGTERM, 0);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool StopSignalReceived() {
    return stop_signal_received;
}

}  // namespace engine
