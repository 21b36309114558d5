#pragma once

#include <string_view>

#include "engine/assets/asset.h"

namespace engine {
class ObjectTemplate;
}  // namespace engine

namespace Thistlewake {

/// The templates that the game makes copies of by itself. There is one.
class AssetData : public engine::Asset {
public:
    const engine::ObjectTemplate* ui_canvas = nullptr;
    const engine::ObjectTemplate* ui_canvas_mobile = nullptr;
    const engine::ObjectTemplate* audio_manager = nullptr;
    const engine::ObjectTemplate* action_selector = nullptr;
    const engine::ObjectTemplate* action_progress = nullptr;

    const engine::ObjectTemplate* item_take_fx = nullptr;
    const engine::ObjectTemplate* item_select_fx = nullptr;
    const engine::ObjectTemplate* item_drag_fx = nullptr;
    const engine::ObjectTemplate* item_merge_fx = nullptr;

    void Describe(engine::Fields& fields) override;

    static void Load(std::string_view folder);
    /// None, with an error logged once, when the game has no such asset.
    static const AssetData* Get();
};

}  // namespace Thistlewake
