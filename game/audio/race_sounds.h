#pragma once
// The race's announcements: the countdown's "3", "2", "1", the start's "GO", the player's
// checkpoints and laps, and the finish (won or lost), each a clip of the audio configuration
// played once, flat, through its FX group. The race code calls Play at the moment itself:
//
//   RaceSounds::Play(RaceSounds::Moment::Countdown);               // with "3", "2" and "1"
//   RaceSounds::Play(RaceSounds::MomentOfPass(cp, accepted, lapBefore, lapAfter, maxLaps));
//
// FX pauses with game time, so an announcement made just before the pause menu opens holds until
// the race goes on. Race music (the configuration's musicClips) is started by EnsureRaceMusic.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"

class GlobalAudioSystemConfig;

namespace RaceSounds {

enum class Moment { None, Countdown, Start, Checkpoint, Lap, Won, Lost };

// The clip of the configuration that sounds at a moment (null for None).
//   Countdown countdownClip · Start raceStartClip · Checkpoint checkpointPassedClip ·
//   Lap lapPassedClip · Won missionCompleteClip · Lost missionFailClip
engine::AudioClipPtr ClipFor(const GlobalAudioSystemConfig& config, Moment moment);

// What a pass of the player's car through checkpoint cpNum is: a checkpoint taken in order
// (accepted) other than the line; the line with the lap count going up is a lap, except the
// last one, which is the finish and sounds with the results (FinishMoment). Anything else (the
// line crossed at the start, a checkpoint out of order) sounds nothing.
Moment MomentOfPass(int cpNum, bool accepted, int lapBefore, int lapAfter, int maxLaps);

// The finish: won for a place that earns a trophy (the first three), lost otherwise.
Moment FinishMoment(int rank);

// Plays the moment's clip once on the race's flat FX source. Nothing without a clip or a
// configuration (the configuration's absence is reported by its loader).
void Play(Moment moment);

// The flat FX source of the scene's audio system that the announcements play on; made on first
// use below the audio system's object. Null when no runtime runs.
engine::AudioSource* Source();

// Gives the race scene its music unless it already has some: an object "RaceMusic" carrying a
// MusicPlaylist of the configuration's musicClips.
void EnsureRaceMusic();

}  // namespace RaceSounds
