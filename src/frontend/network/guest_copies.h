#pragma once

#include <string>
#include <string_view>

namespace Thistlewake {

class SaveData;

/// The copies of its world that a dedicated server makes when its guests ask it to save. Each
/// player has one, under the name that the server knows the player by, and the next replaces it.
/// Their files end in ".guest", which no world's file does: a copy is never listed, opened or
/// written over as a world, whichever server of a shared data folder made it, and whatever name a
/// host gives a world later.
namespace GuestCopies {

inline constexpr char kExtension[] = ".guest";
/// Copies kept in one data folder; a new player's copy takes the place of the oldest.
inline constexpr int kMost = 64;

/// The copy's file: the player's name, with "/", "%" and "." written as %2F, %25 and %2E, so that
/// two names never share a file and the name never reads as an extension.
std::string FileOf(std::string_view player);
/// False, and logged, when the copy could not be written.
bool Write(std::string_view player, SaveData& world);

}  // namespace GuestCopies
}  // namespace Thistlewake
