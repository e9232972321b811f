#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

float AudioBackend::SanitizeGain(float gain) { return std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f; }
float AudioBackend::SanitizePitch(float pitch) {
    return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, MAX_PITCH) : 1.0f;
}
float AudioBackend::SanitizePan(float pan) { return std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f; }

namespace {
// Position slack in seconds, so that summing a frame time in floats (60 x 1/60) ends a one-second
// clip on the 60th frame rather than the 61st.
constexpr double END_TOLERANCE = 1e-6;
}  // namespace

struct NullAudioBackend::Impl {
    struct Voice {
        AudioClipPtr clip;
        VoiceSettings settings;
        double position = 0.0;  // seconds into the clip
        // Started since the last Update: it begins sounding at that Update, so the frame it was
        // started in does not count towards its length.
        bool fresh = true;
    };
    // The active voices in the order of their ids. A few dozen sound at once and sources ask
    // after theirs every frame: a search of one short sorted array beats a hash table's buckets.
    // Ids grow with each start, so a new voice goes at the end (until the ids wrap round).
    std::vector<std::pair<VoiceId, Voice>> voices;
    VoiceId nextId = 1;
    std::vector<Started> startLog;

    std::vector<std::pair<VoiceId, Voice>>::iterator Place(VoiceId id) {
        return std::lower_bound(voices.begin(), voices.end(), id,
                                [](const std::pair<VoiceId, Voice>& v, VoiceId key) { return v.first < key; });
    }
    Voice* Find(VoiceId id) {
        auto it = Place(id);
        return it != voices.end() && it->first == id ? &it->second : nullptr;
    }
    const Voice* Find(VoiceId id) const { return const_cast<Impl*>(this)->Find(id); }
};

NullAudioBackend::NullAudioBackend() : impl_(std::make_unique<Impl>()) {}
NullAudioBackend::~NullAudioBackend() = default;

VoiceId NullAudioBackend::StartVoice(const AudioClipPtr& clip, const VoiceSettings& settings) {
    if (!clip) return NO_VOICE;
    Impl::Voice voice;
    voice.clip = clip;
    voice.settings = settings;
    voice.settings.gain = SanitizeGain(settings.gain);
    voice.settings.pitch = SanitizePitch(settings.pitch);
    voice.settings.pan = SanitizePan(settings.pan);
    const double length = clip->Length();
    voice.position = std::isfinite(settings.startSeconds) ? std::clamp<double>(settings.startSeconds, 0.0, length) : 0.0;
    VoiceId id = impl_->nextId++;
    if (impl_->nextId == NO_VOICE) impl_->nextId = 1;
    if (impl_->startLog.size() >= START_LOG_LIMIT)
        impl_->startLog.erase(impl_->startLog.begin(), impl_->startLog.begin() + START_LOG_LIMIT / 2);
    impl_->startLog.push_back({id, clip->Name(), voice.settings});
    auto& voices = impl_->voices;
    if (voices.empty() || voices.back().first < id) voices.emplace_back(id, std::move(voice));
    else voices.emplace(impl_->Place(id), id, std::move(voice));
    return id;
}

void NullAudioBackend::StopVoice(VoiceId voice) {
    auto it = impl_->Place(voice);
    if (it != impl_->voices.end() && it->first == voice) impl_->voices.erase(it);
}

void NullAudioBackend::SetGain(VoiceId voice, float gain) {
    if (auto* v = impl_->Find(voice)) v->settings.gain = SanitizeGain(gain);
}
void NullAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (auto* v = impl_->Find(voice)) v->settings.pitch = SanitizePitch(pitch);
}
void NullAudioBackend::SetPan(VoiceId voice, float pan) {
    if (auto* v = impl_->Find(voice)) v->settings.pan = SanitizePan(pan);
}
void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (auto* v = impl_->Find(voice)) v->settings.paused = paused;
}
void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (auto* v = impl_->Find(voice)) v->settings.loop = loop;
}
bool NullAudioBackend::IsVoiceActive(VoiceId voice) const { return impl_->Find(voice) != nullptr; }
float NullAudioBackend::VoicePosition(VoiceId voice) const {
    const auto* v = impl_->Find(voice);
    return v ? static_cast<float>(v->position) : 0.0f;
}
std::size_t NullAudioBackend::ActiveVoiceCount() const { return impl_->voices.size(); }

const VoiceSettings* NullAudioBackend::Settings(VoiceId voice) const {
    const auto* v = impl_->Find(voice);
    return v ? &v->settings : nullptr;
}

std::vector<VoiceId> NullAudioBackend::ActiveVoices() const {
    std::vector<VoiceId> ids;
    for (const auto& [id, voice] : impl_->voices) ids.push_back(id);
    std::sort(ids.begin(), ids.end());  // ids grow with each start
    return ids;
}

AudioClipPtr NullAudioBackend::Clip(VoiceId voice) const {
    const auto* v = impl_->Find(voice);
    return v ? v->clip : nullptr;
}

const std::vector<NullAudioBackend::Started>& NullAudioBackend::StartLog() const { return impl_->startLog; }
void NullAudioBackend::ClearStartLog() { impl_->startLog.clear(); }

void NullAudioBackend::Update(float unscaledDeltaSeconds) {
    const double dt = std::isfinite(unscaledDeltaSeconds) ? std::max(0.0f, unscaledDeltaSeconds) : 0.0;
    for (auto it = impl_->voices.begin(); it != impl_->voices.end();) {
        auto& v = it->second;
        const double length = v.clip->Length();
        if (v.fresh) {
            v.fresh = false;
        } else if (!v.settings.paused) {
            v.position += dt * v.settings.pitch;
        }
        if (v.settings.loop) {
            if (length > 0 && v.position >= length) v.position = std::fmod(v.position, length);
            ++it;
        } else if (!v.settings.paused && v.position + END_TOLERANCE >= length) {
            it = impl_->voices.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
