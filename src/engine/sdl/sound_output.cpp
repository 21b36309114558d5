/*
 * Matches a fixed set of mixer voices to the audio sources that are playing, by playback number.
 * Each Update picks the most deserving sources, stops voices whose playback is no longer among
 * them, adjusts the rest and starts what is new. Decoded files are cached until destruction.
 * Without a device, Update and the destructor return at once.
 */
#include "engine/sdl/sound_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <vector>

#include "engine/audio/audio_source.h"

namespace engine {
namespace {

// The format of our own clips, so that loading one needs no resampling.
constexpr int kSampleRate = 22050;
constexpr int kSpeakers = 1;
// At 22050 samples a second, one buffer lasts about 46 ms.
constexpr int kBufferSamples = 1024;

std::uint64_t PlaybackOf(const AudioSource* source) {
    return source->GetPlayback().number;
}

void SetVoiceVolume(int voice, float loudness) {
    Mix_Volume(voice, RoundToInt(loudness * MIX_MAX_VOLUME));
}

/// The playing sources that deserve a voice. A loop out of earshot needs none.
std::vector<AudioSource*> ChooseSources(Vec3 listener_position) {
    std::vector<AudioSource*> chosen = AudioSource::GetAll().FindAll([&](AudioSource& source) {
        return source.IsPlaying() &&
               (!source.GetPlayback().loop || source.LoudnessAt(listener_position) > 0);
    });
    // Lower numbers come first and equals keep their order, so the cut below drops the highest
    // numbers.
    std::ranges::stable_sort(chosen, {}, &AudioSource::priority);
    if (chosen.size() > SoundOutput::kVoices) chosen.resize(SoundOutput::kVoices);
    return chosen;
}

}  // namespace

SoundOutput::SoundOutput() {
    const bool has_driver = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // The closing 0 permits no change of format, so SDL converts for a device that differs.
    has_device = has_driver && Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, kSpeakers,
                                                   kBufferSamples, nullptr, 0) == 0;
    if (has_device) {
        Mix_AllocateChannels(kVoices);
        return;
    }
    LogInfo("No sound device, going on silently: {}", SDL_GetError());
    // Undone here because the destructor skips everything when there is no device.
    if (has_driver) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundOutput::~SoundOutput() {
    if (!has_device) return;
    // Chunks go before the mixer closes. Entries of files that failed to load are null, which
    // Mix_FreeChunk accepts.
    for (const auto& [file, samples] : samples_by_file) Mix_FreeChunk(samples);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundOutput::Update(Vec3 listener_position) {
    if (!has_device) return;
    std::vector<AudioSource*> unvoiced = ChooseSources(listener_position);

    // Each voice that goes on takes its source off the list. As at most kVoices were chosen,
    // enough voices are free for all that remain.
    for (int voice = 0; voice < kVoices; ++voice) {
        if (voices[voice] == 0) continue;
        const auto source = std::ranges::find(unvoiced, voices[voice], PlaybackOf);
        if (source == unvoiced.end()) {
            Mix_HaltChannel(voice);
            voices[voice] = 0;
        } else {
            SetVoiceVolume(voice, (*source)->LoudnessAt(listener_position));
            unvoiced.erase(source);
        }
    }

    // A loop may join in at any time; any other sound that missed its moment is dropped.
    for (const AudioSource* source : unvoiced) {
        if (source->GetPlayback().loop || PlaybackOf(source) > newest_playback) {
            Start(*source, source->LoudnessAt(listener_position));
        }
    }
    // This follows the starts, which need the old value, and counts sources that got no voice too:
    // a one-shot crowded out now will not start late.
    for (const AudioSource& source : AudioSource::GetAll()) {
        newest_playback = std::max(newest_playback, PlaybackOf(&source));
    }
}

void SoundOutput::Start(const AudioSource& source, float loudness) {
    const AudioSource::Playback& playback = source.GetPlayback();
    Mix_Chunk* samples = Samples(playback.clip->File());
    if (!samples) return;
    // Relies on Update having freed a voice first; with none free, at() throws.
    const int voice = static_cast<int>(std::ranges::find(voices, 0u) - voices.begin());
    voices.at(voice) = playback.number;
    SetVoiceVolume(voice, loudness);
    Mix_PlayChannel(voice, samples, playback.loop ? -1 : 0);
}

Mix_Chunk* SoundOutput::Samples(const std::string& file) {
    // A failed load stays in the map as null, so a broken file is read and logged once, even if a
    // loop asks for it every frame.
    const auto [entry, is_new] = samples_by_file.try_emplace(file);
    if (is_new) {
        entry->second = Mix_LoadWAV(file.c_str());
        if (!entry->second) LogError("Cannot play {}: {}", file, Mix_GetError());
    }
    return entry->second;
}

}  // namespace engine
