// The clip-animation player: sampling, wrap modes, time bases, clip switching, UI properties,
// and clips read from content.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/animation/animation.h"
#include "engine/content/assets.h"
#include "engine/content/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace engine {
namespace {

// Sixteen frames make one second, so a frame count in these tests reads as sixteenths of a second.
constexpr double FRAME = 0.0625;  // seconds; exact in binary, so sampled times are exact

// Four components serve every property: a colour uses all of them, a scale or position the first
// three, and an alpha only x.
AnimationKeyframe Key(float time, float x, float y = 0, float z = 0, float w = 0) {
    return {time, Vector4(x, y, z, w)};
}

// Scale x and y from 0 to 1 over one second (z stays 1).
AnimationClip Grow(std::string name = "Grow", AnimationWrapMode wrap = AnimationWrapMode::Once) {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.length = 1;
    clip.wrapMode = wrap;
    // The empty path means the object that carries the Animation itself, not a child.
    clip.tracks.push_back({"", AnimatedProperty::LocalScale, {Key(0, 0, 0, 1), Key(1, 1, 1, 1)}});
    return clip;
}

class AnimationPlayer : public ::testing::Test {
protected:
    AnimationPlayer() : runtime(std::make_unique<SimulatedClock>(FRAME)) {}

    // The object is inactive while the component is added and filled, so that enabling it finds
    // the clips and playAutomatically already set. A second call makes a new object and points the
    // fixture at it, so ScaleX then reads the new one.
    Animation* Make(std::vector<AnimationClip> clips, bool playAutomatically = true) {
        object = runtime.CreateObject("Button");
        object->SetActive(false);
        auto* anim = object->AddComponent<Animation>();
        anim->inlineClips = std::move(clips);
        anim->playAutomatically = playAutomatically;
        object->SetActive(true);
        return anim;
    }
    float ScaleX() const { return object->transform().localScale().x; }

    Runtime runtime;
    SceneObject* object = nullptr;
};

TEST_F(AnimationPlayer, PlaysTheDefaultClipOnEnableAndHoldsTheLastPose) {
    Animation* anim = Make({Grow()});
    EXPECT_TRUE(anim->IsPlaying("Grow"));
    EXPECT_FLOAT_EQ(ScaleX(), 0);  // the first pose is applied at once
    // Grow runs from 0 to 1 in one second, so the scale equals the time played: 4 × 0.0625 = 0.25.
    // The 11 frames after that bring it to 15 × 0.0625 = 0.9375, one frame short of the end.
    runtime.RunFrames(4);
    EXPECT_FLOAT_EQ(ScaleX(), 0.25f);
    runtime.RunFrames(11);
    EXPECT_FLOAT_EQ(ScaleX(), 0.9375f);
    EXPECT_TRUE(anim->isPlaying());
    runtime.RunFrame();  // reaches the length: last pose, then stops
    EXPECT_FLOAT_EQ(ScaleX(), 1);
    EXPECT_FALSE(anim->isPlaying());
    // Further frames must neither restart the clip nor put back the scale the object had before
    // it.
    runtime.RunFrames(3);
    EXPECT_FLOAT_EQ(ScaleX(), 1);
}

TEST_F(AnimationPlayer, LoopWrapsAroundTheLength) {
    Animation* anim = Make({Grow("Pulse", AnimationWrapMode::Loop)});
    // One whole round of 1 s is taken off, which leaves 0.25 s for both the time and the pose.
    runtime.RunFrames(20);  // 1.25 s
    EXPECT_TRUE(anim->IsPlaying("Pulse"));
    EXPECT_FLOAT_EQ(anim->time(), 0.25f);
    EXPECT_FLOAT_EQ(ScaleX(), 0.25f);
}

TEST_F(AnimationPlayer, GameTimeStopsAtTimeScaleZeroUnlessTheClipRunsUnscaled) {
    Animation* anim = Make({Grow()});
    Time::SetTimeScale(0);
    runtime.RunFrames(4);
    EXPECT_FLOAT_EQ(ScaleX(), 0);
    // The switch works on a clip that is already playing. The four frames spent at scale zero are
    // not made up: only the next four count, giving 0.25.
    anim->unscaledTime = true;
    runtime.RunFrames(4);
    EXPECT_FLOAT_EQ(ScaleX(), 0.25f);
    // The scale is set by a static call and not on this runtime, so it is put back rather than
    // left for later tests.
    Time::SetTimeScale(1);
}

TEST_F(AnimationPlayer, PlaySwitchesClipsAndReplayingARunningClipKeepsItsTime) {
    AnimationClip shrink = Grow("Shrink");
    // The mirror of Grow, from 1 down to 0. The two clips therefore give different scales at the
    // start, which shows which one is applied.
    shrink.tracks[0].keys = {Key(0, 1, 1, 1), Key(1, 0, 0, 1)};
    Animation* anim = Make({Grow(), shrink});
    runtime.RunFrames(8);
    EXPECT_TRUE(anim->Play("Grow"));  // already playing: goes on
    EXPECT_FLOAT_EQ(anim->time(), 0.5f);

    EXPECT_TRUE(anim->Play("Shrink"));  // the other clip starts from its beginning
    EXPECT_FALSE(anim->IsPlaying("Grow"));
    EXPECT_FLOAT_EQ(ScaleX(), 1);
    // Shrink has run for 0.25 s, so the scale is 1 - 0.25 = 0.75. Had it taken over Grow's 0.5 s,
    // it would be 0.25.
    runtime.RunFrames(4);
    EXPECT_FLOAT_EQ(ScaleX(), 0.75f);

    anim->Stop("Grow");  // not the playing one: nothing happens
    EXPECT_TRUE(anim->IsPlaying("Shrink"));
    anim->Stop();
    runtime.RunFrames(4);
    EXPECT_FLOAT_EQ(ScaleX(), 0.75f);  // the pose stays where it stopped

    Log::Capture capture;
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_TRUE(capture.Contains("no clip named \"Missing\""));
}

TEST_F(AnimationPlayer, WithoutPlayAutomaticallyNothingStartsAndReenablingRestarts) {
    Animation* idle = Make({Grow()}, false);
    EXPECT_FALSE(idle->isPlaying());
    // The scale is still the object's own 1; Grow's first pose would have made it 0.
    EXPECT_FLOAT_EQ(ScaleX(), 1);

    Animation* anim = Make({Grow()});
    runtime.RunFrames(8);
    // Disabling half a second into the clip stops it rather than pausing it: after enabling again
    // the time is 0, not 0.5.
    object->SetActive(false);
    EXPECT_FALSE(anim->isPlaying());
    object->SetActive(true);
    EXPECT_FLOAT_EQ(anim->time(), 0);
    EXPECT_FLOAT_EQ(ScaleX(), 0);
}

TEST_F(AnimationPlayer, AnimatesPositionRotationAlphaAndColourOfChildrenByPath) {
    AnimationClip clip;
    clip.name = "Intro";
    clip.length = 1;
    // Paths lead down from the object with the Animation, with a slash between names, so Icon/Glow
    // is a grandchild. Several tracks may drive the same object through different properties.
    clip.tracks = {
        {"Icon", AnimatedProperty::LocalPosition, {Key(0, 0, 0, 0), Key(1, 10, 20, 0)}},
        {"Icon", AnimatedProperty::LocalEulerAngles, {Key(0, 0, 0, 0), Key(1, 0, 0, 90)}},
        {"Icon", AnimatedProperty::CanvasGroupAlpha, {Key(0, 0), Key(1, 1)}},
        {"Icon/Glow", AnimatedProperty::ImageColor, {Key(0, 1, 0, 0, 0), Key(1, 0, 0, 1, 1)}},
        {"Gone", AnimatedProperty::LocalScale, {Key(0, 5, 5, 5)}},  // no such child: skipped
    };
    SceneObject* root = runtime.CreateObject("Panel");
    SceneObject* icon = runtime.CreateObject("Icon", root);
    auto* group = icon->AddComponent<CanvasGroup>();
    SceneObject* glow = runtime.CreateObject("Glow", icon);
    auto* image = glow->AddComponent<Image>();
    auto* anim = root->AddComponent<Animation>();
    anim->playAutomatically = false;
    anim->inlineClips = {clip};
    // Play without a name uses the default clip. None is named here, so the only inline clip is
    // taken.
    ASSERT_TRUE(anim->Play());
    // Half of the one second clip, so every value is halfway between its keys: position 10 gives
    // 5, 20 gives 10, and the 90 degrees give 45.
    runtime.RunFrames(8);

    EXPECT_FLOAT_EQ(icon->transform().localPosition().x, 5);
    EXPECT_FLOAT_EQ(icon->transform().localPosition().y, 10);
    EXPECT_NEAR(icon->transform().localEulerAngles().z, 45, 1e-3);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FLOAT_EQ(image->color.r, 0.5f);
    EXPECT_FLOAT_EQ(image->color.b, 0.5f);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    // The track for the missing child must not fall back to the root, which would then have a
    // scale of 5.
    EXPECT_EQ(root->transform().localScale(), Vector3::One());
}

TEST(AnimationTrackEvaluate, InterpolatesAndHoldsOutsideItsKeys) {
    // The first key is at 0.5, not 0, so there is a stretch before it to test. At 0.75 the value
    // is halfway from 2 to 4, so 3; at 1.5 it is halfway from 4 to 0, so 2. Time 9 holds the last
    // key's 0.
    AnimationTrack track{"", AnimatedProperty::CanvasGroupAlpha, {Key(0.5f, 2), Key(1, 4), Key(2, 0)}};
    struct Case { float time, expected; } cases[] = {
        {0, 2}, {0.5f, 2}, {0.75f, 3}, {1, 4}, {1.5f, 2}, {2, 0}, {9, 0}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(track.Evaluate(c.time).x, c.expected) << "at " << c.time;
    // A track without keys gives zero instead of reading a key that is not there.
    EXPECT_EQ(AnimationTrack{}.Evaluate(1).x, 0);
}

TEST(AnimationClipValidate, RefusesClipsThatCannotPlay) {
    AnimationClip good = Grow();
    EXPECT_EQ(good.Validate(), "");
    // Each bad clip starts as a copy of the good one with a single thing spoilt, so a refusal can
    // only come from that.
    AnimationClip zeroLength = Grow();
    zeroLength.length = 0;
    AnimationClip backwards = Grow();
    // The keys are in falling order of time, 1 and then 0.
    backwards.tracks[0].keys = {Key(1, 0), Key(0, 1)};
    AnimationClip badProperty = Grow();
    badProperty.tracks[0].property = static_cast<AnimatedProperty>(42);
    for (const AnimationClip* bad : {&zeroLength, &backwards, &badProperty}) EXPECT_NE(bad->Validate(), "");

    Runtime runtime;
    auto* anim = runtime.CreateObject("o")->AddComponent<Animation>();
    // The clip is found by its name, yet Play refuses it and logs the reason that validation
    // gives.
    anim->inlineClips = {backwards};
    Log::Capture capture;
    EXPECT_FALSE(anim->Play("Grow"));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(capture.Contains("increasing time"));
}

// The content root and the asset cache are shared by the whole process. Each test therefore points
// the root at a folder named after itself, and clears the cache before and after so that no clip
// loaded by one test is served to another.
class AnimationContent : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("camber-animation-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what a run that broke off before TearDown may have left behind.
        std::filesystem::remove_all(root_);
        SetContentRoot(root_);
        Assets::ClearCache();
    }
    void TearDown() override {
        Assets::ClearCache();
        SetContentRoot({});
        std::filesystem::remove_all(root_);
    }
    // The path is given without its extension, the same way a scene names an asset, and missing
    // folders are made on the way.
    void Write(const std::string& relative, const std::string& text) {
        auto path = root_ / (relative + ".json");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    std::filesystem::path root_;
};

TEST_F(AnimationContent, ClipsComeFromAssetsOrInlineFields) {
    Write("animations/Intro", R"({"type": "AnimationClip", "fields": {"name": "Intro", "length": 0.5,
        "tracks": [{"path": "", "property": 1, "keys": [
            {"time": 0, "value": {"x": 0, "y": 0, "z": 1, "w": 0}},
            {"time": 0.5, "value": {"x": 2, "y": 2, "z": 1, "w": 0}}]}]}})");
    // One component takes a clip from an asset and another written in place. The default is chosen
    // by the clip's name, not by its asset path.
    const std::string scene = R"({"objects": [{"id": "b", "name": "Button", "components": [
        {"type": "Animation", "fields": {"defaultClip": "Intro",
            "clips": [{"asset": "animations/Intro"}],
            "inlineClips": [{"name": "MapBtns_2", "length": 1, "wrapMode": 1, "tracks": []}]}}]}]})";
    SceneLoadResult loaded = BuildSceneFromText(scene, "test.json", "Test", 0);
    ASSERT_TRUE(loaded.ok()) << loaded.error;

    Runtime runtime(std::make_unique<SimulatedClock>(FRAME));
    runtime.LoadScene(std::move(loaded.scene));
    SceneObject* button = runtime.Find("Button");
    ASSERT_NE(button, nullptr);
    auto* anim = button->GetComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->clip(), nullptr);
    EXPECT_EQ(anim->clip()->name, "Intro");
    // The file stores wrap modes as numbers; 1 is read as Loop.
    EXPECT_EQ(anim->GetClip("MapBtns_2")->wrapMode, AnimationWrapMode::Loop);
    EXPECT_TRUE(anim->IsPlaying("Intro"));
    // Four frames are 0.25 s, half of the clip's 0.5 s, so the scale is halfway from 0 to 2.
    runtime.RunFrames(4);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1);
    // A clip with no tracks is still playable, and inline clips are found by name just like those
    // from assets.
    EXPECT_TRUE(anim->Play("MapBtns_2"));
}

TEST_F(AnimationContent, AnUnreadableClipAssetIsAnErrorNamingTheFile) {
    // The length is a string where a number is needed. The error must name both the file and the
    // field, so that the author of the content can find it.
    Write("animations/Broken", R"({"type": "AnimationClip", "fields": {"length": "long"}})");
    std::string error;
    EXPECT_EQ(Assets::TryLoad<AnimationClip>("animations/Broken", error), nullptr);
    EXPECT_NE(error.find("Broken"), std::string::npos) << error;
    EXPECT_NE(error.find("length"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
