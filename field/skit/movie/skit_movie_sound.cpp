// The skit movie's sound renderer, samples, channels and streamer.
#include "field/skit/movie/skit_movie_sound.h"

#include <algorithm>

#include "engine/file/load_file.h"
#include "engine/thread.h"
#include "engine/timer.h"
#include "game/state/config_data.h"
#include "sound/game/voice_tables.h"
#include "ui/text/text_language.h"

namespace atom = platform::criware::atom;

namespace {
float ConfigVolume() {
  // The setting is read as a percentage: 100 means full level, and it is also the value when no
  // config object exists.
  CConfigData* c = CConfigData::Get();
  return c != nullptr ? c->GetVolume() : 100.0f;
}
}  // namespace

// ---- streamer ----------------------------------------------------------------------

SwfSoundStreamer::SwfSoundStreamer(VraxScaleFormSoundRenderer* renderer, Scaleform::Sound::SoundData* data)
    : data_(data), renderer_(renderer) {
  // Joining the live list is what lets Shutdown find this object and clear its renderer pointer.
  if (renderer_ != nullptr) renderer_->Link(this);
}

SwfSoundStreamer::~SwfSoundStreamer() {
  prepared_ = false;
  // After a Detach the pointer is null and the node is already out of the list, so nothing is left
  // to undo.
  if (renderer_ != nullptr) renderer_->Unlink(this);
}

void SwfSoundStreamer::Detach() {
  prepared_ = false;
  renderer_ = nullptr;
  // Shutdown loops until its list is empty, so each Detach must take its own node out or that loop
  // would not end.
  Unlink();
}

bool SwfSoundStreamer::Prepare() {
  // A repeated call leaves the player's wave as it is.
  if (prepared_) return true;
  if (renderer_ == nullptr) return false;
  // A name the table lacks gets no wave (entry 0 is another skit's voice).
  const std::optional<int32_t> index = FindSkitVoiceEntry(renderer_->GetSoundName().c_str());
  // The empty index is tested first, so it is dereferenced only when it holds a value. On false,
  // CreateSampleForSound hands out no sample.
  if (!index || !atom::WaveBankHasWave(renderer_->GetBank(), *index)) return false;
  // The wave is set on the renderer's one player when the sample is made, not in Start; Start
  // plays whatever wave the player holds by then.
  atom::SetWave(renderer_->GetPlayer(), renderer_->GetBank(), *index);
  entry_ = *index;
  prepared_ = true;
  return true;
}

// ---- sample ------------------------------------------------------------------------

VraxSoundSampleAux::VraxSoundSampleAux(VraxScaleFormSoundRenderer* renderer, SwfSoundStreamer* streamer,
                                       uint32_t channels, uint32_t rate, uint32_t wide)
    : renderer_(renderer), streamer_(streamer), channels_(channels), rate_(rate), bits_(wide ? 32 : 16), wide_(wide) {
  if (renderer_ != nullptr) renderer_->Link(this);
}

VraxSoundSampleAux::~VraxSoundSampleAux() {
  if (renderer_ != nullptr) {
    // The mutex is recursive, so Unlink can lock it again on this thread.
    std::lock_guard<std::recursive_mutex> g(renderer_->RendererLock());
    renderer_->Unlink(this);
  }
}

Scaleform::Sound::SoundRenderer* VraxSoundSampleAux::GetSoundRenderer() { return renderer_; }

void VraxSoundSampleAux::Detach() {
  // A reference held across the unlink, taken only while the count is not 0.
  int32_t n = count_.load();
  // A failed exchange reloads n, so the loop ends either with a nonzero count raised by one or
  // with held false at 0, when the sample is already being destroyed. A count of 2 becomes 3 here
  // and returns to 2 at the Release below.
  bool held = false;
  while (n != 0 && !(held = count_.compare_exchange_weak(n, n + 1))) {
  }
  renderer_ = nullptr;
  Unlink();
  // This may drop the last reference and delete the sample, so no member may be touched after it.
  // The destructor then finds a null renderer and skips the list.
  if (held) Release();
}

Scaleform::Sound::SoundChannel* VraxSoundSampleAux::Start(bool) {
  VraxScaleFormSoundRenderer* r = renderer_;
  if (r == nullptr) return nullptr;
  auto* channel = new VraxSoundChannelAux(r, this);
  // The map takes a reference of its own here; the one from new goes to the caller.
  r->RegisterChannel(channel);
  // The position is kept in the renderer, not the channel, so a position set on one channel holds
  // for the next start: 1.5 s is stored as 1500 and playback begins at sample 72,000 of a 48 kHz
  // wave.
  atom::SetStartTime(r->GetPlayer(), r->GetStartPosition());
  r->SetPlaybackId(atom::Start(r->GetPlayer()));
  const uint64_t start = TimerGetMicroseconds();
  while (atom::GetStatus(r->GetPlayer()) != atom::kStatusPlaying) {
    // After 5 s the wait is given up, but the channel is still returned and stays registered; only
    // the log line tells the difference.
    if (TimerGetMicroseconds() - start > VraxScaleFormSoundRenderer::kWaitLimitUs) break;
    atom::ExecuteServer();
    ThreadSleep(1);
  }
  DebugPrintf("skit voice %s: wave %d started at %lld ms%s\n", r->GetSoundName().c_str(),
              streamer_ ? streamer_->GetEntry() : -1, static_cast<long long>(r->GetStartPosition()),
              atom::GetStatus(r->GetPlayer()) == atom::kStatusPlaying ? "" : " (not playing)");
  return channel;
}

// ---- channel -----------------------------------------------------------------------

VraxSoundChannelAux::VraxSoundChannelAux(VraxScaleFormSoundRenderer* renderer, VraxSoundSampleAux* sample)
    : renderer_(renderer), sample_(sample), startTime_(TimerGetMicroseconds()) {
  // sample_ is a raw pointer, so the reference is counted by hand and dropped in the destructor.
  // It keeps GetSample valid after the caller releases its sample.
  sample_->AddRef();
  if (renderer_ != nullptr) renderer_->Link(this);
}

VraxSoundChannelAux::~VraxSoundChannelAux() {
  if (renderer_ != nullptr) renderer_->Unlink(this);
  sample_->Release();
}

Scaleform::Sound::SoundRenderer* VraxSoundChannelAux::GetSoundRenderer() { return renderer_; }

void VraxSoundChannelAux::Detach() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  renderer_ = nullptr;
  Unlink();
}

void VraxSoundChannelAux::Stop() {
  VraxScaleFormSoundRenderer* r = renderer_;
  if (r != nullptr) {
    atom::Stop(r->GetPlayer());
    atom::ExecuteServer();
    // This drops the map's reference. The caller must hold one itself, because a member is still
    // written below.
    r->UnregisterChannel(this);
  }
  pauseTime_ = TimerGetMicroseconds();
}

void VraxSoundChannelAux::Pause(bool pause) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  // Ignoring a repeated state keeps the same stretch from being added to playedTime_ twice.
  if (renderer_ == nullptr || paused_ == pause) return;
  paused_ = pause;
  atom::PausePlayback(renderer_->GetPlaybackId(), pause);
  const uint64_t now = TimerGetMicroseconds();
  if (pause) {
    pauseTime_ = now;
    // Only time between a start or resume and the next pause is summed. Started at 1,000,000 us
    // and paused at 3,000,000 gives 2,000,000; resumed at 10,000,000 and paused at 11,000,000
    // gives 3,000,000.
    playedTime_ += now - startTime_;
  } else {
    startTime_ = now;
  }
}

bool VraxSoundChannelAux::IsPlaying() {
  VraxScaleFormSoundRenderer* r = renderer_;
  return r != nullptr && atom::GetStatus(r->GetPlayer()) == atom::kStatusPlaying;
}

void VraxSoundChannelAux::SetPosition(float seconds) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (renderer_ == nullptr) return;
  // The cast drops fractions of a millisecond: 0.0019 s becomes 1 ms.
  const int64_t ms = int64_t(double(seconds) * 1000.0);
  renderer_->SetStartPosition(ms);
  atom::SetStartTime(renderer_->GetPlayer(), ms);
}

float VraxSoundChannelAux::GetPosition() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (renderer_ == nullptr) return 0.0f;
  const int64_t ms = atom::GetPlaybackTime(renderer_->GetPlaybackId());
  // A negative time is reported as the beginning of the sound.
  return ms < 0 ? 0.0f : float(ms) / 1000.0f;
}

float VraxSoundChannelAux::GetVolume() { return ConfigVolume(); }

void VraxSoundChannelAux::SetVolume(float volume) {
  if (renderer_ != nullptr) renderer_->SetMasterVolume(volume);
}

// ---- renderer ----------------------------------------------------------------------

VraxScaleFormSoundRenderer::VraxScaleFormSoundRenderer() {
  // The library must be up before the calls below; Shutdown finishes it after releasing what they
  // made.
  atom::InitializeLibrary();
  dbas_ = atom::CreateDbas();
  auto bank = atom::LoadWaveBank(kSkitSoundBankPath);
  if (bank) {
    bank_ = *bank;
  } else {
    DebugPrintf("skit voice bank not loaded: %s\n", bank.error().ToString().c_str());
  }
  atom::VoicePoolConfig pool;
  voicePool_ = atom::AllocateVoicePool(pool);
  player_ = atom::CreatePlayer();
  atom::SetFormat(player_, atom::kFormatHca);
  atom::SetNumChannels(player_, 2);
  atom::SetSamplingRate(player_, 48000);
  startPosition_ = 0;
  // Shutdown does nothing until this is set.
  active_ = true;
}

VraxScaleFormSoundRenderer::~VraxScaleFormSoundRenderer() {
  if (!shutDown_) Shutdown();
}

void VraxScaleFormSoundRenderer::Link(DListNode* node) {
  std::lock_guard<std::recursive_mutex> g(rendererLock_);
  // Inserting before the head appends at the tail. A streamer is linked before its sample and the
  // sample before its channel, so Shutdown, which takes live_.prev, detaches the channel first.
  node->LinkBefore(&live_);
}

void VraxScaleFormSoundRenderer::Unlink(DListNode* node) {
  std::lock_guard<std::recursive_mutex> g(rendererLock_);
  if (node->Linked()) node->Unlink();
}

bool VraxScaleFormSoundRenderer::GetCaps(Scaleform::Sound::SoundRendererCaps* caps) {
  if (caps == nullptr) return false;
  caps->flags = 0;
  return true;
}

Scaleform::Sound::SoundSample* VraxScaleFormSoundRenderer::CreateSampleForSound(Scaleform::Sound::SoundData* data) {
  if (data == nullptr) return nullptr;
  Scaleform::Sound::SoundSample* sample = nullptr;
  SwfSoundStreamer* streamer = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(rendererLock_);
    streamer = new SwfSoundStreamer(this, data);
    if (streamer->GetRenderer() != nullptr && streamer->Prepare()) {
      const uint32_t channels = (data->GetFormat() & Scaleform::Sound::SoundData::kSampleStereo) ? 2 : 1;
      // Rate and width are fixed whatever the sound data says; wide 0 gives 16 bits. They only
      // feed the sample's getters, since the streamer delivers no PCM.
      sample = CreateSampleFromStreamer(streamer, channels, 48000, 0);
    }
  }
  // On success the sample's own reference keeps the streamer alive; otherwise this one was the
  // last and the streamer is deleted.
  streamer->Release();
  return sample;
}

Scaleform::Sound::SoundSample* VraxScaleFormSoundRenderer::CreateSampleFromStreamer(AuxStreamer* streamer,
                                                                                    uint32_t channels, uint32_t rate,
                                                                                    uint32_t wide) {
  std::lock_guard<std::recursive_mutex> g(rendererLock_);
  // The cast is unchecked: the streamer must be a SwfSoundStreamer.
  return new VraxSoundSampleAux(this, static_cast<SwfSoundStreamer*>(streamer), channels, rate, wide);
}

Scaleform::Sound::SoundChannel* VraxScaleFormSoundRenderer::PlaySample(Scaleform::Sound::SoundSample* sample,
                                                                       bool paused) {
  if (sample == nullptr) return nullptr;
  return static_cast<VraxSoundSampleAux*>(sample)->Start(paused);
}

float VraxScaleFormSoundRenderer::GetMasterVolume() { return ConfigVolume(); }

void VraxScaleFormSoundRenderer::SetMasterVolume(float) {
  // The player is gone after Shutdown.
  if (shutDown_) return;
  // The argument is not used; the level comes from the config, so a setting of 80 gives 0.8.
  atom::SetVolume(player_, ConfigVolume() / 100.0f);
  atom::UpdateAll(player_);
}

void VraxScaleFormSoundRenderer::SetSoundName(const char* label) {
  // Prepare looks this name up, so it must be set before the movie's sound asks for its sample. A
  // null label counts as empty.
  soundName_ = std::string(label != nullptr ? label : "") + "_" + (GetAudioLanguage() != 0 ? "US" : "JP") + ".hca";
}

void VraxScaleFormSoundRenderer::RegisterChannel(VraxSoundChannelAux* channel) {
  if (channel == nullptr) return;
  auto* sample = static_cast<VraxSoundSampleAux*>(channel->GetSample());
  if (sample == nullptr || sample->GetStreamer() == nullptr) return;
  std::lock_guard<std::recursive_mutex> g(mapLock_);
  // The key is a raw pointer that stays valid while the channel is registered: the channel holds
  // its sample, and the sample its streamer.
  sampleChannelMap_[sample->GetStreamer()].push_back(channel);
  channel->AddRef();
}

void VraxScaleFormSoundRenderer::UnregisterChannel(VraxSoundChannelAux* channel) {
  if (channel == nullptr) return;
  auto* sample = static_cast<VraxSoundSampleAux*>(channel->GetSample());
  if (sample == nullptr || sample->GetStreamer() == nullptr) return;
  bool found = false;
  {
    std::lock_guard<std::recursive_mutex> g(mapLock_);
    auto it = sampleChannelMap_.find(sample->GetStreamer());
    if (it != sampleChannelMap_.end()) {
      for (auto*& slot : it->second)
        if (slot == channel) {
          // Slots are emptied in place and the entry goes once all are null: with channels A and
          // B, stopping A leaves null and B, and stopping B erases the entry.
          slot = nullptr;
          found = true;
        }
      if (std::all_of(it->second.begin(), it->second.end(), [](auto* c) { return c == nullptr; }))
        sampleChannelMap_.erase(it);
    }
  }
  // Released after mapLock_ is dropped, because the channel's destructor may take rendererLock_,
  // and Shutdown takes rendererLock_ before mapLock_. Releasing inside would reverse that order.
  if (found) channel->Release();
}

void VraxScaleFormSoundRenderer::PauseAllChannels(bool pause) {
  std::lock_guard<std::recursive_mutex> g(mapLock_);
  for (auto& [streamer, channels] : sampleChannelMap_)
    for (VraxSoundChannelAux* c : channels)
      if (c != nullptr) c->Pause(pause);
}

float VraxScaleFormSoundRenderer::Update() {
  float interval = 0.5f;
  std::lock_guard<std::recursive_mutex> g(mapLock_);
  for (auto& [streamer, channels] : sampleChannelMap_)
    for (VraxSoundChannelAux* c : channels) {
      if (c == nullptr) continue;
      if (c->IsAttached() && active_ && !shutDown_) {
        atom::ExecuteServer();
        atom::GetStatus(player_);
      }
      ThreadSleep(0);
      // One registered channel is enough to ask for the short interval, even if it is paused or
      // detached.
      interval = std::min(interval, 0.01f);
    }
  return interval;
}

void VraxScaleFormSoundRenderer::Shutdown() {
  std::vector<VraxSoundChannelAux*> held;
  {
    std::lock_guard<std::recursive_mutex> g(rendererLock_);
    if (!active_ || shutDown_) return;
    atom::Stop(player_);
    const uint64_t start = TimerGetMicroseconds();
    // The wait is bounded, so teardown goes on after 5 s even if the player has not reported a
    // stop.
    while (atom::GetStatus(player_) != atom::kStatusStop && TimerGetMicroseconds() - start <= kWaitLimitUs) {
      atom::ExecuteServer();
      ThreadSleep(1);
    }
    // The player goes before the bank and voice pool it plays from, and the library is finished
    // last.
    atom::DestroyPlayer(player_);
    player_ = nullptr;
    atom::ReleaseWaveBank(bank_);
    bank_ = nullptr;
    atom::FreeVoicePool(voicePool_);
    voicePool_ = nullptr;
    atom::DestroyDbas(dbas_);
    dbas_ = 0;
    atom::FinalizeLibrary();
    while (live_.Linked()) live_.prev->Detach();
    shutDown_ = true;
    std::lock_guard<std::recursive_mutex> m(mapLock_);
    for (auto& [streamer, channels] : sampleChannelMap_)
      for (VraxSoundChannelAux* c : channels)
        if (c != nullptr) held.push_back(c);
    // Detached channels no longer reach UnregisterChannel, so the references gathered in held are
    // released once, below.
    sampleChannelMap_.clear();
  }
  // The map's references, dropped outside the locks.
  for (VraxSoundChannelAux* c : held) c->Release();
}

size_t VraxScaleFormSoundRenderer::GetRegisteredChannelCount() {
  std::lock_guard<std::recursive_mutex> g(mapLock_);
  size_t n = 0;
  for (auto& [streamer, channels] : sampleChannelMap_)
    for (auto* c : channels) n += c != nullptr;
  return n;
}

size_t VraxScaleFormSoundRenderer::GetLiveCount() {
  std::lock_guard<std::recursive_mutex> g(rendererLock_);
  size_t n = 0;
  // The list is a ring through live_, so the walk ends on returning to the head; an empty list
  // gives 0.
  for (DListNode* p = live_.next; p != &live_; p = p->next) ++n;
  return n;
}
