/*
 * Wraps Bullet's raycast vehicle so that a Rigidbody can be driven on wheels simulated as rays
 * instead of as separate bodies. Create checks the wheel setups, builds the vehicle on the body's
 * Bullet rigid body and registers it with the physics world. The setters then write per-wheel
 * inputs straight into Bullet, and Wheel reads the resulting state back. All of them share one
 * entry object holding world, body, raycaster and vehicle. Until Create succeeds, setters do
 * nothing and reads return defaults.
 */
#include "engine/physics/raycast_vehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
constexpr const char* LOG = "physics";

// Zero rest length passes, while radius and stiffness must be above zero. The isfinite tests are
// needed because positive infinity would pass the comparisons alone.
bool Usable(const VehicleWheelSetup& w) {
    auto finite = [](Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    return finite(w.connectionPoint) && std::isfinite(w.restLength) && w.restLength >= 0 && std::isfinite(w.radius) &&
           w.radius > 0 && std::isfinite(w.suspensionStiffness) && w.suspensionStiffness > 0;
}

}  // namespace

RaycastVehicle::RaycastVehicle() : entry_(new PhysicsVehicleEntry) {}

RaycastVehicle::~RaycastVehicle() {
    // Runs before the delete because the world is handed the entry and must still find it alive.
    Destroy();
    delete entry_;
}

bool RaycastVehicle::valid() const { return entry_->vehicle != nullptr; }

int RaycastVehicle::wheelCount() const { return valid() ? entry_->vehicle->getNumWheels() : 0; }

void RaycastVehicle::Destroy() {
    if (entry_->world) entry_->world->RemoveVehicle(*entry_);
}

bool RaycastVehicle::Create(Rigidbody& body, const std::vector<VehicleWheelSetup>& wheels) {
    // Comes before the checks, so a Create that fails has still removed the previous vehicle.
    Destroy();
    if (!body.entry_) {
        Log::ErrorFormat(LOG, "{0}: a vehicle needs a Rigidbody in a running scene", body.name());
        return false;
    }
    PhysicsWorld& world = *body.entry_->world;
    world.Sync();
    PhysicsBodyEntry& bodyEntry = *body.entry_;
    if (!bodyEntry.rigid) return false;
    // Holds pointers into the caller's vector, valid only during this call. Rejected setups leave
    // no gap: if the second of four is dropped, the third becomes wheel 1 for the setters and
    // Wheel.
    std::vector<const VehicleWheelSetup*> usable;
    for (const VehicleWheelSetup& w : wheels) {
        if (Usable(w)) usable.push_back(&w);
        else Log::ErrorFormat(LOG, "{0}: a wheel has a radius, rest length or stiffness that is not positive and finite; it is left out",
                              body.name());
    }
    if (usable.empty()) {
        Log::ErrorFormat(LOG, "{0}: the vehicle has no usable wheel; it cannot drive", body.name());
        return false;
    }
    // No early return follows, so the entry is filled only once the body and at least one wheel
    // have passed.
    entry_->world = &world;
    entry_->body = &bodyEntry;
    // Built before the vehicle, which keeps only a raw pointer to it; the entry owns both.
    entry_->raycaster = std::make_unique<WheelRaycaster>(world.bullet(), *bodyEntry.rigid);
    entry_->vehicle = std::make_unique<btRaycastVehicle>(entry_->tuning, bodyEntry.rigid.get(), entry_->raycaster.get());
    // x right, y up, z forward, as the engine's space.
    entry_->vehicle->setCoordinateSystem(0, 1, 2);
    // Engine force does not wake a sleeping Bullet body, so a parked vehicle that fell asleep
    // would ignore the throttle.
    bodyEntry.rigid->setActivationState(DISABLE_DEACTIVATION);
    // A connection height of 0.2 with the centre of mass at 0.5 becomes -0.3 in the body's frame.
    for (const VehicleWheelSetup* w : usable) {
        // Hard points are given in the object's space; the body's frame sits at its centre of mass.
        const btVector3 point = ToBt(w->connectionPoint - bodyEntry.centerOfMass);
        // The ray points down. Up (0, 1, 0) crossed with the axle (-1, 0, 0) gives (0, 0, 1), so
        // the negative x axle keeps forward on positive z. The returned reference may dangle after
        // the next addWheel, so it is used only within this pass.
        btWheelInfo& info = entry_->vehicle->addWheel(point, btVector3(0, -1, 0), btVector3(-1, 0, 0), w->restLength,
                                                      w->radius, entry_->tuning, w->isFront);
        info.m_suspensionStiffness = w->suspensionStiffness;
        info.m_wheelsDampingCompression = w->dampingCompression;
        info.m_wheelsDampingRelaxation = w->dampingRelaxation;
        info.m_frictionSlip = w->frictionSlip;
        info.m_rollInfluence = w->rollInfluence;
        // Bullet takes this one length in centimetres: 0.3 becomes 30.
        info.m_maxSuspensionTravelCm = w->maxSuspensionTravel * 100.0f;
        info.m_maxSuspensionForce = w->maxSuspensionForce;
    }
    world.AddVehicle(*entry_);
    return true;
}

// A value that is not finite counts as none, so a broken input cannot reach the simulation.
namespace {
float FiniteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

void RaycastVehicle::SetEngineForce(int wheel, float newtons) {
    if (valid() && wheel >= 0 && wheel < wheelCount()) entry_->vehicle->applyEngineForce(FiniteOrZero(newtons), wheel);
}

void RaycastVehicle::SetBrake(int wheel, float impulse) {
    // Negative brake values become zero, so -5 releases the brake.
    if (valid() && wheel >= 0 && wheel < wheelCount()) entry_->vehicle->setBrake(std::max(0.0f, FiniteOrZero(impulse)), wheel);
}

void RaycastVehicle::SetSteering(int wheel, float radians) {
    if (valid() && wheel >= 0 && wheel < wheelCount()) entry_->vehicle->setSteeringValue(FiniteOrZero(radians), wheel);
}

void RaycastVehicle::SetSuspension(int wheel, float restLength, float stiffness, float dampingCompression,
                                   float dampingRelaxation) {
    if (!valid() || wheel < 0 || wheel >= wheelCount()) return;
    // A bad rest length or stiffness rejects the whole call, whereas a non-finite damping value
    // below just keeps that wheel's current damping.
    if (!std::isfinite(restLength) || restLength < 0 || !std::isfinite(stiffness) || stiffness <= 0) return;
    btWheelInfo& info = entry_->vehicle->getWheelInfo(wheel);
    info.m_suspensionRestLength1 = restLength;
    info.m_suspensionStiffness = stiffness;
    if (std::isfinite(dampingCompression)) info.m_wheelsDampingCompression = dampingCompression;
    if (std::isfinite(dampingRelaxation)) info.m_wheelsDampingRelaxation = dampingRelaxation;
}

void RaycastVehicle::SetFrictionSlip(int wheel, float frictionSlip) {
    if (valid() && wheel >= 0 && wheel < wheelCount() && std::isfinite(frictionSlip))
        entry_->vehicle->getWheelInfo(wheel).m_frictionSlip = frictionSlip;
}

VehicleWheelState RaycastVehicle::Wheel(int wheel) const {
    VehicleWheelState s;
    if (!valid() || wheel < 0 || wheel >= wheelCount()) return s;
    const btWheelInfo& info = entry_->vehicle->getWheelInfo(wheel);
    s.inContact = info.m_raycastInfo.m_isInContact;
    s.contactPoint = FromBt(info.m_raycastInfo.m_contactPointWS);
    s.contactNormal = FromBt(info.m_raycastInfo.m_contactNormalWS);
    s.suspensionLength = info.m_raycastInfo.m_suspensionLength;
    s.rotation = info.m_rotation;
    s.steering = info.m_steering;
    // Bullet reports 1 at full grip and lower values as the tyre slides.
    s.skid = info.m_skidInfo;
    s.suspensionForce = info.m_wheelsSuspensionForce;
    // The centre lies along the ray from the hard point by the current suspension length: from
    // height 1.0 straight down by 0.3 gives 0.7.
    const btVector3 centre = info.m_raycastInfo.m_hardPointWS +
                             info.m_raycastInfo.m_wheelDirectionWS * info.m_raycastInfo.m_suspensionLength;
    s.centre = FromBt(centre);
    return s;
}


}  // namespace engine
