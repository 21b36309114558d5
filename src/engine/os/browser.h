#pragma once

#include <string>

namespace engine {

/// Hands an http or https address to the user's browser. Any other is refused and logged: the
/// desktop would open a file or start a program for it.
void OpenInBrowser(const std::string& url);

}  // namespace engine
