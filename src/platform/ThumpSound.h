#pragma once

#include <QByteArray>

namespace ludora {

// The short low thump that answers a sound effect in panel mode: low-passed
// noise under a falling envelope, made in memory as a 16-bit mono WAV at
// 22050 Hz (7717 samples, 0.35 s).
inline constexpr int kThumpSamples = 7717;
inline constexpr int kThumpRate = 22050;

QByteArray makeThumpWav();

// Plays the thump from its start through the default audio output, at
// volume 0.8. One player for the process, made on first use; a thump still
// playing starts over rather than overlapping. Without an audio device it
// is silent and says nothing, and the next call tries again. GUI thread.
void playThump();

// Whether a player exists (it is made by the first play that finds a device).
bool thumpPlayerReady();

} // namespace ludora
