/*
 * Ties the fields of the one AssetData to their names in the data, and leaves loading and lookup
 * to its Catalog. Load has to run before Get can find anything.
 */
#include "core/data/asset_data.h"

#include "core/data/catalog.h"
#include "engine/assets/object_template.h"

namespace Thistlewake {

REGISTER_TYPE(AssetData);

void AssetData::Describe(engine::Fields& fields) {
    fields("ui_canvas", ui_canvas);
    fields("ui_canvas_mobile", ui_canvas_mobile);
    fields("audio_manager", audio_manager);
    fields("action_selector", action_selector);
    fields("action_progress", action_progress);
    fields("item_take_fx", item_take_fx);
    fields("item_select_fx", item_select_fx);
    fields("item_drag_fx", item_drag_fx);
    fields("item_merge_fx", item_merge_fx);
}

void AssetData::Load(std::string_view folder) {
    Catalog<AssetData>::LoadRequired(folder);
}

// Callers must be ready for null, and the templates inside may be null as well.
const AssetData* AssetData::Get() {
    return Catalog<AssetData>::Required();
}

}  // namespace Thistlewake
