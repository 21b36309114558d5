#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/graphics/bitmap.h"
#include "engine/os/process.h"
#include "support/device.h"

namespace test {

/// Whether two pictures of one size agree in that area, but for rounding.
bool LookAlike(const engine::Bitmap& a, const engine::Bitmap& b, engine::Rect area);

/// An X server of its own (Xvfb) for the real game, with a real pointer and keyboard (xdotool).
/// The game's window fills it. Points are pixels from the bottom left, as everywhere.
/// Whatever goes wrong throws.
class VirtualDisplay {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    VirtualDisplay();

    /// Starts `thistlewake` without sound, on a data folder of its own.
    std::unique_ptr<engine::Process> StartGame(std::vector<std::string> arguments) const;
    /// What the game has as $XDG_DATA_HOME.
    std::string DataHome() const { return folder / "data"; }

    void Click(engine::Vec2 at) const;
    void Type(std::string_view text) const;
    /// By its X name: "Return", "BackSpace", "w".
    void Press(std::string_view key) const;
    /// Any other xdotool command: `Run({"keydown", "w"})`.
    void Run(std::vector<std::string> arguments) const;

    engine::Bitmap Capture() const;
    /// Looks at the screen until `done` likes it; false when `seconds` were not enough.
    bool WatchUntil(engine::FunctionRef<bool(const engine::Bitmap&)> done,
                    double seconds = 90) const;

private:
    TempFolder folder;
    engine::Process server;
    std::string display_variable;
};

}  // namespace test
