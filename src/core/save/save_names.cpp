#include "core/save/save_names.h"

#include "core/save/save_data.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

namespace Thistlewake {
namespace {

/// A file that cannot be read is in no danger: saving keeps it aside. One that another program has
/// open is that program's to write. A folder that cannot be written fails every name alike, and
/// the save then says why.
bool WouldLoseAWorld(const SaveData& world, const std::string& name) {
    if (const auto hold = SaveData::HoldForWriting(name); !hold) return hold.elsewhere;
    const std::shared_ptr<SaveData> stored = SaveData::ReadFromFile(name);
    return stored &&
           (stored->world_seed != world.world_seed || stored->play_time > world.play_time);
}

}  // namespace

std::string NameThatSparesOtherWorlds(const SaveData& world, const std::string& wanted) {
    std::string name = wanted;
    for (int number = 2; WouldLoseAWorld(world, name); ++number) {
        name = engine::Format("{}-{}", wanted, number);
    }
    if (name != wanted) engine::LogWarning("{} is another world. This one is {}", wanted, name);
    return name;
}

}  // namespace Thistlewake
