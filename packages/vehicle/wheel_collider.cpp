#include "packages/vehicle/wheel_collider.h"

#include <bit>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"

namespace vehicle {

float WholeTurnsOff(float degrees) {
    // Below 2^24 the number of whole turns is below 2^16: the double quotient truncates to it
    // exactly (a float that is not a whole number of turns lies at least one part in 2^24 away
    // from one, far beyond the quotient's rounding), and the difference, which fmod guarantees
    // a float can hold, is exact in double.
    if (!(std::fabs(degrees) < 16777216.0f)) return std::fmod(degrees, 360.0f);
    const double turns = static_cast<double>(static_cast<int32_t>(degrees / 360.0));
    const double rest = degrees - turns * 360.0;
    return rest == 0.0 ? std::copysign(0.0f, degrees) : static_cast<float>(rest);
}

WheelCollider::~WheelCollider() = default;

bool WheelCollider::Valid() const {
    return std::isfinite(radius) && radius > 0 && std::isfinite(mass) && mass > 0 && std::isfinite(suspensionDistance) &&
           suspensionDistance >= 0 && std::isfinite(suspensionStiffness) && suspensionStiffness > 0 && std::isfinite(camber);
}

namespace {

// Bit for bit the same (so -0 and NaN are told apart), compared part by part in registers.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameBits(engine::Vector3 a, engine::Vector3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }
bool SameBits(engine::Quaternion a, engine::Quaternion b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

}  // namespace

void WheelCollider::HalfTurn::Follow(float degrees) {
    const uint32_t now = std::bit_cast<uint32_t>(degrees);
    if (known && now == bits) return;
    constexpr float HALF_RADIANS_PER_DEGREE = 3.14159265358979323846f / 360.0f;
    const float half = degrees * HALF_RADIANS_PER_DEGREE;
    s = std::sin(half);
    c = std::cos(half);
    bits = now;
    known = true;
}

void WheelCollider::PlaceModel() const {
    engine::SceneObject* model = wheelModel.Get();
    if (!model) return;
    engine::Transform& t = model->transform();
    if (&t == &transform()) return;  // a model on the wheel's own object cannot hang below it
    // Camber tilts the top inwards for negative angles: towards -x on the right, +x on the left.
    const bool right = transform().localPosition().x > 0;
    const float tilt = right ? -camber : camber;
    // The turn is steer (about Y) * tilt (about Z) * spin (about X). Each factor is a turn about
    // one axis, so the products are written out with the zero terms left away.
    steer_.Follow(steerAngle);
    tilt_.Follow(tilt);
    spin_.Follow(spinDegrees);
    const engine::Quaternion a{steer_.s * tilt_.s, steer_.s * tilt_.c, steer_.c * tilt_.s, steer_.c * tilt_.c};
    const float ps = spin_.s, pc = spin_.c;
    const engine::Quaternion rotation{a.w * ps + a.x * pc, a.y * pc + a.z * ps, a.z * pc - a.y * ps, a.w * pc - a.x * ps};
    // Written only when they differ (bit for bit), so a wheel that stands still leaves its
    // model's placement, and everything worked out from it, as it is.
    const engine::Vector3 position{0, -suspensionLength, 0};
    if (!SameBits(t.localPosition(), position)) t.SetLocalPosition(position);
    if (!SameBits(t.localRotation(), rotation)) t.SetLocalRotation(rotation);
}

void WheelCollider::LateUpdate() {
    if (driven) return;
    engine::SceneObject* model = wheelModel.Get();
    if (!model || &model->transform() == &transform() || !std::isfinite(camber)) return;
    const bool right = transform().localPosition().x > 0;
    model->transform().SetLocalRotation(engine::Quaternion::AngleAxis(right ? -camber : camber, engine::Vector3::Forward()));
}

ENGINE_COMPONENT(vehicle::WheelCollider);

}  // namespace vehicle
