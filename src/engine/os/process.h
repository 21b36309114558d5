#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/os/descriptor.h"

namespace engine {

struct ProcessOptions {
    /// Passed one by one; no shell reads them.
    std::vector<std::string> arguments;
    /// "NAME=value" entries that add to or replace this process's environment.
    std::vector<std::string> environment;
    /// Whether the child's output can be read, or is thrown away. A child whose captured output
    /// is never read stalls once the pipe is full.
    bool capture_output = false;
    /// Whether the child is asked to stop (SIGTERM) when the thread that starts it ends, however
    /// that ends, even by SIGKILL. The kernel watches that thread, not the whole process, so start
    /// such a child only from a thread that lives as long as the child should.
    bool stops_with_starting_thread = false;
};

/// A child process. It does not outlive this object: the destructor asks it to stop, gives it a
/// few seconds to save what it has, and then kills it.
class Process {
public:
    /// Throws std::system_error when the program cannot be started.
    Process(const std::string& program, const ProcessOptions& options);
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    int Id() const { return id; }

    /// Asks the child to stop (SIGTERM).
    void Terminate();
    /// Ends the child at once (SIGKILL).
    void Kill();

    bool HasExited() { return ExitCode().has_value(); }
    /// None while the child runs; 128 plus the signal's number when a signal ended it.
    std::optional<int> ExitCode();
    /// Waits for the child to exit. False when it still runs after `seconds`.
    bool Wait(double seconds);

    /// The lines that the child has finished since the last call. Neither call waits.
    std::vector<std::string> ReadOutputLines() { return output.TakeLines(); }
    std::vector<std::string> ReadErrorLines() { return errors.TakeLines(); }

private:
    /// Our end of one of the child's output streams.
    struct Stream {
        Descriptor pipe;
        std::string unread;

        /// Returns the child's end.
        Descriptor Open();
        void Drain();
        std::vector<std::string> TakeLines();
    };

    void Signal(int number);

    int id = 0;
    std::optional<int> exit_code;
    Stream output;
    Stream errors;
};

}  // namespace engine
