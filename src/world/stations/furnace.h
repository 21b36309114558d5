#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class Animator;
class AudioClip;
}  // namespace engine

namespace Thistlewake {

class ActionProgress;
class ItemData;
class UniqueID;

/// Turns a batch of items into another kind over game hours. Every peer runs its own, and the
/// server's drops the output.
class Furnace : public engine::Component {
public:
    engine::Ref<engine::SceneObject> spawn_point;
    int quantity_max = 1;  ///< Units of output in one batch.
    engine::Ref<engine::SceneObject> active_fx;
    const engine::AudioClip* put_audio = nullptr;
    const engine::AudioClip* finish_audio = nullptr;
    const engine::ObjectTemplate* progress_template = nullptr;

    void Describe(engine::Fields& fields) override;

    /// Starts a batch of `create`, or adds to one and restarts it. Gives the units added.
    int PutItem(const ItemData* item, const ItemData* create, float duration, int quantity);
    void FinishItem();

    bool HasItem() const { return current_item != nullptr; }
    /// It is idle, or busy with that same output.
    bool CanMake(const ItemData* create) const;
    int CountItemSpace() const { return quantity_max - current_quantity; }

    const std::string& GetUID() const;
    bool HasUID() const { return !GetUID().empty(); }
    std::string GetItemUID() const { return GetKey("item"); }
    std::string GetTimerUID() const { return GetKey("timer"); }
    std::string GetDurationUID() const { return GetKey("duration"); }
    std::string GetQuantityUID() const { return GetKey("quantity"); }

    static Furnace* GetNearestInRange(engine::Vec3 pos, float range = 999) {
        return GetAll().Nearest(pos, range);
    }
    static const engine::LiveList<Furnace>& GetAll() { return engine::Live<Furnace>(); }

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;

    void ShowBatch();
    std::string GetKey(const std::string& tag) const;

    engine::Ref<UniqueID> unique_id;
    engine::Ref<engine::Animator> animator;
    engine::Ref<ActionProgress> progress;
    const ItemData* prev_item = nullptr;     ///< What was put in last.
    const ItemData* current_item = nullptr;  ///< What will come out.
    int current_quantity = 0;
    float timer = 0;
    float duration = 0;
};

}  // namespace Thistlewake
