// Transform hierarchy: local and world values, re-parenting, Euler angles, movement.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

// Compares each axis on its own, so a failure tells which one is off. It is reported at the lines
// below, not at the caller's.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TransformTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared: the runtime must come before the objects
    // made in it, and the parent before the child that is created under it.
    Runtime runtime;
    Transform& parent = runtime.CreateObject("parent")->transform();
    Transform& child = runtime.CreateObject("child", &parent.gameObject())->transform();
};

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});  // forward turns to +X (left-handed, Y up)
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});
    // The child's (0,0,1) is scaled to (0,0,2), turned by 90 degrees to (2,0,0) and moved by the
    // parent's position to (12,0,0).
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    // Changing the parent later moves the cached child too.
    parent.SetPosition({0, 5, 0});
    ExpectNear(child.position(), {2, 5, 0});
    ExpectNear(child.InverseTransformPoint(child.position()), {0, 0, 0});
    ExpectNear(parent.TransformPoint({0, 0, 1}), {2, 5, 0});
    // The three differ in what they apply to (0,0,1): a point takes scale, rotation and position,
    // a direction rotation alone, and a vector rotation and scale, hence length 2 here.
    ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent.TransformVector({0, 0, 1}), {2, 0, 0});
}

TEST_F(TransformTest, SettingWorldValuesRoundTripsThroughLocal) {
    parent.SetPosition({1, 2, 3});
    parent.SetEulerAngles({0, 45, 0});
    // The parent is moved, turned and unevenly scaled, so a world value stored as a local one
    // without undoing any of these would not read back.
    parent.SetLocalScale({1, 2, 1});
    child.SetPosition({-4, 7, 0.5f});
    child.SetRotation(Quaternion::Euler(10, 20, 30));
    ExpectNear(child.position(), {-4, 7, 0.5f});
    // Rotations are compared by the angle between them, since a quaternion and its negative
    // describe the same rotation and their components need not match.
    EXPECT_LT(Quaternion::Angle(child.rotation(), Quaternion::Euler(10, 20, 30)), 0.01f);
    ExpectNear(parent.TransformPoint(child.localPosition()), {-4, 7, 0.5f});
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 set, expected;
    };
    // Covers a negative angle, one beyond a full turn, and three axes at once. The parent is never
    // turned in this test, so the child's world angles follow its local ones.
    for (const Case& c : {Case{{0, -90, 0}, {0, 270, 0}}, Case{{0, 450, 0}, {0, 90, 0}},
                          Case{{-10, 0, 0}, {350, 0, 0}}, Case{{30, 60, 90}, {30, 60, 90}}}) {
        child.SetLocalEulerAngles(c.set);
        ExpectNear(child.localEulerAngles(), c.expected, 1e-2f);
        const Vector3 e = child.eulerAngles();
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            // No tolerance here: a value that rounds up to 360 has to be returned as 0.
            EXPECT_LT(v, 360.0f);
        }
    }
}

TEST_F(TransformTest, ReparentingKeepsWorldValuesOrLocalValues) {
    Transform& other = runtime.CreateObject("other")->transform();
    other.SetPosition({0, 0, 10});
    other.SetEulerAngles({0, 180, 0});
    child.SetLocalPosition({1, 0, 0});

    child.SetParent(&other, true);
    EXPECT_EQ(child.parent(), &other);
    ExpectNear(child.position(), {1, 0, 0});
    // From the new parent at (0,0,10) the child lies at (1,0,-10); undoing the parent's half turn
    // flips X and Z to (-1,0,10).
    ExpectNear(child.localPosition(), {-1, 0, 10});
    ExpectNear(child.forward(), {0, 0, 1});

    // Now the local values are kept, so the numbers stay and the world position is what changes.
    // The child must also leave the old parent's list, or it would have two parents.
    child.SetParent(&parent, false);
    ExpectNear(child.localPosition(), {-1, 0, 10});
    EXPECT_EQ(parent.childCount(), 1u);
    EXPECT_EQ(other.childCount(), 0u);

    child.SetParent(nullptr);
    EXPECT_EQ(&child.root(), &child);
    // The roots are parent, other and the child, which has just become one.
    EXPECT_EQ(runtime.scene().RootObjects().size(), 3u);
}

TEST_F(TransformTest, ParentingBelowItselfIsRefused) {
    Transform& grandchild = runtime.CreateObject("gc", &child.gameObject())->transform();
    Log::Capture capture;
    // Accepting this would close a ring, and a walk up to the root would never end. Both attempts
    // log an error and leave the hierarchy as it was.
    parent.SetParent(&grandchild);
    parent.SetParent(&parent);
    EXPECT_EQ(parent.parent(), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(grandchild.IsChildOf(parent));
    EXPECT_EQ(&grandchild.root(), &parent);
}

TEST_F(TransformTest, WatchedChangesAreCountedAlsoThroughAParentOthersAreNot) {
    // A watcher notes the count, then reads each watched placement: every later move of a
    // watched transform, itself or through a parent, moves the count; other moves do not.
    Transform& other = runtime.CreateObject("other")->transform();
    child.AddWatcher();
    // Takes the count before the read, so a change noted during the read would not be missed. The
    // read brings the cached position up to date, ready for the next move to be noticed.
    auto look = [&] {
        const uint64_t count = Transform::WatchedChangeCount();
        (void)child.position();
        return count;
    };
    struct Case {
        const char* label;
        std::function<void()> move;
        bool counted;
    };
    const Case cases[] = {
        {"the watched transform", [&] { child.SetLocalPosition({1, 2, 3}); }, true},
        {"its parent", [&] { parent.SetPosition({4, 0, 0}); }, true},
        {"its parent twice before a read", [&] { parent.SetPosition({5, 0, 0}); parent.SetPosition({6, 0, 0}); }, true},
        {"an unwatched transform", [&] { other.SetPosition({7, 0, 0}); }, false},
        {"nothing", [] {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const uint64_t before = look();
        c.move();
        // Asks whether the count moved, not by how much, so two moves without a read in between
        // may count once or twice.
        EXPECT_EQ(Transform::WatchedChangeCount() != before, c.counted);
    }
    // Watchers are counted, not flagged. Two are added and one removed, so a move through the
    // parent still counts; after the second removal it no longer does.
    child.AddWatcher();
    child.RemoveWatcher();  // still watched once
    uint64_t before = look();
    parent.SetPosition({8, 0, 0});
    EXPECT_NE(Transform::WatchedChangeCount(), before);
    child.RemoveWatcher();
    before = look();
    parent.SetPosition({9, 0, 0});
    EXPECT_EQ(Transform::WatchedChangeCount(), before);
}

TEST_F(TransformTest, SiblingOrder) {
    Transform& second = runtime.CreateObject("b", &parent.gameObject())->transform();
    Transform& third = runtime.CreateObject("c", &parent.gameObject())->transform();
    EXPECT_EQ(third.GetSiblingIndex(), 2);
    // The order starts as child, b, c. This makes it c, child, b, and moving second to index 0
    // then gives b, c, child.
    third.SetAsFirstSibling();
    EXPECT_EQ(parent.GetChild(0), &third);
    EXPECT_EQ(parent.GetChild(1), &child);
    second.SetSiblingIndex(0);
    EXPECT_EQ(parent.GetChild(0), &second);
    // An index past the end is clamped to the last place, here 2. Reading past the end gives null
    // instead.
    child.SetSiblingIndex(99);
    EXPECT_EQ(parent.GetChild(2), &child);
    EXPECT_EQ(parent.GetChild(3), nullptr);
}

TEST_F(TransformTest, ParentActivityFollowsTheNewParent) {
    Transform& hidden = runtime.CreateObject("hidden")->transform();
    hidden.gameObject().SetActive(false);
    child.SetParent(&hidden);
    // The object's own flag is never touched by its parents. Its activity in the hierarchy follows
    // from that flag and those above it, so it returns with the visible parent.
    EXPECT_TRUE(child.gameObject().activeSelf());
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    child.SetParent(&parent);
    EXPECT_TRUE(child.gameObject().activeInHierarchy());
}

TEST_F(TransformTest, WorldMatrixIsTheProductOfTheLocalOnesAndRootsReadTheirOwnValues) {
    Transform& grandchild = runtime.CreateObject("grandchild", &child.gameObject())->transform();
    parent.SetLocalPosition({10, -2, 3.5f});
    parent.SetLocalRotation(Quaternion::Euler(10, 70, -20));
    parent.SetLocalScale({2, 1, 0.5f});
    child.SetLocalPosition({-1, 4, 0.25f});
    child.SetLocalRotation(Quaternion::Euler(-35, 5, 120));
    grandchild.SetLocalPosition({0.5f, 0.5f, -7});
    grandchild.SetLocalRotation(Quaternion::Euler(0, -90, 15));
    grandchild.SetLocalScale({1, 3, 1});
    const auto local = [](const Transform& t) {
        return Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    };
    // A position read on its own is the matrix's translation, and leaves the rest to be worked
    // out when asked for.
    const Matrix4x4 expected = (local(parent) * local(child)) * local(grandchild);
    EXPECT_EQ(grandchild.position(), expected.GetPosition());
    // The rotation is the product of the local rotations, not something read out of the matrix,
    // which the parent's uneven scale skews.
    EXPECT_LT(Quaternion::Angle(grandchild.rotation(), parent.localRotation() * child.localRotation() *
                                                           grandchild.localRotation()), 1e-3f);
    EXPECT_EQ(child.position(), (local(parent) * local(child)).GetPosition());
    // Each level is its parent's world matrix times its own local one (equal as floats).
    EXPECT_EQ(parent.localToWorldMatrix(), local(parent));
    EXPECT_EQ(child.localToWorldMatrix(), local(parent) * local(child));
    EXPECT_EQ(grandchild.localToWorldMatrix(), (local(parent) * local(child)) * local(grandchild));
    // A root's world values are its local ones, bit for bit what its matrix holds.
    EXPECT_EQ(parent.position(), parent.localToWorldMatrix().GetPosition());
    // With no parent there is nothing to combine, so an exact comparison holds here and needs no
    // tolerance.
    EXPECT_EQ(parent.rotation(), parent.localRotation());
    EXPECT_EQ(parent.lossyScale(), parent.localScale());
    // After a move, a position read alone and then the matrix are both up to date again.
    parent.SetLocalPosition({-3, 0, 1});
    const Matrix4x4 moved = (local(parent) * local(child)) * local(grandchild);
    // Only the topmost transform was moved, so the grandchild must find its cached values out of
    // date across two levels.
    EXPECT_EQ(grandchild.position(), moved.GetPosition());
    EXPECT_EQ(grandchild.localToWorldMatrix(), moved);
}

TEST_F(TransformTest, SettingPositionAndRotationIsOneChangeThatReachesTheChildren) {
    Transform& grandchild = runtime.CreateObject("grandchild", &child.gameObject())->transform();
    child.SetLocalPosition({0, 0, 2});
    grandchild.SetLocalPosition({1, 0, 0});
    grandchild.AddWatcher();
    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    // The first pass moves the grandchild's parent's parent, the second its direct parent, so the
    // change has to travel two levels and then one.
    for (Transform* moved : {&parent, &child}) {
        SCOPED_TRACE(moved->gameObject().name());
        // Everything read first, so every cache is up to date before the move.
        (void)grandchild.position();
        // These counts belong to one transform each, while the watched count is shared by all.
        // Setting both values in one call must add exactly 1 here, not 2.
        const uint32_t changes = moved->changeCount(), below = grandchild.changeCount();
        const uint64_t watched = Transform::WatchedChangeCount();
        const Vector3 target = moved == &parent ? Vector3{5, 1, 0} : Vector3{4, 3, 2};
        moved->SetPositionAndRotation(target, turn);
        EXPECT_EQ(moved->changeCount(), changes + 1);
        EXPECT_EQ(grandchild.changeCount(), below + 1);
        EXPECT_NE(Transform::WatchedChangeCount(), watched);
        ExpectNear(moved->position(), target);
        EXPECT_LT(Quaternion::Angle(moved->rotation(), turn), 0.01f);
        // The grandchild sits 1 m to the right of the moved one's child, so it turns with it.
        const Vector3 expected = grandchild.parent()->position() + grandchild.parent()->rotation() * Vector3{1, 0, 0};
        // In the first pass the child ends at (5,1,0) + (2,0,0) = (7,1,0), and its right is -Z, so
        // the grandchild lands at (7,1,-1).
        ExpectNear(grandchild.position(), expected);
    }
    ExpectNear(grandchild.position(), {4, 3, 1});  // the child faces +X, its right is -Z
}

TEST_F(TransformTest, MovementHelpers) {
    // As a root, the child's local and world positions are the same, which keeps the numbers below
    // easy to follow.
    child.SetParent(nullptr);
    child.SetPosition({0, 0, 0});
    child.LookAt(Vector3{5, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    child.Translate({0, 0, 2});  // along its own forward
    ExpectNear(child.position(), {2, 0, 0});
    // The child still faces +X, so a move of 2 along Z shows that its own rotation is ignored in
    // world space.
    child.Translate({0, 0, 2}, Space::World);
    ExpectNear(child.position(), {2, 0, 2});
    child.Rotate({0, 90, 0});
    ExpectNear(child.forward(), {0, 0, -1});
    child.Rotate(Vector3::Up(), 90, Space::World);
    ExpectNear(child.forward(), {-1, 0, 0});
    child.RotateAround({0, 0, 0}, Vector3::Up(), 90);
    // A turn of 90 degrees about Y takes (x, z) to (z, -x), so (2,0,2) becomes (2,0,-2).
    ExpectNear(child.position(), {2, 0, -2});
}

}  // namespace
}  // namespace engine
