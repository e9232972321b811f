#pragma once
// WaypointProgressTracker: how far one racer car has come along the level's route, as one number
// (progressDistance) that keeps growing across laps; the live ranking sorts the racers by it. It
// also moves a steering target ahead of the car along the route (the computer driver steers at
// it), names a computer-driven racer from the ranking's list of names and, on the player's car,
// shows the wrong-way indicator while the player drives against the route.
//
// In SmoothAlongRoute the progress moves towards the car on every fifth frame, by half the gap
// to the progress point (forward when the car is ahead of it, back when the car has fallen more
// than 5 m behind it). In PointToPoint the target hops from waypoint to waypoint.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "game/race/waypoint_circuit.h"

class WaypointProgressTracker : public engine::Component {
public:
    enum class ProgressStyle { SmoothAlongRoute = 0, PointToPoint = 1 };
    using RoutePoint = WaypointCircuit::RoutePoint;

    // Heading differences (degrees) between the target and the car that count as against the
    // route, and the speed (m/s) and time (s) the player must keep them for the indicator.
    static constexpr float WRONG_WAY_MIN_ANGLE = 120.0f;
    static constexpr float WRONG_WAY_MAX_ANGLE = 230.0f;
    static constexpr float WRONG_WAY_MIN_SPEED = 2.0f;
    static constexpr float WRONG_WAY_SECONDS = 0.5f;

    std::string racerName = "Player";
    engine::Ref<WaypointCircuit> circuit;
    float lookAheadForTargetOffset = 5.0f;   // metres ahead of the progress for the target
    float lookAheadForTargetFactor = 0.1f;   // extra metres per unit of speed
    float lookAheadForSpeedOffset = 10.0f;   // metres ahead whose direction the target faces
    float lookAheadForSpeedFactor = 0.2f;
    ProgressStyle progressStyle = ProgressStyle::SmoothAlongRoute;
    float pointToPointThreshold = 4.0f;      // metres
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> myTransform;
    float progressDistance = 0.0f;           // metres along the route, never wrapped
    int32_t progressNum = 0;                 // waypoint index in PointToPoint
    engine::Vector3 lastPosition{};
    float speed = 0.0f;                      // smoothed estimate
    engine::Ref<engine::SceneObject> wrongwayText;
    bool isPlayer = false;
    int32_t cycle = 0;
    engine::Vector3 progressDelta{};
    engine::Vector3 targetDelta{};
    bool goingWrongway = false;
    float wrongwayTimer = 0.0f;              // seconds against the route
    float nodeAngle = 0.0f;                  // degrees
    float transformAngle = 0.0f;
    float angleDifference = 0.0f;

    template <class F> void Fields(F&& f) {
        f("racerName", racerName);
        f("circuit", circuit);
        f("lookAheadForTargetOffset", lookAheadForTargetOffset);
        f("lookAheadForTargetFactor", lookAheadForTargetFactor);
        f("lookAheadForSpeedOffset", lookAheadForSpeedOffset);
        f("lookAheadForSpeedFactor", lookAheadForSpeedFactor);
        f("progressStyle", progressStyle);
        f("pointToPointThreshold", pointToPointThreshold);
        f("targetPoint", targetPoint_);
        f("speedPoint", speedPoint_);
        f("progressPoint", progressPoint_);
        f("target", target);
        f("myTransform", myTransform);
        f("progressDistance", progressDistance);
        f("progressNum", progressNum);
        f("lastPosition", lastPosition);
        f("speed", speed);
        f("wrongwayText", wrongwayText);
        f("isPlayer", isPlayer);
        f("cycle", cycle);
        f("progressDelta", progressDelta);
        f("targetDelta", targetDelta);
        f("goingWrongway", goingWrongway);
        f("wrongwayTimer", wrongwayTimer);
        f("nodeAngle", nodeAngle);
        f("transformAngle", transformAngle);
        f("angleDifference", angleDifference);
    }

    WaypointProgressTracker() = default;
    WaypointProgressTracker(const WaypointProgressTracker&) = default;
    ~WaypointProgressTracker() override;

    const RoutePoint& targetPoint() const { return targetPoint_; }
    const RoutePoint& speedPoint() const { return speedPoint_; }
    const RoutePoint& progressPoint() const { return progressPoint_; }

    void Start() override;
    void Update() override;

    // Back to the start of the route; in PointToPoint the target goes to the first waypoint.
    void Reset();
    // The wrong-way test of the player's car (runs with the progress update).
    void ChackForWrongWay();

    // Puts a stuck or overturned car back on the route, metresBehind its progress, upright and
    // facing along the route, at rest; the progress moves back with it. False (nothing moved)
    // when the route cannot be measured.
    bool PlaceOnRoute(float metresBehind);

    // One progress update of the current style, as the frame step runs it (after the frame
    // interval in SmoothAlongRoute).
    void UpdateProgress();

private:
    void UpdateSmoothAlongRoute();
    void UpdatePointToPoint();
    // The circuit, when it can be measured; logs once per tracker when one is set but cannot be.
    const WaypointCircuit* UsableCircuit();

    RoutePoint targetPoint_;
    RoutePoint speedPoint_;
    RoutePoint progressPoint_;
    bool circuitReported_ = false;
};
