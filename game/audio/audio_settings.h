#pragma once
// The player's sound switch: the main store's "AudioSettings" (1 = sound on, the default; any
// other value = off). Off silences every mixer group and the interface source: sounds still
// start and end in time (so nothing that waits for a sound to end hangs), they are just not
// heard. The `--mute` option silences everything the same way, below this, in the engine.

#include <memory>

class GlobalAudioSystem;
class GlobalAudioSystemConfig;

namespace audio_settings {

// True while "AudioSettings" reads 1 (read with default 1).
bool SoundOn();

// Mutes or unmutes the configuration's top groups (none without a configuration) (every group routes through one of them) and
// the audio system's interface source to follow SoundOn. Run by the scene's audio system every
// frame, so a change in the settings panel is heard at once.
void Apply(GlobalAudioSystem* system, const GlobalAudioSystemConfig* config);

}  // namespace audio_settings
