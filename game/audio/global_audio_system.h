#pragma once
// GlobalAudioSystem: the scene's place for sounds that belong to no car: interface sounds on one
// flat source, one-shot sounds at a point in the world, and pooled sources handed to components
// that play their own loops (garage service sounds, a police siren).
//
//   GlobalAudioSystem::PlayGuiSound(config->buttonClip, 1.0f);
//   GlobalAudioSystem::PlayClipAtPoint(clip, door->transform().position(), 0.8f, nullptr);
//   engine::AudioSource* siren = GlobalAudioSystem::InstantiateSource(pos, car, FX_GROUP());
//
// One instance per scene: the first use in a scene finds the scene's GlobalAudioSystem or creates
// an object "GlobalAudioSystem" carrying one; a scene change leaves the next use to find or make
// the new scene's. Pooled sound objects come from the configuration's oneShotPrefab through the
// template pool and are routed to its mixer groups (GlobalAudioSystemConfig).

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

class GlobalAudioSystemConfig;

class GlobalAudioSystem : public engine::Component {
public:
    // The interface sound source; created on the system's own object when not authored.
    engine::Ref<engine::AudioSource> guiSource;

    template <class F> void Fields(F&& f) { f("guiSource", guiSource); }

    GlobalAudioSystem() = default;
    GlobalAudioSystem(const GlobalAudioSystem&) = default;
    ~GlobalAudioSystem() override;

    // The scene's audio system, found or created on first use in a scene; nullptr only when no
    // runtime runs.
    static GlobalAudioSystem* Instance();

    // Plays clip once on the interface source at volume; quick calls overlap. No clip: nothing.
    static void PlayGuiSound(const engine::AudioClipPtr& clip, float volume);

    // Plays clip once from a pooled sound object at a world position, below attachment (so the
    // sound moves with it) or below the audio system's object. The source goes to group, or to
    // the configuration's FX group when group is null. Returns the source it plays on, nullptr
    // when nothing plays (no clip, no audio system, or no configuration to take the sound object
    // from: logged). The sound object stays out of the pool until DestroyAudioSource.
    static engine::AudioSource* PlayClipAtPoint(const engine::AudioClipPtr& clip, engine::Vector3 position,
                                                float volume, const engine::AudioMixerGroupPtr& group,
                                                engine::Transform* attachment, float dopplerLevel);
    static engine::AudioSource* PlayClipAtPoint(const engine::AudioClipPtr& clip, engine::Vector3 position,
                                                float volume, const engine::AudioMixerGroupPtr& group);

    // A pooled source placed as PlayClipAtPoint places one (below root), routed and reset (pitch
    // and volume 1, no Doppler) but not playing: the caller sets its clip and plays it.
    static engine::AudioSource* InstantiateSource(engine::Vector3 position, engine::Transform* root,
                                                  const engine::AudioMixerGroupPtr& group);

    // Clears the source's clip, sets its pitch and volume to 1 and gives its object back to the
    // pool under the sound-object template.
    static void DestroyAudioSource(engine::AudioSource* audioSource);

    // A new source on owner, routed to group (or to the configuration's MASTER group).
    static engine::AudioSource* CreateAudioSource(engine::SceneObject& owner, const engine::AudioMixerGroupPtr& group);
    static engine::AudioSource* CreateAudioSource(engine::SceneObject& owner);

    void Awake() override;
    // Follows the player's sound switch ("AudioSettings", see audio_settings.h).
    void Update() override;

private:
    // The configuration as of this system's first frame; held so that the switch above neither
    // reloads nor re-reports a missing one every frame.
    std::shared_ptr<GlobalAudioSystemConfig> config_;
    bool configRead_ = false;

    // A pooled, routed source below parent (or the system's object); nullptr when there is no
    // audio system or configuration.
    static engine::AudioSource* PooledSource(engine::Vector3 position, engine::Transform* parent,
                                             const engine::AudioMixerGroupPtr& group, float dopplerLevel);
};
