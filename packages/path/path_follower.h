#pragma once
// PathFollower: moves its object along a RoadPath at a steady speed, in a lane beside the route.
//
// Init (or, for a follower authored in content with a `pathCreator`, its first frame) attaches
// the object at the route distance nearest to it and puts it in its lane at once: `line` metres
// to the right of the route, facing the way it travels. Every frame while the component is
// enabled it moves speed x frame time (scaled seconds) along the route:
//   Loop         forward, from the end of the route round to its start;
//   ReverseLoop  backward (the oncoming lane): the distance falls, wraps from the start to the
//                end, and the object faces against the route, so its right side, and with it its
//                lane, is on the other side of the route;
//   Stop         forward, halting at the end.
// `distanceTravelled` is the follower's current distance along the route, kept within
// 0..Length() so it stays precise however long the follower runs.
//
// Disabled, it does nothing, and when enabled again it goes on from where it stopped; a car that
// was pushed off its lane meanwhile comes back through OnPathChanged. On a missing or invalid
// route the object stays where it is and the follower logs it once.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "packages/path/road_path.h"

namespace path {

class PathFollower : public engine::Component {
public:
    engine::Ref<RoadPath> pathCreator;
    EndOfPathInstruction endOfPathInstruction = EndOfPathInstruction::Loop;
    float speed = 5.0f;              // metres of route per second
    float line = 0.0f;               // metres to the right of the route (negative: to the left)
    float distanceTravelled = 0.0f;  // metres along the route

    template <class F> void Fields(F&& f) {
        f("pathCreator", pathCreator);
        f("endOfPathInstruction", endOfPathInstruction);
        f("speed", speed);
        f("line", line);
        f("distanceTravelled", distanceTravelled);
    }

    PathFollower() = default;
    // The copy attaches anew.
    PathFollower(const PathFollower& other)
        : engine::Component(other), pathCreator(other.pathCreator), endOfPathInstruction(other.endOfPathInstruction),
          speed(other.speed), line(other.line), distanceTravelled(other.distanceTravelled) {}
    ~PathFollower() override;

    // Sets the lane, speed and instruction, and attaches to creator's route at the point nearest
    // to the object.
    void Init(float line, float speed, EndOfPathInstruction instruction, RoadPath* creator);
    // The route point nearest to the object (the object's position when there is no usable route).
    engine::Vector3 ClosestPoint() const;
    // Re-attaches at the route distance nearest to the object and puts the object in its lane.
    void OnPathChanged();
    // Puts the object in its lane at distanceTravelled now, without moving on.
    void Snap();

    void Start() override;
    void Update() override;

private:
    // The route when it can be followed; else nullptr, logged once until it can be again.
    const RoadPath* UsablePath();
    // Puts the object at distanceTravelled in its lane, facing the way it travels (on a route
    // UsablePath has just returned).
    void Place(const RoadPath& route);

    bool attached_ = false;
    bool warned_ = false;
    // The rotation and right side last worked out and the direction they were worked out from:
    // along a straight stretch the direction repeats exactly, and they with it.
    engine::Vector3 lookDirection_{};
    engine::Quaternion look_{};
    engine::Vector3 lookRight_{};
    bool haveLook_ = false;
    size_t segment_ = 0;  // the route's sampled segment at the last placing
};

}  // namespace path
