// The SDL_mixer back-end on SDL's silent "dummy" driver: the mixer runs for
// real (channels, volumes, music), only nothing reaches a speaker.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/sdl/SdlAudio.h"

namespace {

// 0.2 s of a 440 Hz tone, 16-bit mono PCM.
void writeWav(const std::string& path) {
    // 22050 / 5 = 4410 samples, which is 8820 bytes of data.
    const std::uint32_t rate = 22050, samples = rate / 5;
    std::vector<std::int16_t> pcm(samples);
    for (std::uint32_t i = 0; i < samples; ++i)
        pcm[i] = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate));
    // Writes the bytes in the machine's own order; WAV fields are little-endian, so this expects a
    // little-endian host.
    auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    const std::uint32_t bytes = samples * 2;
    o.write("RIFF", 4);
    // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36, plus the samples.
    u32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);  // PCM
    u16(o, 1);  // mono
    u32(o, rate);
    // Bytes per second: one channel of 2-byte samples, 44100.
    u32(o, rate * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, bytes);
    o.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}

// About a second of silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz,
// mono): empty side information decodes to silence.
void writeMp3(const std::string& path) {
    // A frame at this rate is 144 * 128000 / 44100 = 417.96 bytes, rounded down without padding.
    std::vector<char> frame(417, 0);
    frame[0] = static_cast<char>(0xFF);
    frame[1] = static_cast<char>(0xFB);
    frame[2] = static_cast<char>(0x90);
    frame[3] = static_cast<char>(0xC4);
    std::ofstream o(path, std::ios::binary);
    // A frame holds 1152 samples, about 26 ms, so 40 of them last about 1.04 s.
    for (int i = 0; i < 40; ++i) o.write(frame.data(), static_cast<std::streamsize>(frame.size()));
}

// Returns the lowest channel in use, or -1 when all are idle. Passing -1 to Mix_AllocateChannels
// only asks for the count.
int playingChannel() {
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        if (Mix_Playing(c)) return c;
    return -1;
}

// Gives each test a folder with a tone in it and collects log lines. Back-ends are locals of the
// test bodies, so they are gone before TearDown deletes the files.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test processes running side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("velmora-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        tone = (dir / "tone.wav").string();
        writeWav(tone);
        // The sink holds a pointer to this fixture, so TearDown must put the old one back before
        // the fixture dies.
        previous = engine::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        engine::setLogSink(previous);
        std::filesystem::remove_all(dir);
    }
    // Counts matching lines, not matches: a line holding the text twice counts once.
    int linesWith(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }

    std::filesystem::path dir;
    std::string tone;
    std::vector<std::string> lines;
    engine::LogSink previous;
};

TEST_F(SdlAudioTest, SilentDriverCountsAsNoDeviceUnlessAllowed) {
    EXPECT_EQ(engine::createSdlAudioBackend(), nullptr);
    EXPECT_EQ(linesWith("dummy"), 1);

    auto backend = engine::createSdlAudioBackend(true);
    ASSERT_NE(backend, nullptr);
    EXPECT_STREQ(backend->name(), "sdl_mixer");
    // The mixer has one owner at a time; it is free again once the owner goes.
    EXPECT_EQ(engine::createSdlAudioBackend(true), nullptr);
    EXPECT_EQ(linesWith("already in use"), 1);
    // Releases the mixer first; with the owner still alive the next call would return null again.
    backend.reset();
    EXPECT_NE(engine::createSdlAudioBackend(true), nullptr);
}

TEST_F(SdlAudioTest, EffectsPlayWithTheirGainAndStopTogether) {
    auto backend = engine::createSdlAudioBackend(true);
    ASSERT_NE(backend, nullptr);
    // Looped, because the tone lasts only 0.2 s and must still be playing when the channel is
    // looked up and counted.
    const unsigned first = backend->playEffect(tone, true, 1.0f, -0.5f, 0.5f);
    EXPECT_NE(first, 0u);
    // Only one effect is playing yet, so the channel found is the one it uses.
    const int channel = playingChannel();
    ASSERT_GE(channel, 0);
    // A volume of -1 asks without changing; gain 0.5 gives 64 of 128.
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
    EXPECT_NE(backend->playEffect(tone, false, 1.0f, 0.0f, 1.0f), first);  // ids are unique
    EXPECT_EQ(Mix_Playing(-1), 2);

    backend->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SdlAudioTest, EveryChannelBusyDropsTheEffectWithOneLine) {
    auto backend = engine::createSdlAudioBackend(true);
    ASSERT_NE(backend, nullptr);
    const int channels = Mix_AllocateChannels(-1);
    // Looping effects hold their channels, so none frees up before the two refused calls below.
    for (int i = 0; i < channels; ++i) ASSERT_NE(backend->playEffect(tone, true, 1, 0, 1), 0u);
    EXPECT_EQ(backend->playEffect(tone, true, 1, 0, 1), 0u);
    EXPECT_EQ(backend->playEffect(tone, true, 1, 0, 1), 0u);
    EXPECT_EQ(linesWith("busy"), 1);
    backend->stopAllEffects();
    EXPECT_NE(backend->playEffect(tone, false, 1, 0, 1), 0u);
}

TEST_F(SdlAudioTest, MusicPlaysLoopsAndFollowsTheVolume) {
    auto backend = engine::createSdlAudioBackend(true);
    ASSERT_NE(backend, nullptr);
    backend->playMusic(tone, true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    backend->setMusicVolume(0.5f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    // A gain above 1 is held at the mixer's maximum.
    backend->setMusicVolume(3.0f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    backend->pauseAll();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    backend->resumeAll();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    backend->stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SdlAudioTest, Mp3PlaysAsMusicAndAsEffect) {
    auto backend = engine::createSdlAudioBackend(true);
    ASSERT_NE(backend, nullptr);
    const std::string mp3 = (dir / "silence.mp3").string();
    writeMp3(mp3);
    backend->playMusic(mp3, false);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_NE(backend->playEffect(mp3, false, 1, 0, 1), 0u);
    // Music has its own stream outside the numbered channels, so only the effect is counted.
    EXPECT_EQ(Mix_Playing(-1), 1);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(SdlAudioTest, BadSoundsAndPitchAreLoggedOnce) {
    auto backend = engine::createSdlAudioBackend(true);
    ASSERT_NE(backend, nullptr);
    const std::string missing = (dir / "missing.mp3").string();
    const std::string garbage = (dir / "garbage.mp3").string();
    std::ofstream(garbage) << "not a sound at all";
    // The second round repeats the same failures, which must return 0 again without a new log
    // line.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(backend->playEffect(missing, false, 1, 0, 1), 0u);
        EXPECT_EQ(backend->playEffect(garbage, false, 1, 0, 1), 0u);
        backend->playMusic(missing, true);
        EXPECT_EQ(Mix_PlayingMusic(), 0);
    }
    EXPECT_EQ(linesWith("missing.mp3"), 1);  // once, whether asked for as effect or music
    EXPECT_EQ(linesWith("garbage.mp3"), 1);

    EXPECT_NE(backend->playEffect(tone, false, 1.5f, 0, 1), 0u);  // plays, at normal pitch
    backend->playEffect(tone, false, 0.5f, 0, 1);
    // Two different pitches, 1.5 and 0.5, share one line.
    EXPECT_EQ(linesWith("pitch"), 1);
}

}  // namespace
