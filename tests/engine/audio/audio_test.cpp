/*
 * Checks sound sources both as game objects that keep their own playing time and as the mixer
 * plays them, with SDL's dummy driver standing in for a sound card. Play makes a source that
 * starts by itself and hands it back for the test to alter. The mixer tests then call Update with
 * the place to listen from and read SDL_mixer's channels, so a change to a source must be followed
 * by an Update before it can be checked there.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_source.h"
#include "engine/scene/scene.h"
#include "engine/sdl/sound_output.h"
#include "support/device.h"

namespace engine {
namespace {

class AudioTest : public testing::Test {
protected:
    AudioTest() { UseDriver("dummy"); }
    // The hint belongs to the whole process, so it is put back for the tests that run after this
    // one.
    ~AudioTest() override { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }

    static void UseDriver(const char* name) {
        // Override priority makes this name win over one set in the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name, SDL_HINT_OVERRIDE);
    }
    static AudioSource& Play(std::string_view clip, bool loop) {
        return NewObject("Speaker").Add<AudioSource>([&](AudioSource& source) {
            source.clip = &Load<AudioClip>(clip);
            source.loop = loop;
            source.auto_play = true;
        });
    }

    test::Devices devices;
    test::Device& device = devices.Add();
};

TEST_F(AudioTest, ASourcePlaysForItsClipsLengthInRealTime) {
    // Game time stands still, so a source can only end here by counting real time.
    device.GetRuntime().clock.time_scale = 0;
    AudioSource& once = Play("sounds/fire_loop", false);
    AudioSource& looped = Play("sounds/fire_loop", true);
    // The clip is swapped after the source was set going; the single run must still last past 2.9
    // seconds and be over by 3.1.
    once.clip = &Load<AudioClip>("sounds/click");
    devices.Run(2.9);
    EXPECT_TRUE(once.IsPlaying());
    devices.Run(0.2);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_TRUE(looped.IsPlaying());

    once.Play();
    EXPECT_TRUE(once.IsPlaying());
    once.Stop();
    EXPECT_FALSE(once.IsPlaying());
}

TEST_F(AudioTest, ASourceIsSilentWhileSwitchedOff) {
    AudioSource& source = Play("sounds/fire_loop", true);
    source.Object().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    source.Object().SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioTest, ADamagedClipIsRefused) {
    using namespace std::string_view_literals;
    const test::TempFolder folder;
    // The sv suffix keeps the zero bytes, at which a plain C string would end. The last two have a
    // data chunk with no format before it, and a format chunk claiming 0xffffffff bytes.
    const std::string_view files[] = {""sv, "not a sound at all"sv,
                                      "RIFF....WAVEdata\4\0\0\0...."sv,
                                      "RIFF....WAVEfmt \xff\xff\xff\xff"sv};
    for (const std::string_view bytes : files) {
        std::ofstream(folder / "damaged.wav", std::ios::binary) << bytes;
        RuntimeOptions options;
        options.asset_folders = {folder.Path()};
        Runtime runtime(options);
        const Runtime::Scope scope(runtime);
        EXPECT_THAT([] { Load<AudioClip>("damaged"); },
                    testing::ThrowsMessage<AssetError>(testing::HasSubstr("expected a WAV file")));
    }
}

TEST_F(AudioTest, EveryShippedSoundDecodesToItsLength) {
    const SoundOutput output;
    ASSERT_TRUE(output.HasDevice());
    int rate = 0, speakers = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &speakers);
    // At 44100 Hz, 2 speakers and 16 bits this gives 44100 * 2 * 16 / 8 = 176400.
    const double bytes_per_second = rate * speakers * SDL_AUDIO_BITSIZE(format) / 8;

    for (const auto& file :
         std::filesystem::directory_iterator(test::SourcePath("assets/sounds"))) {
        const auto& clip = Load<AudioClip>("sounds/" + file.path().stem().string());
        // SDL_mixer converts the samples to the opened device's format, so alen has to be divided
        // by that format's byte rate and not the file's.
        Mix_Chunk* samples = Mix_LoadWAV(clip.File().c_str());
        ASSERT_NE(samples, nullptr) << clip.Path();
        EXPECT_NEAR(samples->alen / bytes_per_second, clip.Length(), 0.01) << clip.Path();
        Mix_FreeChunk(samples);
    }
}

TEST_F(AudioTest, TheMixerFollowsVolumeDistanceAndDestruction) {
    SoundOutput output;
    AudioSource& fire = Play("sounds/fire_loop", true);
    fire.range = 10;
    output.Update({20, 0, 0});
    EXPECT_EQ(Mix_Playing(-1), 0);
    output.Update({5, 0, 0});
    EXPECT_EQ(Mix_Playing(-1), 1);
    // At 5 of a range of 10 half the volume is left. Passing -1 reads the volume without setting
    // it.
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);

    fire.volume = Local<AudioListener>().volume = 0.5f;
    fire.Play();
    output.Update({});
    EXPECT_EQ(Mix_Playing(-1), 1);
    // Source and listener multiply: 0.5 * 0.5 leaves a quarter. Playing again has not taken a
    // second channel.
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4);

    fire.Object().DestroyNow();
    output.Update({});
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, AnUrgentSoundTakesAVoiceAndItsVictimDoesNotStartOver) {
    SoundOutput output;
    // Counting from 1 leaves one voice free, which the music then takes as the last channel,
    // kVoices - 1.
    for (int i = 1; i < SoundOutput::kVoices; ++i) Play("sounds/fire_loop", true);
    Play("sounds/music_dusk", false);
    output.Update({});
    AudioSource& urgent = Play("sounds/rain_loop", true);
    urgent.priority = 0;
    urgent.volume = 0.25f;
    output.Update({});
    EXPECT_EQ(Mix_Volume(SoundOutput::kVoices - 1, -1), MIX_MAX_VOLUME / 4);

    urgent.Stop();
    output.Update({});
    // The music that lost its channel must not come back once the urgent sound stops, so one voice
    // stays empty.
    EXPECT_EQ(Mix_Playing(-1), SoundOutput::kVoices - 1);
}

TEST_F(AudioTest, WithoutADeviceTheGameGoesOnSilently) {
    // The driver has to be named before SoundOutput is built, since that is what opens the device.
    UseDriver("no such driver");
    SoundOutput output;
    const AudioSource& source = Play("sounds/chop", false);
    output.Update({});
    EXPECT_FALSE(output.HasDevice());
    EXPECT_TRUE(source.IsPlaying());
}

}  // namespace
}  // namespace engine
