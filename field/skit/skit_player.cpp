// The skit player.
#include "field/skit/skit_player.h"

#include <cstring>

#include "engine/crt.h"
#include "engine/file/file_handle.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/skit/movie/chat_movie.h"
#include "field/skit/skit_list.h"
#include "field/skit/skit_presenter.h"
#include "field/skit/skit_selection.h"
#include "field/skit/skit_system.h"
#include "field/skit/skit_world.h"
#include "script/cscript/cscript.h"
#include "script/script_hosts.h"
#include "sound/game/se_bank_holder.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_factory.h"
#include "ui/window/window_manager.h"

namespace {

// The one state record shared by both tasks, the load callbacks and the script hand-over. Its step
// runs 0 (loading and start delay), 1 (playing), 2 (end routine), 3 (teardown on the next work
// frame).
ChatPlayerState gPlayer;
CScript* gScript = nullptr;
// A copy of the script file, so the bytes given to gScript->Load stay in place after the file
// handle is released.
std::vector<uint8_t> gScriptImage;
// Holds the bytes passed to LoadEventSeBank, so ChatReleaseSoundBank unloads the bank before it
// frees them.
std::vector<uint8_t> gSoundBank;

// ---- the live file loads and skip window ----
uint64_t LiveLoad(const char* name, bool decompress, void (*callback)(uint64_t)) {
  uint64_t h = 0;
  if (!FileHandle(&h, name)) return 0;
  // Set before the load starts, so that a quick completion already finds its callback.
  FileHandleSetCallback(&h, callback);
  if (decompress)
    FileHandleLoadDecompress(&h, false);
  else
    FileHandleLoad(&h, false);
  return h;
}
bool LiveBusy(uint64_t h) { return FileHandleIsBusy(&h); }
const void* LiveData(uint64_t h, size_t* size) {
  if (!FileHandleHasData(&h)) return nullptr;
  *size = FileHandleGetSize(&h, true);
  return FileHandleGetData(&h);
}
void LiveRelease(uint64_t h) {
  // A load still in progress is cancelled first; only then is the handle given back.
  if (FileHandleIsBusy(&h)) FileHandleCancel(&h);
  FileHandleRelease(&h, false);
}
int32_t LiveOpenSkip() {
  int32_t id = -1;
  const int32_t want = GetWindowManager().GetFreeWindowId(0);
  if (!OpenSelectWindow(&id, want, 0, GetTextById(10017), GetTextById(10036), nullptr) || id < 0) return -1;
  if (CWindowBase* w = GetWindowManager().GetWindowById(id)) w->SetValue(2, 16);
  return id;
}
bool LiveSkipOpen(int32_t id) { return GetWindowManager().IsValidHandle(id); }
void LiveCloseSkip(int32_t id) { GetWindowManager().CloseWindow(id); }
int32_t LiveSkipResult() { return GetWindowManager().GetLastSelectResult(); }

const ChatPlayerOps kLiveOps{LiveLoad,     LiveBusy,     LiveData,      LiveRelease,
                             LiveOpenSkip, LiveSkipOpen, LiveCloseSkip, LiveSkipResult};
const ChatPlayerOps* gOps = &kLiveOps;

// Handle 0 is a file that could not be opened. It counts as not busy, otherwise step 0 would wait
// on it forever.
bool Busy(uint64_t h) { return h != 0 && gOps->busy(h); }

void CloseSkipWindow() {
  if (gPlayer.skipWindow >= 0 && gOps->skipOpen(gPlayer.skipWindow)) gOps->closeSkip(gPlayer.skipWindow);
  gPlayer.skipWindow = -1;
}

// Does nothing unless a bank is loaded, so the end, skip and teardown paths may each call it. The
// sounds stop before the bank is unloaded, and the memory goes last.
void ChatReleaseSoundBank() {
  if (!gPlayer.soundBank) return;
  StopEventSe();
  UnloadEventSeBank();
  gSoundBank.clear();
  gSoundBank.shrink_to_fit();
  gPlayer.soundBank = false;
}

// Only hides the layers and sets step 3; the tasks and files are let go by StopChatPlayer on the
// next work frame, so the presenter is still valid for the caller here.
void Finish(ChatPresenter& p) {
  gPlayer.step = 3;
  p.GoToEnd();
  p.SetLayer(0, 0);
  p.SetLayer(1, 0);
  p.Update();
}

// One frame of playback. The order matters: an event skip comes first, then an open skip question,
// then a new pause request, then focus loss, and the end test last, so an answer given this frame
// can end the skit in the same frame.
void PlayStep(ChatPresenter& p) {
  if (GetSystemFlag(kFlagEventSkippable)) {
    gPlayer.skipAllowed = false;
    gPlayer.skipEnded = true;
    ChatReleaseSoundBank();
    CloseSkipWindow();
    p.Stop();
  }
  ChatWorld& w = GetChatWorld();
  if (gPlayer.skipWindow >= 0) {
    // While the question is open the frame stops here: the presentation is not updated and the end
    // is not tested.
    if (gOps->skipOpen(gPlayer.skipWindow)) return;
    // Result 0 is the answer that skips; any other result resumes playback.
    if (gOps->skipResult() == 0) {
      gPlayer.skipAllowed = false;
      gPlayer.skipEnded = true;
      ChatReleaseSoundBank();
    } else {
      p.Resume();
    }
    SetSystemFlag(kFlagPaused, 0);
    gPlayer.skipWindow = -1;
  } else if (gPlayer.skipAllowed && w.Get(ChatFact::ActionPressed, kChatPauseAction) != 0) {
    SetSystemFlag(kFlagPaused, 1);
    p.Pause();
    if (OpenChatSkipWindow()) return;
  } else if (w.Get(ChatFact::WindowInactive) != 0) {
    // Repeated each frame without focus. The first frame with focus back falls to the branch
    // below, which resumes.
    p.Pause();
  } else if (p.IsPaused()) {
    p.Resume();
  }
  if (p.IsFinished() || gPlayer.skipEnded) {
    StopEventSe();
    // A skipped skit is marked as well as one played through; doNotMark alone prevents it.
    if (!gPlayer.doNotMark) {
      SetChatSeen(gPlayer.seenNumber, true);
      DebugPrintf("skit %s: seen flag %d set\n", gPlayer.label.c_str(), gPlayer.seenNumber);
    }
    // Without a bound script there is nothing to interrupt, so the skit goes straight to Finish.
    if (gPlayer.runEndRoutine && gPlayer.scriptBound) {
      p.Stop();
      gPlayer.step = 2;
      // The record lives in gPlayer because the script may read it over several frames of step 2.
      // Its label points into gPlayer.label, which must not change until the routine has ended.
      gPlayer.endRecord = {gPlayer.label.c_str(), gPlayer.seenNumber};
      gScript->RegisterBlock(&gPlayer.endRecord, sizeof gPlayer.endRecord);
      const uint64_t args[2] = {9, uint64_t(reinterpret_cast<uintptr_t>(&gPlayer.endRecord))};
      gScript->Interrupt(2, args);
      DebugPrintf("skit %s: end routine\n", gPlayer.label.c_str());
      p.Update();
      return;
    }
    Finish(p);
    return;
  }
  p.Update();
}

}  // namespace

void SetChatPlayerOps(const ChatPlayerOps* ops) { gOps = ops != nullptr ? ops : &kLiveOps; }
const ChatPlayerState& GetChatPlayer() { return gPlayer; }

uint64_t ChatScriptNativeHost(uint32_t id, int32_t argc, const uint64_t* args, CScript* script) {
  return SkitScriptNativeHost(id, argc, args, script);
}

// Forgets task and file handles without killing or releasing them, so a running skit has to be
// stopped with StopChatPlayer first. The skip window is closed before its id is wiped.
void ChatPlayerReset() {
  CloseSkipWindow();
  gPlayer = ChatPlayerState{};
  gSoundBank.clear();
}

bool IsChatPlayerBusy() { return GetChatPresenter().IsReady() || TaskIsAlive(&gPlayer.workTask); }

bool WaitChatPlayer(uint64_t*, uint64_t*) { return IsChatPlayerBusy(); }

// True means the request was dealt with, not that a skit is running: the two DL labels and an
// already seen skit with kChatBootSkipSeen also return true. A caller that needs to know asks
// IsChatPlayerBusy.
bool BootChatPlayer(const char* label, uint32_t flags) {
  if (label != nullptr && engine::_stricmp(label, "DLUPDATE") == 0) {
    GetDLContents();
    return true;
  }
  if (label != nullptr && engine::_stricmp(label, "DLDELETE") == 0) {
    GetChatFileMap().RemoveDownloaded();
    return true;
  }
  if (!ChatExists(label)) {
    DebugPrintf("BootChatPlayer(): Invalid Chat label (%s)\n", label != nullptr ? label : "");
    return false;
  }
  // Tested before any state is written, so a refused boot leaves the running skit untouched.
  if (GetChatPresenter().IsReady() || TaskIsAlive(&gPlayer.workTask)) return false;
  const int32_t seen = GetChatSeenNumber(label);
  if ((flags & kChatBootSkipSeen) && IsChatSeen(seen)) return true;
  const bool downloaded = IsChatDownloaded(label);
  if (downloaded) {
    // A downloaded skit must still be listed as a valid item; with no item source at all it is
    // refused too.
    bool found = false;
    const ChatDLSource& source = GetChatDLSource();
    if (source.items != nullptr)
      for (const ChatDLItem& item : source.items())
        if (item.valid && engine::_stricmp(item.label.c_str(), label) == 0) found = true;
    if (!found) {
      DebugPrintf("BootChatPlayer(): DL contents %s not found...\n", label);
      return false;
    }
  }
  gPlayer.label = label;
  gPlayer.seenNumber = seen;
  gPlayer.flags = flags;
  gPlayer.step = 0;
  gPlayer.skipEnded = false;
  gPlayer.doNotMark = downloaded || (flags & kChatBootNoMark) != 0;
  gPlayer.skipWindow = -1;
  gPlayer.startDelay = true;
  gPlayer.delayCounter = kChatStartDelay;
  gPlayer.skipAllowed = (flags & kChatBootNoSkip) == 0;
  gPlayer.runEndRoutine = (flags & kChatBootNoEndRoutine) == 0;
  gPlayer.notReadyFrames = 0;
  gPlayer.scriptBound = false;
  // Cleared before the loads below, since a load may call back before it returns. For the same
  // reason the callbacks work from their handle argument: packFile and scriptFile may not be
  // assigned yet.
  gPlayer.packDone = gPlayer.scriptDone = false;
  const std::string pack = "chat/" + gPlayer.label + ChatPackSuffix(0) + ".dat";
  Chat::SetSkitMovieLabel(gPlayer.label.c_str());
  gPlayer.packFile = gOps->load(pack.c_str(), pack != "chat/VC329J.dat", CallbackLoadChat);
  gPlayer.scriptFile = gOps->load("chat/chat.so", true, ChatScriptLoaded);
  ChatPresenter& presenter = GetChatPresenter();
  TaskCreate(&gPlayer.workTask, 1, ChatPlayerWork, 128, &presenter, "\x03(7)Chat\x03(0) Player Work");
  TaskCreate(&gPlayer.drawTask, 6, ChatPlayerDraw, 128, &presenter, "Chat Player Draw");
  GetChatWorld().StopPlayer();
  // Remembers whether someone else already held the lock, so the teardown gives back only a lock
  // taken here.
  gPlayer.lockWasSet = GetSystemFlag(kFlagControlLock);
  if (!gPlayer.lockWasSet) SetSystemFlag(kFlagControlLock, 1);
  SetSystemFlag(kFlagSkit, 1);
  DebugPrintf("skit %s: boot (flags 0x%x)\n", gPlayer.label.c_str(), flags);
  return true;
}

// Reached from the load's completion or from step 0 of ChatPlayerWork, whichever is first;
// packDone turns a later call into a no-op, so one boot attaches one movie.
void CallbackLoadChat(uint64_t handle) {
  if (handle == 0 || Busy(handle) || gPlayer.packDone) return;
  gPlayer.packDone = true;
  size_t size = 0;
  const void* bytes = gOps->data(handle, &size);
  FPS4Reader reader;
  if (bytes != nullptr) reader.Init(const_cast<void*>(bytes), size, nullptr, 0, nullptr, 0, true);
  // Made whatever the pack held. Missing subtitles are only logged here; if the presentation stays
  // unready, the frame bound in ChatPlayerWork ends the skit.
  Chat::IChatMovieObject* movie = Chat::MakeChatMovieObject();
  movie->Setup(0);
  auto* subtitles = new Chat::ChatSubtitleData();
  if (reader.valid && reader.HasEntry(3))
    subtitles->Load(movie, reader.GetEntryData(3), reader.GetEntryFileSize(3));
  else
    DebugPrintf("skit pack %s: no subtitle entry\n", gPlayer.label.c_str());
  if (reader.valid && reader.HasEntry(4) && reader.GetEntryData(4) != nullptr) {
    // The old bank must be unloaded before assign overwrites the bytes it was loaded from.
    ChatReleaseSoundBank();
    const uint8_t* entry = static_cast<const uint8_t*>(reader.GetEntryData(4));
    gSoundBank.assign(entry, entry + reader.GetEntryFileSize(4));
    gPlayer.soundBank = LoadEventSeBank(gSoundBank.data(), gSoundBank.size());
  } else {
    ChatReleaseSoundBank();
  }
  ChatPresenter& p = GetChatPresenter();
  p.Attach(movie, subtitles);
  p.SetLayer(1, GetChatWorld().Get(ChatFact::ConfigSubtitles) != 0 ? 1 : 0);
  p.SetLayer(2, (gPlayer.flags & kChatBootNoBackdrop) == 0 ? 1 : 0);
}

// Follows the same once-only rule as CallbackLoadChat. Missing or refused script data does not
// stop the skit: scriptBound stays false and only the end routine is left out.
void ChatScriptLoaded(uint64_t handle) {
  if (handle == 0 || Busy(handle) || gPlayer.scriptDone) return;
  gPlayer.scriptDone = true;
  size_t size = 0;
  const void* bytes = gOps->data(handle, &size);
  if (bytes == nullptr) return;
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  gScriptImage.assign(b, b + size);
  if (gScript == nullptr) gScript = new CScript();
  // The CScript object is reused from skit to skit, so the previous program is dropped before the
  // new load.
  gScript->Release();
  base::Status s = gScript->Load(gScriptImage.data(), gScriptImage.size(), ChatScriptNativeHost, "chat", 8, true);
  gPlayer.scriptBound = s.ok();
  if (!s) DebugPrintf("skit script refused: %s\n", s.error().In("chat/chat.so").ToString().c_str());
}

void ChatPlayerWork(TaskHandle) {
  ChatPresenter& p = GetChatPresenter();
  switch (gPlayer.step) {
    case 0: {
      // The delay runs while the files load. From 30 it reaches 0 on the 30th call, which may
      // already start playback; loads that take longer add no further wait.
      if (gPlayer.startDelay && --gPlayer.delayCounter <= 0) gPlayer.startDelay = false;
      if (Busy(gPlayer.packFile) || Busy(gPlayer.scriptFile)) return;
      // A completion that was not reported is taken here.
      if (!gPlayer.packDone && gPlayer.packFile != 0) CallbackLoadChat(gPlayer.packFile);
      if (!gPlayer.scriptDone && gPlayer.scriptFile != 0) ChatScriptLoaded(gPlayer.scriptFile);
      if (!p.IsReady()) {
        // Both loads are done; a presentation that never becomes ready ends
        // the skit as a skip would, unmarked.
        if (++gPlayer.notReadyFrames < kChatReadyTimeout) return;
        DebugPrintf("skit %s: not ready, stopped\n", gPlayer.label.c_str());
        // Withholds only the seen mark; PlayStep still runs the end routine if the script is bound
        // and the boot flags allow it.
        gPlayer.doNotMark = true;
        gPlayer.skipEnded = true;
        gPlayer.step = 1;
        PlayStep(p);
        return;
      }
      if (gPlayer.startDelay) return;
      // With an event skip pending the movie is never started; step 1 ends the skit on the next
      // frame.
      if (!GetSystemFlag(kFlagEventSkippable)) {
        p.Play();
        if (gPlayer.soundBank) PlayEventSe();
      }
      gPlayer.step = 1;
      p.Update();
      return;
    }
    case 1: PlayStep(p); return;
    case 2:
      // Runs the script once a frame until the interrupt is over, then withdraws the record
      // registered in PlayStep.
      if (gScript != nullptr) gScript->Run();
      if (gScript == nullptr || !gScript->HasInterrupt()) {
        if (gScript != nullptr) gScript->UnregisterBlock(&gPlayer.endRecord);
        Finish(p);
      }
      return;
    // This kills the task that is executing it, so nothing may follow but the return.
    case 3: StopChatPlayer((gPlayer.flags & kChatBootRefresh) != 0); return;
    default: StopChatPlayer(true); return;
  }
}

void ChatPlayerDraw(TaskHandle) {
  ChatPresenter& p = GetChatPresenter();
  // Draws nothing until the pack is loaded, the presentation is ready and the start delay is over.
  if (!Busy(gPlayer.packFile) && p.IsReady() && !gPlayer.startDelay) p.Draw();
}

bool OpenChatSkipWindow() {
  CloseSkipWindow();
  gPlayer.skipWindow = gOps->openSkip();
  return gPlayer.skipWindow >= 0;
}

void StopChatPlayer(bool refresh) {
  // Comes before the alive test, so a refresh is done even when no skit is running.
  if (refresh) RefreshChatList(true, true, true);
  // Makes a second stop harmless: the lock, the flags and the cooldown are touched once per boot.
  if (!TaskIsAlive(&gPlayer.workTask)) return;
  TaskKill(&gPlayer.workTask);
  if (TaskIsAlive(&gPlayer.drawTask)) TaskKill(&gPlayer.drawTask);
  gPlayer.workTask = gPlayer.drawTask = 0;
  CloseSkipWindow();
  GetChatPresenter().Release();
  ChatReleaseSoundBank();
  for (uint64_t* h : {&gPlayer.packFile, &gPlayer.scriptFile}) {
    if (*h != 0) gOps->release(*h);
    *h = 0;
  }
  if (gScript != nullptr) gScript->Release();
  gPlayer.scriptBound = false;
  if (!gPlayer.lockWasSet) SetSystemFlag(kFlagControlLock, 0);
  SetSystemFlag(kFlagSkit, 0);
  DebugPrintf("skit %s: stopped\n", gPlayer.label.c_str());
  // Started here rather than in the playback steps, so a skit stopped from outside cools down too.
  if (gPlayer.flags & kChatBootCooldown) ChatStartCooldown();
}
