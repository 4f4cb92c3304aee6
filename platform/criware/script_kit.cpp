// The scripted movie kit.
#include "platform/criware/script_kit.h"

#include <algorithm>
#include <cstddef>

namespace platform::criware {

// A small state machine driven from two sides: the movie player's calls set state_, and Serve,
// reached through ScriptKit::ExecuteManaServer, moves the picture number on. ReferFrame paints the
// current picture on demand from ScriptKit::Sample. The cues are read from the kit at each call,
// so a test can change them in the middle of a movie. The kit must outlive the player, whose
// destructor still writes to it.
class ScriptPlayer : public ManaPlayer {
 public:
  explicit ScriptPlayer(ScriptKit* kit) : kit_(kit) {
    ++kit_->players;
    // The newest player becomes the one that ExecuteManaServer steps; an older one still alive
    // gets no further steps.
    kit_->current_ = this;
  }
  ~ScriptPlayer() override {
    --kit_->players;
    // Cleared only if it still points here. Otherwise destroying an old player after its successor
    // was created would cut the successor off from the server steps.
    if (kit_->current_ == this) kit_->current_ = nullptr;
    kit_->log.push_back("Destroy");
  }
  void SetBufferingTime(float seconds) override { Log("SetBufferingTime " + std::to_string(seconds)); }
  void SetSecondBuffering(int32_t value) override { Log("SetSecondBuffering " + std::to_string(value)); }
  void SetMetaDataWorkAllocator(ManaAlloc, ManaFree, void*, uint32_t flags) override {
    Log("SetMetaDataWorkAllocator " + std::to_string(flags));
  }
  void SetFile(const char* path) override { Log(std::string("SetFile ") + (path ? path : "")); }
  void DecodeHeader() override {
    Log("DecodeHeader");
    // The two cues test different ends of ServeUntilMovieInfo: failHeader gives state 7, which
    // ends the wait at once, while neverInfo stays in state 2 without information until the time
    // limit runs out.
    state_ = kit_->cues.failHeader ? kManaError : kManaWaitPrep;
    info_ = !kit_->cues.failHeader && !kit_->cues.neverInfo;
  }
  bool GetMovieInfo() override { return info_; }
  int32_t GetStatus() override { return state_; }
  // Time is counted in pictures with the frame rate as the unit: picture 15 at 30 fps gives 15 /
  // 30, half a second. A negative seek position is reported as 0 instead of wrapping to a huge
  // unsigned count.
  void GetTime(uint64_t* count, uint64_t* unit) override {
    *count = static_cast<uint64_t>(std::max(frame_, 0));
    *unit = kit_->cues.fps;
  }
  // Rounds down to a whole picture: count 1500 with unit 1000 at 30 fps gives 45. A unit of 0
  // gives picture 0 instead of a division by zero.
  int32_t CalcFrameNoFromTime(uint64_t count, uint64_t unit) override {
    return unit ? static_cast<int32_t>(count * kit_->cues.fps / unit) : 0;
  }
  void SetSeekPosition(int32_t frameNo) override {
    Log("SetSeekPosition " + std::to_string(frameNo));
    frame_ = frameNo;
  }
  void Loop(bool on) override {
    Log(std::string("Loop ") + (on ? "1" : "0"));
    loop_ = on;
  }
  void SetAudioTrack(int32_t track) override { Log("SetAudioTrack " + std::to_string(track)); }
  void SetVolume(float volume) override { Log("SetVolume " + std::to_string(volume)); }
  void Start() override {
    Log("Start");
    // State 7 sticks: neither Start nor Stop leaves it. Of the player's calls only DecodeHeader
    // can replace it.
    if (state_ != kManaError) state_ = kManaPlaying;
  }
  void Stop() override {
    Log("Stop");
    // With neverStops the state stays as it was, so StopAndWait runs into its time limit and calls
    // Fail.
    if (!kit_->cues.neverStops && state_ != kManaError) state_ = kManaStop;
  }
  void Pause(bool on) override {
    Log(std::string("Pause ") + (on ? "1" : "0"));
    paused_ = on;
  }
  bool IsPaused() override { return paused_; }
  bool ReferFrame(ManaFrame* frame) override {
    // Serve sets ready_ and ReleaseFrame clears it. Until the release, repeated calls offer a
    // picture again, and after it there is none before the next server step.
    if (state_ != kManaPlaying || !ready_) return false;
    const ScriptKit::Cues& c = kit_->cues;
    // Half sizes round up, so an odd picture keeps its last column and row: 5 x 3 gives U and V
    // planes of 3 x 2.
    const uint32_t cw = (c.width + 1) / 2, ch = (c.height + 1) / 2;
    // The planes belong to the player and are refilled here, so the pointers handed out hold only
    // until the next ReferFrame or the player's end. Padding bytes stay 0.
    planes_[0].assign(static_cast<size_t>(c.width + c.pitchPad) * c.height, 0);
    planes_[1].assign(static_cast<size_t>(cw + c.pitchPad) * ch, 0);
    planes_[2].assign(static_cast<size_t>(cw + c.pitchPad) * ch, 0);
    ManaPlane* out[3] = {&frame->y, &frame->u, &frame->v};
    for (int p = 0; p < 3; ++p) {
      const uint32_t w = p ? cw : c.width, h = p ? ch : c.height, pitch = w + c.pitchPad;
      // Rows are pitch bytes apart but only w bytes are painted. Plane 1 of picture 2 at row 3,
      // column 4 holds 2 * 5 + 64 + 3 * 3 + 4 = 87.
      for (uint32_t r = 0; r < h; ++r)
        for (uint32_t x = 0; x < w; ++x) planes_[p][r * pitch + x] = ScriptKit::Sample(p, frame_, r, x);
      *out[p] = ManaPlane{planes_[p].data(), pitch, w};
    }
    frame->frameNo = frame_;
    frame->width = c.width;
    frame->height = c.height;
    return true;
  }
  bool IsFrameOnTime(const ManaFrame&) override { return !kit_->cues.late; }
  void ReleaseFrame(const ManaFrame&) override { ready_ = false; }
  void Fail() override {
    Log("Fail");
    state_ = kManaError;
  }

  // One movie-server step: the next picture while playing and not paused.
  void Serve() {
    if (state_ != kManaPlaying) return;
    if (kit_->cues.errorWhilePlaying) {
      state_ = kManaError;
      return;
    }
    if (paused_) return;
    // The first step shows frame_ as it stands, so a seek to 4 before it yields picture 4 and the
    // next step picture 5. Counting up at once would skip the picture that was sought.
    if (started_) ++frame_;
    started_ = true;
    // With 10 pictures the last is number 9; the step that reaches 10 either ends the movie or,
    // when looping, starts again at 0. At the end frame_ goes back to 9 so that GetTime stays on
    // the last picture.
    if (frame_ >= kit_->cues.frames) {
      if (!loop_) {
        state_ = kManaPlayEnd;
        frame_ = kit_->cues.frames - 1;
        return;
      }
      frame_ = 0;
    }
    ready_ = true;
  }

 private:
  void Log(std::string s) { kit_->log.push_back(std::move(s)); }
  ScriptKit* kit_;
  int32_t state_ = kManaStop;
  int32_t frame_ = 0;
  bool info_ = false, loop_ = false, paused_ = false, ready_ = false, started_ = false;
  std::vector<uint8_t> planes_[3];
};

void ScriptKit::SetErrorCallback(ManaErrorCallback callback) {
  errorCallback = callback;
  log.push_back("SetErrorCallback");
}
const char* ScriptKit::FormatErrorMessage(const char* errorId) { return errorId ? errorId : ""; }
void ScriptKit::SetAtomAllocator(ManaAlloc a, ManaFree f, void*) {
  alloc = a;
  free = f;
  log.push_back("SetAtomAllocator");
}
void ScriptKit::SetManaAllocator(ManaAlloc a, ManaFree f, void*) {
  alloc = a;
  free = f;
  log.push_back("SetManaAllocator");
}
bool ScriptKit::InitializeAtom() {
  log.push_back("InitializeAtom");
  atomUp = !cues.failInitialize;
  return atomUp;
}
bool ScriptKit::InitializeMana() {
  log.push_back("InitializeMana");
  manaUp = !cues.failInitialize;
  return manaUp;
}
void ScriptKit::FinalizeMana() {
  log.push_back("FinalizeMana");
  manaUp = false;
}
void ScriptKit::FinalizeAtom() {
  log.push_back("FinalizeAtom");
  atomUp = false;
  // A lost device is reported until this point, so shutting the sound library down and starting it
  // again clears the condition.
  deviceLost = false;
}
std::unique_ptr<ManaPlayer> ScriptKit::CreatePlayer() {
  log.push_back("CreatePlayer");
  // The call is logged before this test, so a refused creation shows in the log too. Both
  // libraries must be up.
  if (!atomUp || !manaUp) return nullptr;
  return std::make_unique<ScriptPlayer>(this);
}
void ScriptKit::ExecuteCommonServer() {}
void ScriptKit::SyncMasterTimer() {}
void ScriptKit::ExecuteManaServer() {
  if (current_) current_->Serve();
}
bool ScriptKit::Logged(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }

}  // namespace platform::criware
