#pragma once
// GameSettings: the player's settings, kept in the preferences store and applied at start and at
// every change: the master, music and effects volumes (the mixer groups "Master",
// "BackgroundMusic" and "Fx" of the audio configuration), sound on or off (the game data
// store's "AudioSettings", 1 = on, which also gates the interface sounds), fullscreen, and the
// graphics quality the renderer reads.
//
// Preference entries (written at once):
//   "MasterVolume", "MusicVolume", "FxVolume"  float 0..1; absent = 1
//   "Fullscreen"                               int 1 = fullscreen, 0 = a window; absent = a window
//   "GraphicsQuality"                          int 0 low, 1 medium, 2 high; absent = chosen by
//                                              the renderer from the first frames' cost
//
// A volume scales the group's authored volume: at 1 a group plays as the game's mix has it (the
// music sits below the effects), at 0 it is silent. Sound off mutes the master group, so every
// sound stops whatever the volumes say, and the volumes are kept for when it comes back on.

#include <cstdint>
#include <optional>
#include <string_view>

class GameSettings {
public:
    GameSettings() = delete;

    static constexpr const char* MASTER_VOLUME = "MasterVolume";
    static constexpr const char* MUSIC_VOLUME = "MusicVolume";
    static constexpr const char* FX_VOLUME = "FxVolume";
    static constexpr const char* FULLSCREEN = "Fullscreen";
    static constexpr const char* GRAPHICS_QUALITY = "GraphicsQuality";
    static constexpr int32_t QUALITY_LOW = 0;
    static constexpr int32_t QUALITY_HIGH = 2;

    enum class Volume { Master, Music, Fx };

    // The saved value, 0..1 (1 when none is saved; a saved value outside is clamped).
    static float GetVolume(Volume volume);
    // Saves and applies; the value is clamped to 0..1 (a value that is not a number counts as 0).
    static void SetVolume(Volume volume, float value);

    static bool SoundOn();
    static void SetSoundOn(bool on);

    static bool Fullscreen();
    // Saves, and switches the window when there is one (headless: only saved).
    static void SetFullscreen(bool fullscreen);

    // The saved quality, or nullopt for "automatic" (no entry, or one outside 0..2).
    static std::optional<int32_t> GraphicsQuality();
    // 0..2 saves that quality; anything else (the automatic choice) removes the entry, so the
    // renderer chooses again.
    static void SetGraphicsQuality(std::optional<int32_t> quality);
    // "Low", "Medium", "High" or "Auto".
    static std::string_view QualityName(std::optional<int32_t> quality);

    // Applies the saved volumes and sound switch to the mixer groups; at start and after a
    // change. Fullscreen is applied by the window's opening options at start.
    static void ApplyAudio();
};
