#pragma once

namespace Thistlewake {

/// From now on, quitting the program in the middle of a game that it hosts saves the world.
void SaveHostedWorldOnExit();

}  // namespace Thistlewake
