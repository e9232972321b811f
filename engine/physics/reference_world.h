#pragma once
// ReferenceWorld: a plain Bullet world that mirrors the worlds of a runtime as they stand (the
// same shapes, bodies, masses, vehicles with their wheels and the same wheel raycaster), stepped
// with nothing of the engine around it. It is the yardstick the physics benchmark holds the
// engine's step against; the game never uses it.

#include <cstddef>
#include <memory>

#include "engine/math/vector.h"

namespace engine {

class Runtime;

class ReferenceWorld {
public:
    explicit ReferenceWorld(const Runtime& runtime);
    ReferenceWorld(const ReferenceWorld&) = delete;
    ReferenceWorld& operator=(const ReferenceWorld&) = delete;
    ~ReferenceWorld();

    // Moves the index-th kinematic body (in the order they entered the engine world).
    void SetKinematicPosition(size_t index, Vector3 position);
    // One stepSimulation(dt, 0); the vehicles keep the engine forces, brakes and steering they
    // had when mirrored.
    void Step(float dt);
    size_t bodyCount() const;
    size_t vehicleCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
