/*
 * Tests sound from the file header up: reading a WAV's length, a null backend that only keeps a
 * record of voices, sources that play through the current backend, and the SDL mixer backend. The
 * fixture writes silent WAVs of known length and makes its own null backend current, so voices run
 * out when a test moves the engine clock. The mixer tests install the SDL backend in its place.
 * Where the device opens in the background, they wait in real time and call Poll on each turn.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/audio/WavHeader.h"

#include <SDL2/SDL.h>
#include "engine/content/ContentStore.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Lowest byte first, as WAV files need it: 8000 is 0x1F40 and goes out as 40 1F 00 00.
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// A mono 16-bit WAV at 8000 Hz: 16000 bytes of sound per second.
std::string Wav(double seconds, const std::string& extraChunk = "", int64_t statedDataSize = -1) {
    const auto dataSize = static_cast<uint32_t>(seconds * 16000.0);
    std::string body = "WAVE";
    body += "fmt ";
    // 16 bytes of format follow: PCM, one channel, 8000 samples a second, 16000 bytes a second, 2
    // bytes a frame, 16 bits a sample. The byte rate must agree with the 16000 used for dataSize,
    // or the file's length is not the one asked for.
    Put32(body, 16);
    Put16(body, 1);
    Put16(body, 1);
    Put32(body, 8000);
    Put32(body, 16000);
    Put16(body, 2);
    Put16(body, 16);
    body += extraChunk;
    body += "data";
    // Only the stated size can differ from the truth; the bytes written below are the real count.
    // A negative argument means no override, and 64 bits leave room for 0xFFFFFFFF beside it.
    Put32(body, statedDataSize < 0 ? dataSize : static_cast<uint32_t>(statedDataSize));
    body += std::string(dataSize, '\0');
    std::string file = "RIFF";
    // Counts everything after this field, "WAVE" included: 16036 for one second without an extra
    // chunk.
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A content root with clips of known lengths.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        Log::Clear();
        previousRoot = ContentStore::Root();
        // The process id keeps test programs running side by side out of each other's folder.
        root = fs::temp_directory_path() / ("crowdquiz-audio-" + std::to_string(::getpid()));
        Write(root / "Sounds/Effects/one.wav", Wav(1.0));
        Write(root / "Sounds/Effects/half.wav", Wav(0.5));
        Write(root / "Sounds/Effects/broken.wav", "not a wav at all");
        Write(root / "Sounds/Musics/Theme.wav", Wav(2.0));
        ContentStore::SetRoot(root.string());
        AudioBackend::SetCurrent(&backend);
    }
    // The backend is a member and dies with the fixture, so it must stop being current first. A
    // scene local to a test is gone before this runs, so its sources are destroyed while the
    // backend is still there.
    void TearDown() override {
        AudioBackend::SetCurrent(nullptr);
        ContentStore::SetRoot(previousRoot);
        fs::remove_all(root);
    }

    // Moves the engine clock without waiting; the null backend's voices run out by it.
    void Advance(float seconds) { Time::Advance(seconds); }

    std::string previousRoot;
    fs::path root;
    NullAudioBackend backend;
};

struct HeaderCase {
    const char* name;
    std::string bytes;
    std::optional<double> seconds;
};

TEST_F(AudioTest, WavHeaderGivesTheSoundsLength) {
    std::string list = "LIST";
    Put32(list, 5);
    // The stated 5 leaves out the padding byte, so a reader that skipped only 5 bytes would land
    // one short of "data".
    list += std::string("abcde") + '\0';  // odd size, padded
    // The unset size must give way to the 8000 bytes really in the file, which is 0.5 s. The
    // truncated file ends right after the format chunk's size: 12 + 8 = 20 bytes.
    const HeaderCase cases[] = {
        {"plain", Wav(1.0), 1.0},
        {"quarter second", Wav(0.25), 0.25},
        {"chunk before the data", Wav(0.5, list), 0.5},
        {"data size left unset by a stream writer", Wav(0.5, "", 0xFFFFFFFFLL), 0.5},
        {"not a wav", "RIFX1234WAVEfmt ", std::nullopt},
        {"truncated header", Wav(1.0).substr(0, 20), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Write(root / "case.wav", c.bytes);
        const auto seconds = WavHeader::ReadDuration((root / "case.wav").string());
        // Stops the test on a mismatch, so the expected value is there whenever it is read below.
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value());
        if (seconds) {
            EXPECT_NEAR(*seconds, *c.seconds, 1e-9);
        }
    }
    EXPECT_FALSE(WavHeader::ReadDuration((root / "missing.wav").string()).has_value());
}

TEST_F(AudioTest, NullBackendRecordsPlaysAndKeepsVoicesForTheClipLength) {
    Advance(3.0f);
    Time::SetTimeScale(0.0f);  // voices count real time, not game time
    const int voice = backend.PlayClip("Sounds/Effects/one", 0.7f, 1.0f, false);
    ASSERT_GE(voice, 0);
    ASSERT_EQ(backend.Plays().size(), 1u);
    EXPECT_EQ(backend.Plays()[0].clip, "Sounds/Effects/one");
    EXPECT_FLOAT_EQ(backend.Plays()[0].volume, 0.7f);
    EXPECT_DOUBLE_EQ(backend.Plays()[0].time, 3.0);

    Advance(0.9f);
    EXPECT_TRUE(backend.IsVoicePlaying(voice));
    // Now 1.1 s after the start, past the clip's 1 s, although the time scale is 0.
    Advance(0.2f);
    EXPECT_FALSE(backend.IsVoicePlaying(voice));

    EXPECT_EQ(backend.PlayClip("Sounds/Effects/nothing", 1.0f, 1.0f, false), -1);
    EXPECT_EQ(backend.PlayClip("", 1.0f, 1.0f, false), -1);
    EXPECT_EQ(backend.Plays().size(), 1u);
    EXPECT_TRUE(backend.HasClip("Sounds/Effects/half"));
    EXPECT_FALSE(backend.HasClip("Sounds/Effects/nothing"));
}

TEST_F(AudioTest, NullBackendVoicesPauseLoopStopAndFollowPitch) {
    const int paused = backend.PlayClip("Sounds/Effects/one", 1.0f, 1.0f, false);
    const int looping = backend.PlayClip("Sounds/Effects/half", 1.0f, 1.0f, true);
    const int fast = backend.PlayClip("Sounds/Effects/one", 1.0f, 2.0f, false);
    const int broken = backend.PlayClip("Sounds/Effects/broken", 1.0f, 1.0f, false);
    EXPECT_FALSE(backend.IsVoicePlaying(broken));  // unreadable length: over at once
    EXPECT_EQ(backend.PlayingCount(), 3);

    Advance(0.4f);
    // 0.4 s played leaves 0.6 s. After the pause, 0.5 s more is still within the clip and another
    // 0.2 s goes past its end.
    backend.PauseVoice(paused);
    EXPECT_FALSE(backend.IsVoicePlaying(paused));
    Advance(5.0f);  // paused time does not count
    EXPECT_TRUE(backend.IsVoicePlaying(looping));
    EXPECT_FALSE(backend.IsVoicePlaying(fast));  // half a second at double pitch
    backend.ResumeVoice(paused);
    Advance(0.5f);
    EXPECT_TRUE(backend.IsVoicePlaying(paused));
    Advance(0.2f);
    EXPECT_FALSE(backend.IsVoicePlaying(paused));

    backend.SetVoiceVolume(looping, 0.2f);
    EXPECT_FLOAT_EQ(backend.FindVoice(looping)->volume, 0.2f);
    backend.StopVoice(looping);
    EXPECT_FALSE(backend.IsVoicePlaying(looping));
    EXPECT_EQ(backend.FindVoice(looping), nullptr);
}

TEST_F(AudioTest, CurrentBackendDefaultsToAProcessWideNullBackend) {
    AudioBackend::SetCurrent(nullptr);
    AudioBackend& fallback = AudioBackend::Current();
    EXPECT_NE(&fallback, &backend);
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(&fallback), nullptr);
    AudioBackend::SetCurrent(&backend);
    EXPECT_EQ(&AudioBackend::Current(), &backend);
}

TEST_F(AudioTest, OneShotsOfOneSourceOverlapAndPlayRestartsItsClip) {
    Scene scene;
    auto* source = scene.CreateNode("Effects")->AddComponent<AudioSource>();
    source->volume = 0.5f;
    // This one-shot sounds from 0 to 1 s and the next from 0.5 to 1.5 s, so one is left at 1.1 s
    // and none at 1.6 s. The volume is the source's times the shot's own: 0.5 * 0.8 = 0.4.
    source->PlayOneShot({"Sounds/Effects/one"}, 0.8f);
    Advance(0.5f);
    source->PlayOneShot({"Sounds/Effects/one"});
    EXPECT_EQ(backend.PlayingCount(), 2);  // the first is still sounding
    ASSERT_EQ(backend.Plays().size(), 2u);
    EXPECT_FLOAT_EQ(backend.Plays()[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(backend.Plays()[1].volume, 0.5f);
    EXPECT_TRUE(source->IsPlaying());
    Advance(0.6f);
    EXPECT_EQ(backend.PlayingCount(), 1);
    Advance(0.5f);
    EXPECT_FALSE(source->IsPlaying());

    source->clip = {"Sounds/Musics/Theme"};
    source->loop = true;
    source->Play();
    source->Play();
    EXPECT_EQ(backend.PlayingCount(), 1);  // the second play replaced the first
    // Plays is a history and not what sounds now: two one-shots and both calls of Play.
    EXPECT_EQ(backend.Plays().size(), 4u);
}

TEST_F(AudioTest, SourcePausesResumesStopsAndSetsVolumeOnEveryVoice) {
    Scene scene;
    Node* node = scene.CreateNode("Music");
    auto* source = node->AddComponent<AudioSource>();
    source->clip = {"Sounds/Musics/Theme"};
    source->loop = true;
    source->Play();
    source->PlayOneShot({"Sounds/Effects/one"}, 0.5f);

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(backend.PlayingCount(), 0);
    Advance(10.0f);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(backend.PlayingCount(), 2);  // the one-shot was paused too, so it still has time left

    source->SetVolume(0.6f);
    // The fixture's fresh backend numbers voices from 1, so the music is 1 and the one-shot 2. The
    // one-shot keeps its own scale: 0.6 * 0.5 = 0.3.
    for (const int voice : {1, 2}) {
        ASSERT_NE(backend.FindVoice(voice), nullptr);
        EXPECT_FLOAT_EQ(backend.FindVoice(voice)->volume, voice == 1 ? 0.6f : 0.3f);
    }

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(backend.PlayingCount(), 0);

    source->Play();
    scene.DestroyImmediate(node);  // a destroyed source falls silent
    EXPECT_EQ(backend.PlayingCount(), 0);
}

TEST_F(AudioTest, PlayOnAwakeAndMissingClips) {
    Scene scene;
    Node* node = scene.CreateNode("Ambience");
    // Inactive while the component is added, so that clip and playOnAwake are set before it wakes;
    // activation then starts the sound.
    node->SetActive(false);
    auto* source = node->AddComponent<AudioSource>();
    source->clip = {"Sounds/Effects/half"};
    source->playOnAwake = true;
    EXPECT_TRUE(backend.Plays().empty());
    node->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());

    source->PlayOneShot({"Sounds/Effects/gone"});
    EXPECT_TRUE(Log::Contains("Sounds/Effects/gone"));
    EXPECT_EQ(backend.Plays().size(), 1u);
}

// SDL's dummy driver mixes without a sound card, so the mixer backend runs here too.
class SdlMixerTest : public AudioTest {
protected:
    // Also runs where Install failed or the test has already uninstalled the backend. The driver
    // variable belongs to the whole process, so it must not reach the next test.
    void TearDown() override {
        SdlMixerAudioBackend::Uninstall();
        unsetenv("SDL_AUDIODRIVER");
        AudioTest::TearDown();
    }
};

TEST_F(SdlMixerTest, WithoutADeviceItLogsAndKeepsTheCurrentBackend) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(SdlMixerAudioBackend::Install());
    EXPECT_TRUE(Log::Contains("[Audio] no sound device"));
    EXPECT_EQ(&AudioBackend::Current(), &backend);
}

TEST_F(SdlMixerTest, PlaysChunksAndStreamsLoopingMusic) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!SdlMixerAudioBackend::Install()) GTEST_SKIP() << "no dummy audio driver";
    AudioBackend& mixer = AudioBackend::Current();
    ASSERT_EQ(&mixer, SdlMixerAudioBackend::Instance());

    const int effect = mixer.PlayClip("Sounds/Effects/one", 1.0f, 1.0f, false);
    const int again = mixer.PlayClip("Sounds/Effects/one", 0.5f, 1.0f, false);
    ASSERT_GE(effect, 0);
    ASSERT_GE(again, 0);
    EXPECT_NE(effect, again);
    EXPECT_TRUE(mixer.IsVoicePlaying(effect));
    EXPECT_TRUE(mixer.IsVoicePlaying(again));
    mixer.PauseVoice(effect);
    EXPECT_FALSE(mixer.IsVoicePlaying(effect));
    mixer.ResumeVoice(effect);
    EXPECT_TRUE(mixer.IsVoicePlaying(effect));
    mixer.StopVoice(effect);
    EXPECT_FALSE(mixer.IsVoicePlaying(effect));
    EXPECT_TRUE(mixer.IsVoicePlaying(again));

    const int music = mixer.PlayClip("Sounds/Musics/Theme", 0.5f, 1.0f, true);
    ASSERT_GE(music, 0);
    EXPECT_TRUE(mixer.IsVoicePlaying(music));
    mixer.PauseVoice(music);
    EXPECT_FALSE(mixer.IsVoicePlaying(music));
    mixer.ResumeVoice(music);
    EXPECT_TRUE(mixer.IsVoicePlaying(music));
    const int next = mixer.PlayClip("Sounds/Musics/Theme", 0.5f, 1.0f, true);
    EXPECT_FALSE(mixer.IsVoicePlaying(music));  // one music track at a time
    EXPECT_TRUE(mixer.IsVoicePlaying(next));

    EXPECT_EQ(mixer.PlayClip("Sounds/Effects/nothing", 1.0f, 1.0f, false), -1);
    EXPECT_EQ(mixer.PlayClip("Sounds/Effects/broken", 1.0f, 1.0f, false), -1);
    EXPECT_TRUE(Log::Contains("[Audio] cannot load Sounds/Effects/broken"));
    // Two effects and two music plays; the two that failed are not recorded.
    EXPECT_EQ(mixer.Plays().size(), 4u);

    SdlMixerAudioBackend::Uninstall();
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(&AudioBackend::Current()), nullptr);
}

TEST_F(SdlMixerTest, OpenedInTheBackgroundLoopsAskedForEarlyStartUnderTheirVoice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlMixerAudioBackend::InstallInBackground();
    AudioBackend& mixer = AudioBackend::Current();
    ASSERT_EQ(&mixer, SdlMixerAudioBackend::Instance()) << "current at once";
    // The device may not be open yet, but a loop gets its voice number at once and can be paused
    // under it. The backend has to remember both until it can start the sound.
    const int music = mixer.PlayClip("Sounds/Musics/Theme", 0.5f, 1.0f, true);
    const int loop = mixer.PlayClip("Sounds/Effects/one", 0.5f, 1.0f, true);
    ASSERT_GE(music, 0);
    ASSERT_GE(loop, 0);
    mixer.PauseVoice(loop);
    // The device opens within moments; until then one-shots are not played.
    int effect = -1;
    // A one-shot that gets a voice is the sign that the device is open. The wait is in real time,
    // 1 ms a try and so about two seconds before giving up, because moving the engine clock would
    // not open the device.
    for (int attempt = 0; attempt < 2000 && effect < 0; ++attempt) {
        SdlMixerAudioBackend::Poll();
        effect = mixer.PlayClip("Sounds/Effects/one", 1.0f, 1.0f, false);
        if (effect < 0) SDL_Delay(1);
    }
    if (effect < 0) GTEST_SKIP() << "no dummy audio driver";
    EXPECT_TRUE(mixer.IsVoicePlaying(music)) << "the music started under the voice it was given";
    EXPECT_FALSE(mixer.IsVoicePlaying(loop)) << "and the loop kept its pause";
    mixer.ResumeVoice(loop);
    EXPECT_TRUE(mixer.IsVoicePlaying(loop));
    EXPECT_TRUE(mixer.IsVoicePlaying(effect));
    // The music, the loop and the one effect that got through; the failed tries before it are not
    // recorded.
    EXPECT_EQ(mixer.Plays().size(), 3u);
}

TEST_F(SdlMixerTest, OpenedInTheBackgroundWithoutADeviceItStaysSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlMixerAudioBackend::InstallInBackground();
    AudioBackend& mixer = AudioBackend::Current();
    const int music = mixer.PlayClip("Sounds/Musics/Theme", 0.5f, 1.0f, true);
    for (int attempt = 0; attempt < 2000 && !Log::Contains("[Audio] no sound device"); ++attempt) {
        SdlMixerAudioBackend::Poll();
        SDL_Delay(1);
    }
    // The log line may have come after the loop's last Poll. One more lets the backend act on the
    // failure before the music's voice is checked.
    SdlMixerAudioBackend::Poll();
    EXPECT_TRUE(Log::Contains("[Audio] no sound device"));
    EXPECT_FALSE(mixer.IsVoicePlaying(music)) << "the waiting music was dropped";
    EXPECT_EQ(mixer.PlayClip("Sounds/Effects/one", 1.0f, 1.0f, false), -1);

    // Sounds played meanwhile are dropped quietly; a missing clip is still reported.
    Scene scene;
    auto* source = scene.CreateNode("Effects")->AddComponent<AudioSource>();
    // The missing device has already been logged, which would spoil the check for an empty log.
    Log::Clear();
    source->PlayOneShot({"Sounds/Effects/one"});
    EXPECT_TRUE(Log::Lines().empty());
    source->PlayOneShot({"Sounds/Effects/gone"});
    EXPECT_TRUE(Log::Contains("[Audio] cannot play clip \"Sounds/Effects/gone\""));
}

}
