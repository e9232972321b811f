#include "packages/path/road_path.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <limits>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace path {

using engine::Vector3;

namespace {
constexpr const char* LOG = "path";

// Two points closer than this (metres) are one place: a segment between them has no direction.
constexpr float MIN_SEGMENT = 1e-4f;
// Bounds on the samples of one smooth span, whatever sampleSpacing says.
constexpr int MIN_SPAN_SAMPLES = 4;
constexpr int MAX_SPAN_SAMPLES = 1024;

static_assert(sizeof(Vector3) == 3 * sizeof(float) && std::is_trivially_copyable_v<Vector3>,
              "control points are compared bytewise");

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Point at parameter u (0..1) of the centripetal Catmull-Rom span from p1 to p2, with p0 and p3
// its neighbours. Knots are spaced by the square root of the chord lengths, which keeps the curve
// free of loops and cusps where points bunch up; every chord here is longer than MIN_SEGMENT.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
    const float t0 = 0.0f;
    const float t1 = t0 + std::sqrt(Vector3::Distance(p0, p1));
    const float t2 = t1 + std::sqrt(Vector3::Distance(p1, p2));
    const float t3 = t2 + std::sqrt(Vector3::Distance(p2, p3));
    const float t = t1 + (t2 - t1) * u;
    const Vector3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
    const Vector3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
    const Vector3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
    const Vector3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
    const Vector3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
    return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

}  // namespace

RoadPath::~RoadPath() = default;

std::vector<Vector3> RoadPath::ControlPoints() const {
    const engine::Transform& self = transform();
    std::vector<Vector3> control;
    if (!points.empty()) {
        control.reserve(points.size());
        for (const Vector3& p : points) control.push_back(self.TransformPoint(p));
    } else {
        control.reserve(self.childCount());
        for (const engine::Transform* child : self.children()) control.push_back(child->position());
    }
    return control;
}

void RoadPath::SetPoints(std::vector<Vector3> localPoints) {
    points = std::move(localPoints);
    sampled_ = false;
    sourceFromPoints_ = false;
}

bool RoadPath::ChildrenAsSampled() const {
    const std::vector<engine::Transform*>& children = transform().children();
    if (children.size() != source_.size()) return false;
    for (size_t i = 0; i < children.size(); ++i)
        if (!(children[i]->position() == source_[i])) return false;
    return true;
}

void RoadPath::EnsureSampled() const {
    // This runs on every public call, so the unchanged route is checked without copying or
    // transforming anything. Authored points are compared bit for bit: a point that reads the
    // same as a float but not bitwise (-0 and 0) only takes the full check below, which finds the
    // same route again. A NaN spacing (sampled as the smallest spacing) counts as unchanged too.
    const bool sameSpacing = sampleSpacing == sourceSpacing_ ||
                             std::memcmp(&sampleSpacing, &sourceSpacing_, sizeof(float)) == 0;
    const bool sameSettings = sampled_ && closed == sourceClosed_ && smooth == sourceSmooth_ && sameSpacing;
    const engine::Transform& self = transform();
    if (sameSettings) {
        // Authored points: the world route follows from them and this object's placement alone, so
        // while both read as when last sampled there is nothing to transform or compare.
        if (!points.empty()) {
            if (sourceFromPoints_ && self.changeCount() == sourceChanges_ && points.size() == sourceLocal_.size() &&
                std::memcmp(points.data(), sourceLocal_.data(), points.size() * sizeof(Vector3)) == 0)
                return;
        } else if (ChildrenAsSampled()) {
            sourceFromPoints_ = false;
            return;
        }
    }
    std::vector<Vector3> control = ControlPoints();
    sourceFromPoints_ = !points.empty();
    if (sourceFromPoints_) {
        sourceLocal_ = points;
        sourceChanges_ = self.changeCount();  // read after ControlPoints brought the placement up to date
    }
    if (sameSettings && control == source_) return;
    Sample(control);
    source_ = std::move(control);
    sourceClosed_ = closed;
    sourceSmooth_ = smooth;
    sourceSpacing_ = sampleSpacing;
    sampled_ = true;
}

void RoadPath::Sample(const std::vector<Vector3>& control) const {
    samples_.clear();
    distances_.clear();
    tangents_.clear();
    chunks_.clear();
    valid_ = false;

    const size_t n = control.size();
    std::string fault;
    if (n < 2) {
        fault = n == 0 ? "it has no points" : "it has only one point";
    } else {
        for (size_t i = 0; i < n && fault.empty(); ++i)
            if (!Finite(control[i])) fault = "point " + std::to_string(i) + " is not a finite position";
        const size_t segments = closed ? n : n - 1;
        for (size_t i = 0; i < segments && fault.empty(); ++i) {
            const size_t j = (i + 1) % n;
            if (Vector3::Distance(control[i], control[j]) <= MIN_SEGMENT)
                fault = "points " + std::to_string(i) + " and " + std::to_string(j) + " are at the same place";
        }
    }
    if (!fault.empty()) {
        if (fault != loggedFault_)
            engine::Log::ErrorFormat(LOG, "Road path {0} cannot be followed: {1}", name(), fault);
        loggedFault_ = fault;
        return;
    }
    loggedFault_.clear();

    const size_t spans = closed ? n : n - 1;
    // Neighbour of a span end: the next point round a closed route, or a mirrored point beyond
    // the ends of an open one (so the curve leaves its first point heading for the second).
    auto at = [&](long i) -> Vector3 {
        const long count = static_cast<long>(n);
        if (closed) return control[static_cast<size_t>(((i % count) + count) % count)];
        if (i < 0) return control[0] * 2.0f - control[1];
        if (i >= count) return control[n - 1] * 2.0f - control[n - 2];
        return control[static_cast<size_t>(i)];
    };

    samples_.push_back(control[0]);
    const float spacing = std::isfinite(sampleSpacing) && sampleSpacing > 0.01f ? sampleSpacing : 0.01f;
    for (size_t s = 0; s < spans; ++s) {
        const long i = static_cast<long>(s);
        const Vector3 p1 = at(i), p2 = at(i + 1);
        if (!smooth) {
            samples_.push_back(p2);
            continue;
        }
        const Vector3 p0 = at(i - 1), p3 = at(i + 2);
        const float chord = Vector3::Distance(p1, p2);
        const int steps = static_cast<int>(std::clamp(std::ceil(chord / spacing), static_cast<float>(MIN_SPAN_SAMPLES),
                                                      static_cast<float>(MAX_SPAN_SAMPLES)));
        for (int k = 1; k < steps; ++k)
            samples_.push_back(CatmullRom(p0, p1, p2, p3, static_cast<float>(k) / static_cast<float>(steps)));
        samples_.push_back(p2);  // exactly through the control point
    }

    distances_.reserve(samples_.size());
    distances_.push_back(0.0f);
    for (size_t i = 1; i < samples_.size(); ++i)
        distances_.push_back(distances_.back() + Vector3::Distance(samples_[i - 1], samples_[i]));

    if (smooth) {
        // A tangent per sample from its neighbours, blended along each segment so a follower
        // turns steadily instead of in steps at the samples.
        const size_t m = samples_.size();
        tangents_.resize(m);
        for (size_t i = 0; i < m; ++i) {
            Vector3 before = i > 0 ? samples_[i - 1] : (closed ? samples_[m - 2] : samples_[i]);
            Vector3 after = i + 1 < m ? samples_[i + 1] : (closed ? samples_[1] : samples_[i]);
            Vector3 tangent = (after - before).Normalized();
            if (tangent == Vector3::Zero())
                tangent = (i + 1 < m ? samples_[i + 1] - samples_[i] : samples_[i] - samples_[i - 1]).Normalized();
            tangents_[i] = tangent;
        }
    }
    valid_ = distances_.back() > 0.0f;
    if (valid_) BuildChunks();
}

void RoadPath::Start() { EnsureSampled(); }

bool RoadPath::IsValid() const {
    EnsureSampled();
    return valid_;
}

float RoadPath::Length() const {
    EnsureSampled();
    return valid_ ? distances_.back() : 0.0f;
}

const std::vector<Vector3>& RoadPath::Samples() const {
    EnsureSampled();
    return samples_;
}

Vector3 RoadPath::FallbackPoint() const {
    if (!source_.empty() && Finite(source_.front())) return source_.front();
    return transform().position();
}

RoadPath::Reading RoadPath::Read(float d, EndOfPathInstruction instruction) const {
    const float length = distances_.back();
    if (!std::isfinite(d)) d = 0.0f;  // a broken distance reads as the start, never as NaN
    Reading r;
    switch (instruction) {
        case EndOfPathInstruction::Loop:
            // fmod is exact, so a distance already on the route is its own remainder.
            r.t = d >= 0.0f && d < length ? d : std::fmod(d, length);
            if (r.t < 0.0f) r.t += length;
            break;
        case EndOfPathInstruction::ReverseLoop: {
            const float period = 2.0f * length;
            float m = d >= 0.0f && d < period ? d : std::fmod(d, period);
            if (m < 0.0f) m += 2.0f * length;
            if (m <= length) {
                r.t = m;
            } else {
                r.t = 2.0f * length - m;
                r.reversed = true;
            }
            break;
        }
        case EndOfPathInstruction::Stop:
        default:
            r.t = d;
            break;
    }
    r.t = std::clamp(r.t, 0.0f, length);
    return r;
}

size_t RoadPath::SegmentAt(float t) const {
    // The last sample whose distance is at most t, kept below the final sample.
    const auto it = std::upper_bound(distances_.begin(), distances_.end(), t);
    size_t i = it == distances_.begin() ? 0 : static_cast<size_t>(it - distances_.begin()) - 1;
    return std::min(i, distances_.size() - 2);
}

size_t RoadPath::SegmentNear(float t, size_t hint) const {
    // Segment i holds t when distances_[i] <= t < distances_[i + 1], or the last one when t is
    // at or past its start: the segment SegmentAt finds, as the distances never fall.
    const size_t last = distances_.size() - 2;
    auto holds = [&](size_t i) { return distances_[i] <= t && (i == last || t < distances_[i + 1]); };
    if (hint <= last) {
        if (holds(hint)) return hint;
        if (hint < last && holds(hint + 1)) return hint + 1;
        if (hint > 0 && holds(hint - 1)) return hint - 1;
    }
    return SegmentAt(t);
}

float RoadPath::FractionAt(const Reading& r, size_t i) const {
    const float span = distances_[i + 1] - distances_[i];
    return span > 0.0f ? std::clamp((r.t - distances_[i]) / span, 0.0f, 1.0f) : 0.0f;
}

Vector3 RoadPath::PointAt(size_t i, float u) const { return Vector3::LerpUnclamped(samples_[i], samples_[i + 1], u); }

Vector3 RoadPath::DirectionAt(const Reading& r, size_t i, float u) const {
    if (smooth) {
        const Vector3 blended = Vector3::LerpUnclamped(tangents_[i], tangents_[i + 1], u).Normalized();
        if (blended != Vector3::Zero()) return r.reversed ? -blended : blended;
    }
    // The segment's own direction where the tangents cancel out, and on straight routes.
    Vector3 direction = (samples_[i + 1] - samples_[i]).Normalized();
    if (direction == Vector3::Zero()) direction = transform().forward();
    return r.reversed ? -direction : direction;
}

Vector3 RoadPath::GetPointAtDistance(float d, EndOfPathInstruction instruction) const {
    EnsureSampled();
    if (!valid_) return FallbackPoint();
    const Reading r = Read(d, instruction);
    const size_t i = SegmentAt(r.t);
    return PointAt(i, FractionAt(r, i));
}

Vector3 RoadPath::GetDirectionAtDistance(float d, EndOfPathInstruction instruction) const {
    EnsureSampled();
    if (!valid_) return transform().forward();
    const Reading r = Read(d, instruction);
    const size_t i = SegmentAt(r.t);
    return DirectionAt(r, i, FractionAt(r, i));
}

RoadPath::Pose RoadPath::GetPoseAtDistance(float d, EndOfPathInstruction instruction) const {
    EnsureSampled();
    return UncheckedPoseAtDistance(d, instruction);
}

RoadPath::Pose RoadPath::UncheckedPoseAtDistance(float d, EndOfPathInstruction instruction) const {
    if (!valid_) return {FallbackPoint(), transform().forward()};
    const Reading r = Read(d, instruction);
    const size_t i = SegmentAt(r.t);
    const float u = FractionAt(r, i);
    return {PointAt(i, u), DirectionAt(r, i, u)};
}

RoadPath::Pose RoadPath::UncheckedPoseAtDistance(float d, EndOfPathInstruction instruction, size_t& segment) const {
    if (!valid_) return {FallbackPoint(), transform().forward()};
    const Reading r = Read(d, instruction);
    const size_t i = SegmentNear(r.t, segment);
    segment = i;
    const float u = FractionAt(r, i);
    return {PointAt(i, u), DirectionAt(r, i, u)};
}

void RoadPath::BuildChunks() const {
    chunks_.clear();
    const size_t segments = samples_.size() - 1;
    // About the square root of the segment count per run balances the box tests against the
    // segments scanned in the few runs near the query.
    chunkSegments_ = std::clamp<size_t>(static_cast<size_t>(std::sqrt(static_cast<double>(segments))), 8, 64);
    chunks_.reserve((segments + chunkSegments_ - 1) / chunkSegments_);
    for (size_t first = 0; first < segments; first += chunkSegments_) {
        const size_t last = std::min(first + chunkSegments_, segments);  // the run's last sample
        Chunk c{samples_[first], samples_[first]};
        float extent = 0.0f;
        for (size_t i = first; i <= last; ++i) {
            const Vector3 p = samples_[i];
            c.min = Vector3::Min(c.min, p);
            c.max = Vector3::Max(c.max, p);
            extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        }
        // The closest point of a segment is worked out in floats and may land a few units in the
        // last place outside the segment's box; the margin covers that with plenty to spare.
        const float pad = extent * 1e-5f + 1e-5f;
        c.min = c.min - Vector3(pad, pad, pad);
        c.max = c.max + Vector3(pad, pad, pad);
        chunks_.push_back(c);
    }
}

float RoadPath::GetClosestDistanceAlongPath(const Vector3& world) const {
    EnsureSampled();
    if (!valid_ || !Finite(world)) return 0.0f;
    // The nearest of all sampled segments, the earliest segment winning a tie. Runs of segments
    // are skipped when their box lies farther away than the best segment so far (a lower bound
    // on the squared gap, made a little smaller for the rounding of the query's own coordinates
    // by growing the box and shrinking the result), so the answer is the one a scan of every
    // segment gives.
    const float slack = 1.0f - 1e-5f;
    const float queryPad = 1e-5f * std::max({std::fabs(world.x), std::fabs(world.y), std::fabs(world.z)});
    const Vector3 low = world + Vector3(queryPad, queryPad, queryPad);
    const Vector3 high = world - Vector3(queryPad, queryPad, queryPad);
    auto lowerBound = [&](const Chunk& c) {
        const float dx = std::max({c.min.x - low.x, 0.0f, high.x - c.max.x});
        const float dy = std::max({c.min.y - low.y, 0.0f, high.y - c.max.y});
        const float dz = std::max({c.min.z - low.z, 0.0f, high.z - c.max.z});
        return (dx * dx + dy * dy + dz * dz) * slack;
    };
    const size_t segments = samples_.size() - 1;
    float best = std::numeric_limits<float>::infinity();
    size_t bestSegment = segments;
    float bestU = 0.0f;
    auto scan = [&](size_t chunk) {
        const size_t first = chunk * chunkSegments_, end = std::min(first + chunkSegments_, segments);
        for (size_t i = first; i < end; ++i) {
            const Vector3 a = samples_[i], ab = samples_[i + 1] - a;
            const float sqr = ab.SqrMagnitude();
            // The point's place along the segment, clamped to its ends; only a place within the
            // segment takes a division (the ends give what the clamped quotient gives).
            const float along = Vector3::Dot(world - a, ab);
            const float u = !(along > 0.0f) ? 0.0f : along >= sqr ? 1.0f : std::clamp(along / sqr, 0.0f, 1.0f);
            const float gap = (a + ab * u - world).SqrMagnitude();
            // (A tie only counts once a segment is taken: a gap too far to square is no nearer.)
            if (gap < best || (gap == best && i < bestSegment && bestSegment < segments)) {
                best = gap;
                bestSegment = i;
                bestU = u;
            }
        }
    };
    // The run whose box is nearest first, so that the best distance is small from the start.
    // The bounds of the first runs are kept for the second pass (a route seldom has more runs).
    constexpr size_t KEPT_BOUNDS = 128;
    float kept[KEPT_BOUNDS];
    size_t nearest = 0;
    float nearestBound = std::numeric_limits<float>::infinity();
    for (size_t c = 0; c < chunks_.size(); ++c) {
        const float bound = lowerBound(chunks_[c]);
        if (c < KEPT_BOUNDS) kept[c] = bound;
        if (bound < nearestBound) {
            nearestBound = bound;
            nearest = c;
        }
    }
    scan(nearest);
    for (size_t c = 0; c < chunks_.size(); ++c)
        if (c != nearest && !((c < KEPT_BOUNDS ? kept[c] : lowerBound(chunks_[c])) > best)) scan(c);
    if (bestSegment >= segments) return 0.0f;
    float bestDistance =
        distances_[bestSegment] + (distances_[bestSegment + 1] - distances_[bestSegment]) * bestU;
    // The end of a closed route is its start.
    if (closed && bestDistance >= distances_.back()) bestDistance = 0.0f;
    return bestDistance;
}

Vector3 RoadPath::GetClosestPointOnPath(const Vector3& world) const {
    return GetPointAtDistance(GetClosestDistanceAlongPath(world), EndOfPathInstruction::Stop);
}

ENGINE_COMPONENT(path::RoadPath);

}  // namespace path
