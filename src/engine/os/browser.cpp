#include "engine/os/browser.h"

#include "engine/base/log.h"
#include "engine/os/process.h"

namespace engine {
namespace {

constexpr double kHandOverSeconds = 2;

}  // namespace

void OpenInBrowser(const std::string& url) {
    const std::string lower = ToLower(url);
    if (!lower.starts_with("http://") && !lower.starts_with("https://")) {
        return LogWarning("\"{}\" is no web address, and is not opened.", url);
    }
    // setsid returns at once, and leaves the browser to outlive the game.
    ProcessOptions options;
    options.arguments = {"setsid", "--fork", "xdg-open", url};
    Guarded("opening the browser",
            [&] { Process("/usr/bin/env", options).Wait(kHandOverSeconds); });
}

}  // namespace engine
