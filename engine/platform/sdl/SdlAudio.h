// SdlAudio: the audio back-end over SDL2_mixer (MP3, OGG, WAV, ...). Music
// streams from its file; effects are decoded once and cached by path, each
// play on a free mixer channel with its gain (channel volume) and pan (left /
// right balance). The mixer cannot change pitch: a pitch other than 1 plays
// at normal pitch and is logged once. A sound that cannot be loaded is logged
// once by path and plays nothing (an effect returns id 0).
//
// Only one back-end can own the mixer at a time; the factory refuses a second.
#pragma once

#include <memory>

#include "engine/platform/AudioEngine.h"

namespace engine {

// Opens the default audio device and the mixer. Null (with one log line)
// when no device can be opened, when SDL picks a silent driver ("dummy",
// "disk": the test set-up) unless allowSilentDriver is set, or when another
// back-end already owns the mixer; the caller then uses the null back-end.
std::unique_ptr<AudioBackend> createSdlAudioBackend(bool allowSilentDriver = false);

}  // namespace engine
