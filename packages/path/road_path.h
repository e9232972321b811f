#pragma once
// RoadPath: a route through the world that cars follow (traffic lanes, the racing line).
//
// The route is authored as control points, in order, in this object's space:
//   - the `points` list of local positions, or, when that list is empty,
//   - the local positions of this object's children, in sibling order.
// `closed` joins the last point back to the first. `smooth` runs a centripetal Catmull-Rom curve
// through every control point (it passes through each of them and never loops or cusps between
// close points); otherwise the route is straight segments between the points.
//
// The route is sampled into a polyline with cumulative distances (metres, world space). It is
// sampled on its first frame (so a broken route is reported when its scene starts) or on first use
// if that comes earlier, and again whenever a control point, the object's placement, `closed`,
// `smooth` or `sampleSpacing` has changed, so moving the object or a child point needs no call.
//
// Distances are measured from the first point along the route. How a distance outside
// 0..Length() is read is the EndOfPathInstruction:
//   Loop         wraps around: Length() + 3 reads as 3, -1 as Length() - 1.
//   ReverseLoop  ping-pongs with a period of twice the length: past the end the distance runs
//                back towards the start (Length() + 3 reads the point at Length() - 3), and the
//                direction is reversed there, so it points the way a traveller on the ping-pong
//                moves; from 2 x Length() it runs forward again. A negative distance lies on a
//                way back (-3 reads the point at 3, direction reversed).
//   Stop         clamps to the first or last point.
// The same holds for open and closed routes.
//
// A route is valid with at least two points, every point a finite position and no segment of
// zero length (two consecutive points, or the last and first of a closed route, at one place).
// An invalid route is logged once, naming the object and the fault; it then reads as length 0,
// every point is the first control point (the object's position when there is none) and every
// direction is the object's forward, so nothing downstream sees a NaN.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace path {

enum class EndOfPathInstruction { Loop = 0, ReverseLoop = 1, Stop = 2 };

class RoadPath : public engine::Component {
public:
    std::vector<engine::Vector3> points;  // local positions; empty: the children's positions
    bool closed = false;
    bool smooth = false;
    float sampleSpacing = 1.0f;  // metres between the samples of a smooth curve (at most)

    template <class F> void Fields(F&& f) {
        f("points", points);
        f("closed", closed);
        f("smooth", smooth);
        f("sampleSpacing", sampleSpacing);
    }

    RoadPath() = default;
    // The copy samples its own route.
    RoadPath(const RoadPath& other)
        : engine::Component(other), points(other.points), closed(other.closed), smooth(other.smooth),
          sampleSpacing(other.sampleSpacing) {}
    ~RoadPath() override;

    // Metres along the whole route (0 when invalid). A closed route includes its closing segment.
    float Length() const;
    // The world position at distance d along the route.
    engine::Vector3 GetPointAtDistance(float d, EndOfPathInstruction instruction = EndOfPathInstruction::Loop) const;
    // The unit direction of the route at distance d (reversed on the way back of a ReverseLoop).
    engine::Vector3 GetDirectionAtDistance(float d, EndOfPathInstruction instruction = EndOfPathInstruction::Loop) const;
    // Both of the above at once (one look-up of the distance, for callers that need the two).
    struct Pose {
        engine::Vector3 point{};
        engine::Vector3 direction{};
    };
    Pose GetPoseAtDistance(float d, EndOfPathInstruction instruction = EndOfPathInstruction::Loop) const;
    // Length and GetPoseAtDistance without looking for changes to the route first: for reading
    // several values right after IsValid (which does look), with nothing changed in between.
    float UncheckedLength() const { return valid_ ? distances_.back() : 0.0f; }
    Pose UncheckedPoseAtDistance(float d, EndOfPathInstruction instruction = EndOfPathInstruction::Loop) const;
    // The same, for a caller that moves along the route: `segment` is the sampled segment of its
    // previous reading (any value at first) and is set to this reading's. The segment found is
    // the one the other readings find, only found at once when the distance is still on it or
    // on a neighbour.
    Pose UncheckedPoseAtDistance(float d, EndOfPathInstruction instruction, size_t& segment) const;
    // The distance along the route of the route point nearest to world (0 when invalid).
    float GetClosestDistanceAlongPath(const engine::Vector3& world) const;
    // The route point nearest to world.
    engine::Vector3 GetClosestPointOnPath(const engine::Vector3& world) const;
    bool IsValid() const;

    // Replaces the control points (local positions); the route is sampled anew on next use.
    void SetPoints(std::vector<engine::Vector3> localPoints);
    // The control points in world space, in route order.
    std::vector<engine::Vector3> ControlPoints() const;
    // The sampled polyline in world space (for a closed route the first sample is repeated at
    // the end).
    const std::vector<engine::Vector3>& Samples() const;

    void Start() override;

private:
    struct Reading {
        float t = 0;            // distance within 0..Length()
        bool reversed = false;  // on the way back of a ReverseLoop
    };
    Reading Read(float d, EndOfPathInstruction instruction) const;
    // Index i of the sampled segment [i, i + 1] that holds distance t.
    size_t SegmentAt(float t) const;
    // SegmentAt, tried first on segment hint and its two neighbours.
    size_t SegmentNear(float t, size_t hint) const;
    void EnsureSampled() const;
    void Sample(const std::vector<engine::Vector3>& control) const;
    engine::Vector3 FallbackPoint() const;
    // The readings at a distance of a valid, sampled route, on its segment i: how far along the
    // segment it is (0..1), and the point and direction there.
    float FractionAt(const Reading& r, size_t i) const;
    engine::Vector3 PointAt(size_t i, float u) const;
    engine::Vector3 DirectionAt(const Reading& r, size_t i, float u) const;
    // True while the control points still read as when last sampled.
    bool ChildrenAsSampled() const;
    void BuildChunks() const;

    // What the samples were made from; a difference means the route changed.
    mutable std::vector<engine::Vector3> source_;
    mutable bool sourceClosed_ = false;
    mutable bool sourceSmooth_ = false;
    mutable float sourceSpacing_ = 0.0f;
    mutable bool sampled_ = false;
    // For authored points: the local points and the Transform's change count last sampled from.
    mutable std::vector<engine::Vector3> sourceLocal_;
    mutable uint32_t sourceChanges_ = 0;
    mutable bool sourceFromPoints_ = false;

    mutable bool valid_ = false;
    mutable std::vector<engine::Vector3> samples_;
    mutable std::vector<float> distances_;
    mutable std::vector<engine::Vector3> tangents_;  // unit, per sample (smooth routes)
    // The sampled segments in runs of chunkSegments_, each with a box around its samples (a
    // little larger, for rounding): a closest-point search skips the runs whose box is farther
    // away than the best segment found so far.
    struct Chunk {
        engine::Vector3 min{}, max{};
    };
    mutable std::vector<Chunk> chunks_;
    mutable size_t chunkSegments_ = 1;
    mutable std::string loggedFault_;                // the fault last logged, so it is logged once
};

}  // namespace path
