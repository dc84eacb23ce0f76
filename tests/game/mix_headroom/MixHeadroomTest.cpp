// Headroom of the real mix: the SDL_mixer back-end plays the generated music
// and, at moments spread over the whole tune, the two sounds of a thumbnail
// pick at once. SDL's disk driver writes what the mixer sends to the device;
// at the play volume and at full music volume alike the loudest sample stays
// under -1 dBFS and nothing reaches full scale.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/sdl/SdlAudio.h"

namespace fs = std::filesystem;

namespace {

struct MixFigures {
    double peakDbfs = -200;
    long clipped = 0;  // samples at full scale
    long samples = 0;
};

MixFigures Measure(const fs::path& raw) {
    MixFigures f;
    std::ifstream in(raw, std::ios::binary);
    std::vector<std::int16_t> buf(1 << 16);
    int peak = 0;
    while (in) {
        in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(buf.size() * 2));
        const auto n = static_cast<std::size_t>(in.gcount() / 2);
        for (std::size_t i = 0; i < n; ++i) {
            const int a = std::abs(static_cast<int>(buf[i]));
            peak = std::max(peak, a);
            f.clipped += a >= 32767;
        }
        f.samples += static_cast<long>(n);
    }
    if (peak > 0) f.peakDbfs = 20 * std::log10(peak / 32768.0);
    return f;
}

// The mixer's device is the one open device; holding its lock puts the
// calls that follow into one and the same mixing pass.
void LockMixer(bool lock) {
    for (SDL_AudioDeviceID id = 1; id < 8; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) lock ? SDL_LockAudioDevice(id) : SDL_UnlockAudioDevice(id);
}

// Plays music at `musicVolume` with `picks` thumbnail picks over it; returns
// the figures of the mixed output.
MixFigures MixPicks(const fs::path& res, const fs::path& raw, float musicVolume, int picks) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as it can mix
    {
        auto backend = engine::createSdlAudioBackend(true);
        if (!backend) return {};
        backend->playMusic((res / "TovelinBgMusic.mp3").string(), true);
        backend->setMusicVolume(musicVolume);
        double length = 0;
        for (int k = 0; k < picks; ++k) {
            LockMixer(true);
            if (length <= 0) length = Mix_MusicDuration(nullptr);
            Mix_SetMusicPosition(length * k / picks);
            backend->playEffect((res / "TapSound.mp3").string(), false, 1, 0, 1);
            backend->playEffect((res / "star.mp3").string(), false, 1, 0, 1);
            LockMixer(false);
            while (Mix_Playing(-1) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    return Measure(raw);
}

}  // namespace

TEST(MixHeadroom, PickOverMusicKeepsHeadroom) {
    const fs::path res = fs::path(VELMORA_BUILD_DIR) / "Resources";
    if (!fs::exists(res / "star.mp3")) GTEST_SKIP() << "no generated sounds in " << res;
    const fs::path raw = fs::temp_directory_path() / ("velmora-mix-" + std::to_string(::getpid()) + ".raw");

    // 0.5: the volume the home screen sets for play; 1.0: what a return to
    // the foreground sets. Both keep the same headroom.
    for (const float volume : {0.5f, 1.0f}) {
        const MixFigures f = MixPicks(res, raw, volume, 24);
        fs::remove(raw);
        ASSERT_GT(f.samples, 44100 * 2 * 10) << "the disk driver wrote too little";
        std::printf("mix: music at %.1f with tap + star: peak %.2f dBFS, %ld samples at full scale\n",
                    static_cast<double>(volume), f.peakDbfs, f.clipped);
        EXPECT_LT(f.peakDbfs, -1.0) << "music volume " << volume;
        EXPECT_EQ(f.clipped, 0) << "music volume " << volume;
    }
}
