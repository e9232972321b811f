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

// Sine and cosine of half an angle given in degrees: the parts of a turn about one axis.
struct HalfTurn {
    float s, c;
};
// Bit for bit the same (so -0 and NaN are told apart), compared part by part in registers.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameBits(engine::Vector3 a, engine::Vector3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }
bool SameBits(engine::Quaternion a, engine::Quaternion b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

HalfTurn Half(float degrees) {
    constexpr float HALF_RADIANS_PER_DEGREE = 3.14159265358979323846f / 360.0f;
    const float half = degrees * HALF_RADIANS_PER_DEGREE;
    return {std::sin(half), std::cos(half)};
}

}  // namespace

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
    const uint32_t steerBits = std::bit_cast<uint32_t>(steerAngle), tiltBits = std::bit_cast<uint32_t>(tilt);
    if (!turnKnown_ || steerBits != steerBits_ || tiltBits != tiltBits_) {
        const HalfTurn steer = Half(steerAngle), camberTilt = Half(tilt);
        steerTilt_ = {steer.s * camberTilt.s, steer.s * camberTilt.c, steer.c * camberTilt.s, steer.c * camberTilt.c};
        steerBits_ = steerBits;
        tiltBits_ = tiltBits;
        turnKnown_ = true;
    }
    const uint32_t spinBits = std::bit_cast<uint32_t>(spinDegrees);
    if (!spinKnown_ || spinBits != spinBits_) {
        const HalfTurn spin = Half(spinDegrees);
        spinSin_ = spin.s;
        spinCos_ = spin.c;
        spinBits_ = spinBits;
        spinKnown_ = true;
    }
    const engine::Quaternion& a = steerTilt_;
    const engine::Quaternion rotation{a.w * spinSin_ + a.x * spinCos_, a.y * spinCos_ + a.z * spinSin_,
                                      a.z * spinCos_ - a.y * spinSin_, a.w * spinCos_ - a.x * spinSin_};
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
