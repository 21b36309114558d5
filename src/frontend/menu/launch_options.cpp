/*
 * Turns the program's -name, -join and -port arguments into LaunchOptions, and throws
 * std::invalid_argument with the reason for a name or an address it cannot take.
 */
#include "frontend/menu/launch_options.h"

#include <stdexcept>

#include "engine/base/text.h"
#include "engine/os/command_line.h"
#include "engine/scene/runtime.h"
#include "frontend/network/player_name.h"

namespace Thistlewake {
namespace {

ServerAddress ReadAddress(const std::string& text) {
    // The last colon splits the text, so a:b:80 gives host a:b and port 80. An empty host, a port
    // of 0 or one that does not parse throws.
    const size_t colon = text.rfind(':');
    if (colon != text.npos && colon > 0) {
        const auto port = engine::ParseNumber<std::uint16_t>(text.substr(colon + 1));
        if (port.value_or(0) != 0) return {text.substr(0, colon), *port};
    }
    throw std::invalid_argument(engine::Format("-join= takes HOST:PORT, not \"{}\"", text));
}

}  // namespace

LaunchOptions LaunchOptions::OfThisProgram() {
    const engine::CommandLine command_line(engine::Runtime::Current().options.arguments);
    LaunchOptions options;
    if (const auto name = command_line.Text("name")) {
        options.name = TidyPlayerName(*name);
        // Checked after tidying, so the rule is applied to the name that will be used.
        if (const std::string why = WhyNotAPlayerName(*options.name); !why.empty()) {
            throw std::invalid_argument(engine::Format("-name= takes a player's name. {}", why));
        }
    }
    if (const auto address = command_line.Text("join")) options.join = ReadAddress(*address);
    if (const auto port = command_line.Number("port", 0, UINT16_MAX)) {
        options.port = static_cast<std::uint16_t>(*port);
    }
    return options;
}

}  // namespace Thistlewake
