// The window manager: the one owner of every open message window and
// emotion balloon under integer ids (-1 none), with the pending list for
// busy ids, the modal state, the script waits, the results that outlive a
// window, the fourteen window-system settings and the two window-system
// tasks ("WindowSystem Work" on queue 1, "WindowSystem WorkDraw" on queue
// 6, both at priority 128).
//
// A window entered modally under an id that holds another window releases
// and deletes the one it replaces; balloons sharing a truncated depth are
// all drawn, far first.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ui/window/window_balloon.h"
#include "ui/window/window_base.h"

class CWindowManager {
 public:
  using WindowPtr = std::unique_ptr<CWindowBase>;
  using BalloonPtr = std::unique_ptr<CEmotionalBalloon>;

  CWindowManager();
  ~CWindowManager();
  CWindowManager(const CWindowManager&) = delete;
  CWindowManager& operator=(const CWindowManager&) = delete;

  void ResetAll();
  void Reset();
  void Term();

  // Entering and removing.
  bool Entry(WindowPtr window, int32_t id);
  bool EntryModal(WindowPtr window, int32_t id);
  void RemoveModal(CWindowBase* window);
  void Remove(CWindowBase* window);
  bool EntryBalloon(BalloonPtr balloon, int32_t id);
  void DeleteBalloon(CEmotionalBalloon* balloon);
  void RemoveBalloon(CEmotionalBalloon* balloon) { DeleteBalloon(balloon); }
  void CloseAllWindows();
  void DestroyAllWindows();
  void DestroyAllBalloons();

  // Window handles (ids; -1 none).
  bool IsValidHandle(int32_t id) const { return GetWindowById(id) != nullptr; }
  CWindowBase* GetWindowById(int32_t id) const;
  CWindowBase* GetWindow(int32_t id) const { return GetWindowById(id); }
  // The window held under any id, -1 included (a script's number window may
  // be entered under -1).
  CWindowBase* GetHeldWindow(int32_t id) const {
    auto it = windows_.find(uint32_t(id));
    return it == windows_.end() ? nullptr : it->second.get();
  }
  IWindowStyle* GetWindowStyle(int32_t id) const;
  void CloseWindow(int32_t id);
  void CloseHandle(int32_t* handle);
  bool IsWindowActive(int32_t id) const;
  void SetWindowActive(int32_t id, bool on);
  int GetWindowPriority(int32_t id) const;
  void SetWindowValue(int32_t id, int priority);
  void SetWindowPos(int32_t id, float x, float y, float z);
  void SetWindowParam(int32_t id, int placement);
  bool Exists(const CWindowBase* window) const;
  bool IsWindow(const CWindowBase* window) const { return Exists(window); }

  // Balloon handles.
  bool IsValidBalloon(int32_t id) const { return GetBalloonById(id) != nullptr; }
  CEmotionalBalloon* GetBalloonById(int32_t id) const;
  void CloseBalloon(int32_t* handle);
  bool IsBalloonEnabled(int32_t id) const;
  void SetBalloonEnabled(int32_t id, bool on);
  bool GetBalloonFlag(int32_t id, int index) const;
  void SetBalloonFlag(int32_t id, int index, bool on);
  int GetBalloonPriority(int32_t id) const;
  void SetBalloonPriority(int32_t id, int priority);
  bool BalloonExists(const CEmotionalBalloon* balloon) const;

  // Queries.
  bool HasWindows() const { return !windows_.empty(); }
  int GetWindowCount() const { return int(windows_.size()); }
  bool HasBalloons() const { return !balloons_.empty(); }
  int GetBalloonCount() const { return int(balloons_.size()); }
  int GetPendingCount() const { return int(pending_.size()); }
  bool FindWindowWithParam(bool includePending) const;
  bool HasTalkWindow(bool includePending) const;
  int CountWindowsInState() const;
  int CountTalkWindows() const;
  bool IsVoicePending(int32_t id) const;
  CWindowBase* FindWindowByCharaHandle(uint64_t chara) const;
  int32_t FindWindowByChara(uint64_t chara) const;
  int32_t FindBalloonByChara(uint64_t chara) const;
  int32_t GetFreeWindowId(int n) const;
  int32_t GetFreeBalloonId(int n) const;

  // Results.
  int GetLastSelectResult() const { return lastSelect_; }
  void SetLastSelectResult(int value) { lastSelect_ = value; }
  struct NumberRecord {
    uint8_t bytes[24];
  };
  void SetNumberResult(const NumberRecord* records, int count, int value);
  const NumberRecord* GetNumberResult(int* count) const;
  int GetNumberResultValue() const { return numberValue_; }
  struct LiveRecord {
    uint8_t bytes[16];
    int32_t value;
  };
  void SetNumberLiveResult(const LiveRecord* record, int value, bool valid);
  bool GetNumberLiveResult(LiveRecord* out, int* value) const;

  // Per frame.
  void MarkInputDeviceChanged() { deviceChanged_ = true; }
  void Work();
  void UpdateWindows();
  void UpdateBalloons();
  void FlushPending();
  void WorkDraw();
  void DrawModalWindows();
  void DrawBalloons();
  void DrawWindows();

  // The script wait of kinds 5, 13, 16, 31 and 32: true while it goes on.
  bool WaitCheck(int kind, int32_t id);

  // Settings 1-14 (7-10 answered from the open windows); others read 0 and
  // are ignored.
  int GetSetting(int n) const;
  void SetSetting(int n, int value);
  void ResetSetting(int n);
  float GetSettingFactor14() const { return float(settings_[14]) / 100.0f; }

  // The input-device watch of the work task.
  void WatchInputDevice(int32_t kind);

 private:
  std::map<uint32_t, WindowPtr>::iterator FindEntry(const CWindowBase* window);
  void DestroyPending();
  void SnapshotIds();
  // The windows in id order with their objects, taken again only when the
  // window map changed since (windowSerial_ counts its changes).
  const std::vector<std::pair<uint32_t, CWindowBase*>>& WindowList();
  void WindowsChanged() { ++windowSerial_; }

  std::map<uint32_t, WindowPtr> windows_;
  std::map<uint32_t, BalloonPtr> balloons_;
  std::vector<std::pair<int32_t, WindowPtr>> pending_;
  std::vector<std::pair<int32_t, CEmotionalBalloon*>> drawOrder_;
  std::vector<uint32_t> ids_, passIds_;
  std::vector<std::pair<uint32_t, CWindowBase*>> list_;
  uint64_t windowSerial_ = 1, listSerial_ = 0;
  int lastSelect_ = -1;
  std::vector<NumberRecord> numbers_;
  int numberValue_ = 0;
  LiveRecord live_{};
  int liveValue_ = -1;
  bool liveValid_ = false;
  bool deviceSeen_ = false;
  int32_t deviceKind_ = 0;
  bool deviceChanged_ = false;
  int settings_[15] = {};
};

CWindowManager& GetWindowManager();

// Start, reset and end of the window system.
void InitWindowSystem();
void ResetWindowSystem();
void TermWindowSystem();
// The two tasks' bodies (one frame each).
void WindowSystemWork();
void WindowSystemWorkDraw();

// Runs of the two tasks since InitWindowSystem, and the work step it ran
// in (-1 before).
struct WindowSystemTaskRuns {
  int64_t work, draw, startStep;
};
WindowSystemTaskRuns GetWindowSystemTaskRuns();

int GetWindowSystemSetting(int n);
void SetWindowSystemSetting(int n, int value);

bool WindowWaitCheck(int kind, int32_t id);
// The DREMA wait table's form: (wait kind, wait parameter = the id).
bool WindowWaitPredicate(uint64_t* kind, uint64_t* param);
