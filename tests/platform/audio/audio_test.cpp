/*
 * Plays clips on sources and checks what the audio system reports: a history of plays and a list
 * of live voices with their final volume and pitch. No sound output is examined; a clip is just a
 * name and a length, and stepping the engine makes it run out. Volume is followed from the source
 * through mixer group and listener to the voice.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

class AudioTest : public test::EngineFixture {
 protected:
  // Clip and play-on-awake are set inside Build, so they are in place when the source wakes up and
  // may have to start playing.
  AudioSource* MakeSource(const char* name, AudioClip* clip = nullptr, bool playOnAwake = false) {
    return Build([&] {
      auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
      s->set_playOnAwake(playOnAwake);
      s->set_clip(clip);
      return s;
    });
  }
  // Looked up on each call rather than stored, so it follows the fixture's current engine.
  AudioSystem& audio() { return engine->GetSystem<AudioSystem>(); }
};

TEST_F(AudioTest, OneShotsAreRecordedAndEndAfterTheirLength) {
  AudioClip* mount = AudioClip::Create("test_mount", 0.5f);
  AudioSource* sfx = MakeSource("Sfx");
  sfx->PlayOneShot(mount, 0.5f);
  sfx->PlayOneShot(mount);
  ASSERT_EQ(audio().history().size(), 2u);
  const auto& r = audio().history()[0];
  EXPECT_EQ(r.clip, "test_mount");
  EXPECT_EQ(r.source, "Sfx");
  EXPECT_TRUE(r.oneShot);
  EXPECT_FLOAT_EQ(r.volume, 0.5f);
  EXPECT_EQ(audio().CountPlays("test_mount"), 2);
  EXPECT_TRUE(sfx->isPlaying());
  EXPECT_EQ(audio().voices().size(), 2u);
  // Both shots last 0.5 s: still heard at 0.4 s, over at 0.6 s. They overlap, each with a voice of
  // its own.
  StepSeconds(0.4);
  EXPECT_TRUE(sfx->isPlaying());
  StepSeconds(0.2);
  EXPECT_FALSE(sfx->isPlaying());
  EXPECT_TRUE(audio().voices().empty());
  // Counts the shots ever started, so it stays at 2 after their voices have ended.
  EXPECT_EQ(sfx->oneShotCount(), 2);
}

TEST_F(AudioTest, NonLoopingClipStopsAfterItsLengthAtPitchSpeed) {
  AudioClip* horn = AudioClip::Create("test_horn", 1.0f);
  struct Case {
    float pitch;
    double stillPlayingAt, stoppedBy;
  };
  // Playing time is length divided by pitch: 1 s at pitch 2 ends after 0.5 s, at pitch 0.5 after 2
  // s. Each row checks 0.1 s before and after that point.
  for (Case c : {Case{1.0f, 0.9, 1.1}, Case{2.0f, 0.4, 0.6}, Case{0.5f, 1.9, 2.1}}) {
    AudioSource* s = MakeSource("Horn", horn);
    s->set_pitch(c.pitch);
    s->Play();
    StepSeconds(c.stillPlayingAt);
    EXPECT_TRUE(s->isPlaying()) << c.pitch;
    StepSeconds(c.stoppedBy - c.stillPlayingAt);
    EXPECT_FALSE(s->isPlaying()) << c.pitch;
    // Running out rewinds the source to the start.
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
  }
}

TEST_F(AudioTest, LoopsKeepPlayingAndSoundRunsInRealTime) {
  AudioClip* engineClip = AudioClip::Create("test_engine", 0.3f);
  AudioClip* brake = AudioClip::Create("test_brake", 0.5f);
  AudioSource* eng = MakeSource("Engine", engineClip);
  eng->set_loop(true);
  eng->Play();
  AudioSource* br = MakeSource("Brake", brake);
  br->Play();
  Time::SetTimeScale(0.0f);  // a paused game still finishes its sounds
  StepSeconds(1.0);
  EXPECT_TRUE(eng->isPlaying());
  // The 0.3 s clip has wrapped about three times in one second, and the position stays within the
  // clip.
  EXPECT_LT(eng->time(), 0.3f);
  EXPECT_FALSE(br->isPlaying());
  eng->Pause();
  EXPECT_FALSE(eng->isPlaying());
  float at = eng->time();
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(eng->time(), at);
  eng->UnPause();
  EXPECT_TRUE(eng->isPlaying());
  eng->Stop();
  EXPECT_FALSE(eng->isPlaying());
  EXPECT_TRUE(audio().voices().empty());
}

TEST_F(AudioTest, MixerParametersRoundTripOnlyWhenExposed) {
  auto mixer = std::make_shared<AudioMixer>("Master");
  mixer->ExposeParameter("Music", 0.0f);
  mixer->ExposeParameter("Sound", 0.0f);
  EXPECT_TRUE(mixer->SetFloat("Music", -80.0f));
  float v = 123.0f;
  EXPECT_TRUE(mixer->GetFloat("Music", v));
  EXPECT_FLOAT_EQ(v, -80.0f);
  EXPECT_TRUE(mixer->GetFloat("Sound", v));
  EXPECT_FLOAT_EQ(v, 0.0f);
  // A known value in the output variable shows that a failed read leaves it untouched.
  v = 5.0f;
  EXPECT_FALSE(mixer->SetFloat("Voices", -10.0f));
  EXPECT_FALSE(mixer->GetFloat("Voices", v));
  EXPECT_FLOAT_EQ(v, 5.0f);
  // Clearing drops the value that was set and brings back the 0 dB the parameter was exposed with.
  EXPECT_TRUE(mixer->ClearFloat("Music"));
  mixer->GetFloat("Music", v);
  EXPECT_FLOAT_EQ(v, 0.0f);
  mixer->AddGroup("Music", "Music");
  mixer->SetFloat("Music", -80.0f);
  // The decibel formula would give 0.0001 here; -80 dB is treated as full silence instead. For -6
  // dB the formula holds: 10^(-6/20) is about 0.501.
  EXPECT_FLOAT_EQ(mixer->GroupGain("Music"), 0.0f);
  mixer->SetFloat("Music", -6.0f);
  EXPECT_NEAR(mixer->GroupGain("Music"), 0.501f, 1e-3f);
  EXPECT_FLOAT_EQ(mixer->GroupGain("Unknown"), 1.0f);
}

TEST_F(AudioTest, VoicesCarryTheFinalVolumeForTheMix) {
  AudioClip* song = AudioClip::Create("test_song", 60.0f);
  auto mixer = std::make_shared<AudioMixer>();
  mixer->ExposeParameter("Music", 0.0f);
  mixer->AddGroup("Music", "Music");
  AudioSource* s = MakeSource("Radio", song);
  s->outputMixer = mixer;
  s->outputGroup = "Music";
  s->set_volume(0.5f);
  s->set_pitch(1.25f);
  s->Play();
  // Changed after Play on purpose: the voice shows the current product, 0.5 source * 0.5 listener
  // * 1.0 group = 0.25, and not the volume at the start.
  AudioListener::set_volume(0.5f);
  ASSERT_EQ(audio().voices().size(), 1u);
  EXPECT_FLOAT_EQ(audio().voices()[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(audio().voices()[0].pitch, 1.25f);
  mixer->SetFloat("Music", -80.0f);
  EXPECT_FLOAT_EQ(audio().voices()[0].volume, 0.0f);
  // Back to 0 dB, so that the mute alone accounts for the silence checked next.
  mixer->SetFloat("Music", 0.0f);
  s->set_mute(true);
  EXPECT_FLOAT_EQ(audio().voices()[0].volume, 0.0f);
}

TEST_F(AudioTest, ListenerVolumeBelongsToTheEngine) {
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  AudioListener::set_volume(0.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
  // The old engine is destroyed before the new one is built, so the two never exist side by side.
  // The volume of 0 goes with it, and the new engine starts at 1.
  engine.reset();
  engine = std::make_unique<Engine>(clock, 1);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  // Values above 1 are clamped to 1.
  AudioListener::set_volume(3.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioTest, PlayOnAwakeDeactivationAndDestruction) {
  AudioClip* call = AudioClip::Create("test_call", 2.0f);
  AudioSource* s = MakeSource("Animal", call, true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->playCount(), 1);
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();  // an inactive source stays silent
  EXPECT_FALSE(s->isPlaying());
  // Play-on-awake applies to each activation, not just the first.
  s->gameObject()->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  s->PlayOneShot(call);
  // The source goes away while its clip and a one-shot are both sounding; their voices must go
  // with it at the end of the frame.
  Destroy(s->gameObject());
  Step();
  EXPECT_TRUE(audio().voices().empty());
  // One more frame shows that the audio system keeps running without the destroyed source.
  Step();
}

TEST(AudioClips, RegistryByName) {
  AudioClip* a = AudioClip::Create("test_registry", 1.5f);
  EXPECT_EQ(AudioClip::Find("test_registry"), a);
  // Creating a clip under a known name returns the same object with its length updated, so older
  // pointers see the change. A negative length becomes 0.
  EXPECT_EQ(AudioClip::Create("test_registry", -2.0f), a);
  EXPECT_FLOAT_EQ(a->length(), 0.0f);
  EXPECT_EQ(AudioClip::Find("test_nothing"), nullptr);
}

}  // namespace
}  // namespace cs
