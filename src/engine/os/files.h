#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Files and folders. Nothing here touches a runtime, so any thread may call it.
namespace engine {

/// A file operation failed. The text names the path and the system's reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    FileError(const std::string& text, std::error_code reason)
        : std::runtime_error(text), reason(reason) {}

    /// The system's own words for it ("No space left on device"), else the whole text.
    std::string Reason() const { return reason ? reason.message() : what(); }

private:
    std::error_code reason;
};

/// Makes a file that other users of this machine can open private to its owner, with a warning in
/// the log, and does nothing to one that is already private or does not exist. Only a file with no
/// other name is changed: through a link, whoever can place one beside it could have any file of
/// the machine opened up or closed down. A linked file keeps its mode, with a warning when others
/// can open it.
void KeepPrivate(const std::string& path);

/// Throws "Cannot <action> <path>: <the system's words for error>".
[[noreturn]] void FailOnFile(std::string_view action, const std::string& path, int error = errno);

/// True for a name that stays inside the folder it is joined to: not empty or blank, not "." or
/// "..", and free of "/" and NUL.
bool IsPlainFileName(std::string_view name);
std::string JoinPath(std::string_view folder, std::string_view name);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
/// Throws FileError when this process cannot make files in `folder` (a read-only mount, say).
void CheckWritableFolder(const std::string& folder);

/// None when there is no such file. Throws FileError when there is one that cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path);
std::optional<std::string> ReadTextFile(const std::string& path);

/// Who may read a file that is written here. A private one is its owner's alone from the moment it
/// is made, whatever the umask or the state of a temporary file that a killed writer left behind.
enum class FileAccess { Usual, Private };

/// Writes a temporary file, syncs it and renames it over `path`, so that a crash or a full disk
/// leaves either the old contents or the new. Makes the folder if need be. Throws FileError.
void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes);
void ReplaceFile(const std::string& path, std::string_view text);

/// Replaces a file by what `edit` makes of it, while no other thread or process can replace it.
/// `edit` must not write files itself. Throws FileError.
void UpdateTextFile(const std::string& path,
                    const std::function<std::string(const std::optional<std::string>&)>& edit,
                    FileAccess access = FileAccess::Usual);

/// Renames a file that cannot be used to "<path>.damaged" (or ".damaged-2" and so on; never over
/// an earlier one) and returns the new path. Throws FileError.
std::string KeepAside(const std::string& path);

/// False when nothing was removed.
bool RemoveFile(const std::string& path);

/// The names of the files directly in `folder`, sorted. Empty when there is no such folder.
std::vector<std::string> ListFiles(const std::string& folder);

/// Makes the folder and its parents. Throws FileError.
void CreateFolder(const std::string& path);

}  // namespace engine
