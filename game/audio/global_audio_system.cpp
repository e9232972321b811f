/*
 * Hands out audio sources in three ways: one flat source for interface sounds, pooled objects for
 * sounds in the world, and plain sources added to a caller's own object. The first two start from
 * Instance(), which caches the scene's component. PlayClipAtPoint and InstantiateSource both go
 * through PooledSource, which takes an object from the pool, routes it and resets it; the caller
 * then keeps it until DestroyAudioSource. Separately, Update() applies the sound switch with a
 * configuration it reads once, while the static calls ask for the configuration each time.
 */
#include "game/audio/global_audio_system.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "game/audio/audio_settings.h"
#include "game/audio/global_audio_system_config.h"
#include "packages/pool/template_pool.h"

namespace {

constexpr const char* LOG = "audio";

// The cached instance; reads false once its scene is gone.
engine::Ref<GlobalAudioSystem>& mInstance() {
    static engine::Ref<GlobalAudioSystem> instance;
    return instance;
}

// The static reference lasts as long as the process, so this callback is registered to clear it.
const engine::ProcessState::Registration relaunchReset{[] { mInstance().Reset(); }};

}  // namespace

GlobalAudioSystem::~GlobalAudioSystem() = default;

void GlobalAudioSystem::Awake() {
    if (!guiSource) guiSource = engine::Ref<engine::AudioSource>(gameObject().AddComponent<engine::AudioSource>());
    engine::AudioSource& source = *guiSource;
    // Interface sounds are flat, keep playing over a paused game and are not shaped by the
    // listener's volume or effects.
    source.spatialBlend = 0.0f;
    source.ignoreListenerVolume = true;
    source.ignoreListenerPause = true;
    source.bypassListenerEffects = true;
    source.bypassReverbZones = true;
    source.bypassEffects = true;
    source.playOnAwake = false;
    Update();  // the sound switch holds from the system's first sound on
}

void GlobalAudioSystem::Update() {
    // The flag marks the read, not the pointer, so a null result also counts as read and is kept.
    if (!configRead_) {
        configRead_ = true;
        config_ = GlobalAudioSystemConfig::Instance();
    }
    audio_settings::Apply(this, config_.get());
}

GlobalAudioSystem* GlobalAudioSystem::Instance() {
    if (GlobalAudioSystem* cached = mInstance().Get()) return cached;
    engine::Runtime* runtime = engine::Runtime::Current();
    if (!runtime) return nullptr;
    // Searching comes before creating, so a system authored in the scene, with its own guiSource,
    // is used and not doubled.
    GlobalAudioSystem* system = runtime->FindObjectOfType<GlobalAudioSystem>();
    if (!system) system = runtime->CreateObject("GlobalAudioSystem")->AddComponent<GlobalAudioSystem>();
    mInstance() = engine::Ref<GlobalAudioSystem>(system);
    return system;
}

void GlobalAudioSystem::PlayGuiSound(const engine::AudioClipPtr& clip, float volume) {
    if (!clip) return;
    GlobalAudioSystem* system = Instance();
    if (!system) return;
    if (engine::AudioSource* source = system->guiSource.Get()) source->PlayOneShot(clip, volume);
}

engine::AudioSource* GlobalAudioSystem::PooledSource(engine::Vector3 position, engine::Transform* parent,
                                                     const engine::AudioMixerGroupPtr& group, float dopplerLevel) {
    GlobalAudioSystem* system = Instance();
    if (!system) return nullptr;
    auto config = GlobalAudioSystemConfig::Instance();
    if (!config || !config->oneShotPrefab || !config->oneShotPrefab->root()) {
        engine::Log::Error(LOG, "No sound object template in the audio configuration; sound not played");
        return nullptr;
    }
    // Without a parent the object goes below the audio system's own transform; the position is
    // passed either way.
    engine::SceneObject* object = pool::TemplatePool::Get(config->oneShotPrefab, position, engine::Quaternion::Identity(),
                                                          parent ? parent : &system->transform());
    if (!object) return nullptr;
    auto* source = object->GetComponent<engine::AudioSource>();
    if (!source) {
        engine::Log::ErrorFormat(LOG, "The sound object {0} has no audio source", object->name());
        // The object has already left the pool, so it is given back before failing; the caller
        // gets nullptr and could not release it.
        pool::TemplatePool::Release(object, config->oneShotPrefab);
        return nullptr;
    }
    // DestroyAudioSource leaves the group and the Doppler level as they were, so both are set on
    // each request, or a reused source could keep those of its last user.
    source->outputAudioMixerGroup = group ? group : config->FX;
    source->dopplerLevel = dopplerLevel;
    source->pitch = 1.0f;
    source->volume = 1.0f;
    return source;
}

engine::AudioSource* GlobalAudioSystem::PlayClipAtPoint(const engine::AudioClipPtr& clip, engine::Vector3 position,
                                                        float volume, const engine::AudioMixerGroupPtr& group,
                                                        engine::Transform* attachment, float dopplerLevel) {
    // The clip is checked before a source is taken: an object fetched for no sound would stay out
    // of the pool until someone released it.
    if (!clip || !Instance()) return nullptr;
    engine::AudioSource* source = PooledSource(position, attachment, group, dopplerLevel);
    if (source) source->PlayOneShot(clip, volume);
    return source;
}

engine::AudioSource* GlobalAudioSystem::PlayClipAtPoint(const engine::AudioClipPtr& clip, engine::Vector3 position,
                                                        float volume, const engine::AudioMixerGroupPtr& group) {
    return PlayClipAtPoint(clip, position, volume, group, nullptr, 0.0f);
}

engine::AudioSource* GlobalAudioSystem::InstantiateSource(engine::Vector3 position, engine::Transform* root,
                                                          const engine::AudioMixerGroupPtr& group) {
    return PooledSource(position, root, group, 0.0f);
}

void GlobalAudioSystem::DestroyAudioSource(engine::AudioSource* audioSource) {
    if (!audioSource || !audioSource->Alive()) return;
    // InstantiateSource hands out a source without setting its clip, so a clip left here could
    // reach the next borrower.
    audioSource->clip.reset();
    audioSource->pitch = 1.0f;
    audioSource->volume = 1.0f;
    auto config = GlobalAudioSystemConfig::Instance();
    // Without the template the pool cannot tell where the object came from: it is destroyed.
    pool::TemplatePool::Release(&audioSource->gameObject(), config ? config->oneShotPrefab : nullptr);
}

engine::AudioSource* GlobalAudioSystem::CreateAudioSource(engine::SceneObject& owner,
                                                          const engine::AudioMixerGroupPtr& group) {
    auto* source = owner.AddComponent<engine::AudioSource>();
    // The group is assigned as given: a null group stays null here, unlike in PooledSource, which
    // falls back to FX.
    source->outputAudioMixerGroup = group;
    return source;
}

engine::AudioSource* GlobalAudioSystem::CreateAudioSource(engine::SceneObject& owner) {
    return CreateAudioSource(owner, GlobalAudioSystemConfig::MASTER_GROUP());
}

ENGINE_COMPONENT(GlobalAudioSystem);
