#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class TrailRenderer;
}

// Small behaviours for dressing a scene. Each device runs its own; nothing is saved or sent.
namespace Thistlewake {

/// A name tag that faces the camera.
class Name : public engine::Component {
public:
    std::string characterName;

    void Describe(engine::Fields& fields) override { fields("characterName", characterName); }

private:
    void OnBegin() override;
    void OnFrame() override;

    engine::Ref<engine::SceneObject> cameraTransform;
};

/// Spins its object by the same angles in every frame, however long the frame.
class Rotation : public engine::Component {
public:
    float xForceDirection = 0, yForceDirection = 0, zForceDirection = 0;  ///< Degrees.
    float speedMultiplier = 1;
    bool worldPivote = false;  ///< About the world's axes, not the object's own.

    void Describe(engine::Fields& fields) override;

private:
    void OnFrame() override;
};

/// Rises while I is held, and sinks while K is.
class Fly : public engine::Component {
public:
    float speed = 8;

    void Describe(engine::Fields& fields) override { fields("speed", speed); }

private:
    void OnFrame() override;
};

/// Runs a trail's texture along it.
class humanMissileTail : public engine::Component {
public:
    engine::Ref<engine::TrailRenderer> tail;
    float scrollSpeed = 0.5f;

    void Describe(engine::Fields& fields) override;

private:
    void OnFrame() override;
};

class ObjectDestroyer : public engine::Component {
public:
    float destroyDelay = 5;  ///< Seconds.

    void Describe(engine::Fields& fields) override { fields("destroyDelay", destroyDelay); }

private:
    void OnBegin() override { Object().DestroyAfter(destroyDelay); }
    void OnFrame() override;

    float timer = 0;
};

/// Lets a button put an object, found by its name, in a set place.
class MoveMapObjectToPosition : public engine::Component {
public:
    std::string mapObjectName;
    engine::Vec3 targetPosition;

    void Describe(engine::Fields& fields) override;

    void MoveToTargetPosition();
};

/// Lets shadows fall on the sprite beside it.
class SpriteShadow : public engine::Component {
private:
    void OnBegin() override;
};

/// Marks an object as a sample of a material.
class material : public engine::Component {};

}  // namespace Thistlewake
