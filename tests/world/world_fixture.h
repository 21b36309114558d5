#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/data/item_data.h"
#include "engine/scene/scene.h"
#include "support/player.h"
#include "world/objects/item.h"

namespace test {

/// A host, and a guest on a bad link, who start out of the way at the back of the stage.
class WorldTest : public testing::Test {
protected:
    void Start(std::string_view children = "{}") {
        host.emplace(game, game.Host(game.Stage(children)));
        guest.emplace(game, game.Join("bram"));
        host->PlaceAt({-2, 0, -8});
        guest->PlaceAt({2, 0, -8});
        host->device.Use();
    }

    void Reload() {
        game.SaveAndReload();
        game.Run(2);
    }

    /// Runs the checks with each device in use, and leaves the host's in use.
    template <class Check>
    void OnBoth(Check check) {
        for (Device* device : {&guest->device, &host->device}) {
            SCOPED_TRACE(device->name);
            device->Use();
            check();
        }
    }

    /// The component of the object of that name, on the device in use; none once it is gone.
    template <class T>
    static T* Named(std::string_view name) {
        const engine::SceneObject* object = engine::Scene::Current().FindObject(name);
        return object ? object->Find<T>() : nullptr;
    }

    /// How many lie on the ground, on the device in use.
    static int Lying(std::string_view item_id) {
        int count = 0;
        for (const auto* item : Thistlewake::Item::GetAllOf(Thistlewake::ItemData::Get(item_id))) {
            count += item->quantity;
        }
        return count;
    }

    Game game{kBadLink};
    std::optional<Player> host, guest;
};

}  // namespace test
