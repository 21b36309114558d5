/*
 * Opens the craft panel for the local player who uses a station, and finds the nearest station
 * whose own range covers a point. Stations enter a live list in `OnCreate`, and the search reads
 * that list.
 */
#include "world/building/craft_station.h"

#include "core/data/group_data.h"
#include "player/player_character.h"
#include "ui/crafting/craft_panel.h"
#include "world/building/buildable.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

constexpr float kFarthestStation = 99;

}  // namespace

REGISTER_TYPE(CraftStation);

void CraftStation::Describe(engine::Fields& fields) {
    fields("craft_groups", craft_groups);
    fields("range", range);
}

void CraftStation::OnCreate() {
    engine::Live<CraftStation>().Add(*this);
    // May be null: a station without a `Buildable` is never treated as a preview.
    buildable = Find<Buildable>();
    Require<Selectable>().onUse.Subscribe(*this, &CraftStation::OnUse);
}

void CraftStation::OnUse(PlayerCharacter& character) {
    CraftPanel* panel = CraftPanel::Get();
    if (character.IsSelf() && panel && !panel->IsVisible()) panel->Show();
}

CraftStation* CraftStation::GetNearestInRange(engine::Vec3 pos) {
    return GetAll().Nearest(pos, kFarthestStation, [&](const CraftStation& station) {
        const bool is_preview = station.buildable && station.buildable->IsBuilding();
        // Each station's own `range` applies, so a near one with a short reach can lose to a
        // farther one. `kFarthestStation` caps the search whatever the range.
        return !is_preview && Distance(station.Position(), pos) < station.range;
    });
}

const engine::LiveList<CraftStation>& CraftStation::GetAll() {
    return engine::Live<CraftStation>();
}

}  // namespace Thistlewake
