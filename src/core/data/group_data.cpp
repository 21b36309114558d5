/*
 * Reads a group's id, title and icon, and uses the asset's name where the id is empty.
 */
#include "core/data/group_data.h"

#include "engine/graphics/sprite.h"

namespace Thistlewake {

REGISTER_TYPE(GroupData);

void GroupData::Describe(engine::Fields& fields) {
    fields("group_id", group_id);
    fields("title", title);
    fields("icon", icon);
}

void GroupData::OnLoaded() {
    if (group_id.empty()) group_id = Name();
}

}  // namespace Thistlewake
