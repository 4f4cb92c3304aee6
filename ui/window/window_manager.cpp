// The window manager's maps, pending list, modal state, queries, results,
// per-frame work and draw, and the script waits.
#include "ui/window/window_manager.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "gfx/model/chara_object.h"
#include "ui/window/window_services.h"
#include "ui/window/window_sound.h"

namespace {

// The index is the setting's number. Slot 0 is never handed out, and slots 7 to 10 are only
// fillers because GetSetting answers those from the windows. The 100 for setting 14 makes
// GetSettingFactor14 return 1.0.
constexpr int kSettingDefaults[15] = {0, 5, 1, 1, 0, 2, 0, 0, 0, 0, 0, 0, 1, -1, 100};

// Finds the object under an id without giving up ownership. Id -1 always answers null, even when
// the map holds an entry under that key; GetHeldWindow is the lookup that does see it.
template <class Map>
auto* Lookup(const Map& map, int32_t id) {
  using Ptr = decltype(map.begin()->second.get());
  if (id == -1) return Ptr{nullptr};
  auto it = map.find(uint32_t(id));
  return it == map.end() ? Ptr{nullptr} : it->second.get();
}

// The (n+1)-th id from INT_MAX down to 1 that the map does not use.
template <class Map>
int32_t FreeId(const Map& map, int n) {
  // Walks the used ids downwards; top is the highest id not yet looked at and need the number of
  // free ids still to skip. With INT_MAX and INT_MAX - 2 used and n = 1, the first key has gap 0,
  // the second has gap 1, which brings need to 0 and top to INT_MAX - 3, the answer.
  if (n < 0) return -1;
  int64_t need = n;
  int64_t top = INT_MAX;
  // Negative ids are stored as unsigned keys above INT_MAX, so starting at upper_bound(INT_MAX)
  // keeps them out of the walk.
  for (auto it = std::make_reverse_iterator(map.upper_bound(uint32_t(INT_MAX))); it != map.rend(); ++it) {
    int64_t key = int64_t(it->first);
    if (key < 1) break;
    int64_t gap = top - key;
    if (need < gap) return int32_t(top - need);
    need -= gap;
    top = key - 1;
  }
  // Below the last used key the ids top down to 1 are all free, so there are exactly top of them
  // left to choose from.
  return need < top ? int32_t(top - need) : -1;
}

}  // namespace

CWindowManager::CWindowManager() { std::copy(std::begin(kSettingDefaults), std::end(kSettingDefaults), settings_); }

CWindowManager::~CWindowManager() = default;

// Drops the objects by clearing the containers, without the Release and ReleaseModel calls that
// Reset makes. It also clears the live result and the device mark, which Reset and Term keep. The
// settings are left as they are here too.
void CWindowManager::ResetAll() {
  windows_.clear();
  // Has to follow each change of windows_: WindowList caches raw pointers and rebuilds them only
  // when the serial has moved, so a missed call would hand out deleted windows.
  WindowsChanged();
  pending_.clear();
  balloons_.clear();
  drawOrder_.clear();
  lastSelect_ = -1;
  numbers_.clear();
  numberValue_ = 0;
  live_ = LiveRecord{};
  liveValid_ = false;
  liveValue_ = -1;
  deviceChanged_ = false;
  const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
  if (h.seStart) h.seStart(8);
  EmptyWindowSoundSlots();
  ClearWindowSoundTable();
}

void CWindowManager::Reset() {
  DestroyAllWindows();
  DestroyAllBalloons();
  const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
  if (h.seStart) h.seStart(8);
  lastSelect_ = -1;
  numbers_.clear();
  numberValue_ = 0;
}

// Clears the same state as Reset but does not call seStart again at the end.
void CWindowManager::Term() {
  DestroyAllWindows();
  DestroyAllBalloons();
  lastSelect_ = -1;
  numbers_.clear();
  numberValue_ = 0;
}

void CWindowManager::DestroyPending() {
  // The list is moved out first, so a Release that comes back to the manager works on an empty
  // pending list and not on the one being walked.
  std::vector<std::pair<int32_t, WindowPtr>> pending = std::move(pending_);
  pending_.clear();
  for (auto& [id, window] : pending)
    if (window) window->Release();
}

void CWindowManager::DestroyAllWindows() {
  DestroyPending();
  // Taking the map out before the releases means a window looked up from a Release is already
  // gone, and one entered from there lands in the new map and survives this call.
  std::map<uint32_t, WindowPtr> windows = std::move(windows_);
  windows_.clear();
  WindowsChanged();
  for (auto& [id, window] : windows)
    if (window) window->Release();
  // Destroys the windows here, before their sounds are stopped, and not at the end of the
  // function.
  windows.clear();
  StopWindowSounds(-1);
  const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
  if (h.seEnd) h.seEnd();
}

void CWindowManager::DestroyAllBalloons() {
  std::map<uint32_t, BalloonPtr> balloons = std::move(balloons_);
  balloons_.clear();
  for (auto& [id, balloon] : balloons)
    if (balloon) balloon->ReleaseModel();
  // The draw order holds raw pointers to the balloons just released, so it must not outlive them.
  drawOrder_.clear();
}

void CWindowManager::CloseAllWindows() {
  // Waiting windows are released at once, while the open ones are only asked to close. Those stay
  // in the map until UpdateWindows finds them finished and not held.
  DestroyPending();
  for (auto& [id, window] : windows_)
    if (window) window->RequestClose();
}

// ---- entering and removing ------------------------------------------------------------

bool CWindowManager::Entry(WindowPtr window, int32_t id) {
  // False has two meanings: a null window was ignored, or the id is busy and the window now waits
  // in the pending list. The manager owns the window in both outcomes, so the caller must not
  // enter it again after a false.
  if (!window) return false;
  if (windows_.count(uint32_t(id))) {
    pending_.emplace_back(id, std::move(window));
    return false;
  }
  // The window learns its id only on real entry; while it is pending, the id lives in the list
  // beside it.
  window->SetId(id);
  windows_[uint32_t(id)] = std::move(window);
  WindowsChanged();
  return true;
}

bool CWindowManager::EntryModal(WindowPtr window, int32_t id) {
  if (!window) return false;
  // From here on Work only updates windows and WorkDraw only draws those marked with flag 26,
  // until RemoveModal clears the flag.
  SetSystemFlag(kFlagModalWindow, 1);
  // Runs before the new window is in the map, so the modal window itself is not made inactive.
  for (auto& [key, w] : windows_)
    if (w) w->SetActive(false);
  window->SetId(id);
  window->SetFlag(26, true);
  // For a free id the subscript creates an empty slot and replaced stays null. Otherwise the old
  // window is released only after the new one is in place, so a lookup from its Release finds the
  // new holder.
  WindowPtr replaced = std::move(windows_[uint32_t(id)]);
  windows_[uint32_t(id)] = std::move(window);
  WindowsChanged();
  if (replaced) replaced->Release();
  return true;
}

void CWindowManager::RemoveModal(CWindowBase* window) {
  SetSystemFlag(kFlagModalWindow, 0);
  // OnModalClosed may enter or remove windows, so the loop runs over copied ids and looks each one
  // up again instead of holding a map iterator.
  SnapshotIds();
  for (uint32_t key : ids_) {
    CWindowBase* w = Lookup(windows_, int32_t(key));
    if (!w || w == window) continue;
    // Every window found is made active, whatever its state was before the modal entry; no earlier
    // state is stored.
    w->SetActive(true);
    w->OnModalClosed();
  }
  Remove(window);
}

std::map<uint32_t, CWindowManager::WindowPtr>::iterator CWindowManager::FindEntry(const CWindowBase* window) {
  // A null pointer would otherwise match an empty slot in the map.
  if (!window) return windows_.end();
  return std::find_if(windows_.begin(), windows_.end(), [window](const auto& e) { return e.second.get() == window; });
}

void CWindowManager::Remove(CWindowBase* window) {
  auto it = FindEntry(window);
  if (it == windows_.end()) return;
  // The entry leaves the map before Release runs, so a nested Remove of the same window finds
  // nothing and does no harm. The object itself lives until this function returns; after that the
  // caller's pointer is dangling.
  WindowPtr owned = std::move(it->second);
  windows_.erase(it);
  WindowsChanged();
  owned->Release();
}

bool CWindowManager::EntryBalloon(BalloonPtr balloon, int32_t id) {
  if (!balloon) return false;
  // Balloons have no pending list: one that meets a busy id is released and destroyed here, and
  // the caller gets false.
  if (balloons_.count(uint32_t(id))) {
    DebugPrintf("Failed Entry Window (Handle=%d, Address=%d)\n", id, 0);
    balloon->ReleaseModel();
    return false;
  }
  balloons_[uint32_t(id)] = std::move(balloon);
  return true;
}

void CWindowManager::DeleteBalloon(CEmotionalBalloon* balloon) {
  auto it = std::find_if(balloons_.begin(), balloons_.end(),
                         [balloon](const auto& e) { return balloon && e.second.get() == balloon; });
  if (it == balloons_.end()) return;
  // Same order as in Remove: out of the map first, then the release, then destruction at the end
  // of the scope.
  BalloonPtr owned = std::move(it->second);
  balloons_.erase(it);
  owned->ReleaseModel();
}

// ---- handles --------------------------------------------------------------------------

CWindowBase* CWindowManager::GetWindowById(int32_t id) const { return Lookup(windows_, id); }
CEmotionalBalloon* CWindowManager::GetBalloonById(int32_t id) const { return Lookup(balloons_, id); }

IWindowStyle* CWindowManager::GetWindowStyle(int32_t id) const {
  CWindowBase* w = GetWindowById(id);
  return w ? w->GetStyle() : nullptr;
}

void CWindowManager::CloseWindow(int32_t id) {
  // Only asks the window to close; it remains valid and keeps its id until it has finished and is
  // removed.
  if (CWindowBase* w = GetWindowById(id)) w->RequestClose();
}

void CWindowManager::CloseHandle(int32_t* handle) {
  if (!handle) return;
  // Removes the window immediately, without a closing phase. The caller's handle becomes -1 only
  // if it named a window; otherwise it keeps its value.
  CWindowBase* w = GetWindowById(*handle);
  if (!w) return;
  Remove(w);
  *handle = -1;
}

bool CWindowManager::IsWindowActive(int32_t id) const {
  CWindowBase* w = GetWindowById(id);
  return w && w->IsActive();
}
void CWindowManager::SetWindowActive(int32_t id, bool on) {
  if (CWindowBase* w = GetWindowById(id)) w->SetActive(on);
}
int CWindowManager::GetWindowPriority(int32_t id) const {
  CWindowBase* w = GetWindowById(id);
  return w ? w->GetValue(2) : 0;
}
void CWindowManager::SetWindowValue(int32_t id, int priority) {
  CWindowBase* w = GetWindowById(id);
  if (!w) return;
  // The priority goes to both the window and its style. A window may turn the number into another
  // one: the framed window of the tests answers 28 from GetWindowPriority after 3 was set.
  w->SetValue(2, priority);
  w->SetStyleValue(5, priority);
}
void CWindowManager::SetWindowPos(int32_t id, float x, float y, float z) {
  if (CWindowBase* w = GetWindowById(id)) w->SetOffsetXYZ(x, y, z);
}
void CWindowManager::SetWindowParam(int32_t id, int placement) {
  CWindowBase* w = GetWindowById(id);
  if (!w || placement < 0 || placement > 10) return;
  // Placements 0 to 8 are stored unchanged, 9 becomes 10 and 10 becomes 11, so the style's value 9
  // cannot be set through this call.
  w->SetStyleValue(3, placement <= 8 ? placement : placement + 1);
}
bool CWindowManager::Exists(const CWindowBase* window) const {
  // Compares addresses only and never reads through the pointer, so a pointer to a window already
  // destroyed may be asked about.
  return window &&
         std::any_of(windows_.begin(), windows_.end(), [window](const auto& e) { return e.second.get() == window; });
}

void CWindowManager::CloseBalloon(int32_t* handle) {
  if (!handle) return;
  CEmotionalBalloon* b = GetBalloonById(*handle);
  if (!b) return;
  DeleteBalloon(b);
  *handle = -1;
}
bool CWindowManager::IsBalloonEnabled(int32_t id) const {
  CEmotionalBalloon* b = GetBalloonById(id);
  return b && b->IsEnabled();
}
void CWindowManager::SetBalloonEnabled(int32_t id, bool on) {
  if (CEmotionalBalloon* b = GetBalloonById(id)) b->SetEnabled(on);
}
bool CWindowManager::GetBalloonFlag(int32_t id, int index) const {
  CEmotionalBalloon* b = GetBalloonById(id);
  return b && b->GetFlag(index);
}
void CWindowManager::SetBalloonFlag(int32_t id, int index, bool on) {
  if (CEmotionalBalloon* b = GetBalloonById(id)) b->SetFlag(index, on);
}
int CWindowManager::GetBalloonPriority(int32_t id) const {
  CEmotionalBalloon* b = GetBalloonById(id);
  return b ? b->GetPriority() : 0;
}
void CWindowManager::SetBalloonPriority(int32_t id, int priority) {
  if (CEmotionalBalloon* b = GetBalloonById(id)) b->SetPriority(priority);
}
bool CWindowManager::BalloonExists(const CEmotionalBalloon* balloon) const {
  return balloon && std::any_of(balloons_.begin(), balloons_.end(),
                                [balloon](const auto& e) { return e.second.get() == balloon; });
}

// ---- queries --------------------------------------------------------------------------

namespace {

// Shared search behind the two queries below. Pending windows are looked at only on request and
// only after the open ones gave no match.
template <class Windows, class Pending>
bool AnyWithValue5(const Windows& windows, const Pending& pending, bool includePending, int value) {
  for (const auto& [id, w] : windows)
    if (w && w->GetValue(5) == value) return true;
  if (includePending)
    for (const auto& [id, w] : pending)
      if (w && w->GetValue(5) == value) return true;
  return false;
}

}  // namespace

bool CWindowManager::FindWindowWithParam(bool includePending) const {
  return AnyWithValue5(windows_, pending_, includePending, 0);
}
bool CWindowManager::HasTalkWindow(bool includePending) const {
  return AnyWithValue5(windows_, pending_, includePending, 1);
}
int CWindowManager::CountWindowsInState() const {
  return int(std::count_if(windows_.begin(), windows_.end(),
                           [](const auto& e) { return e.second && e.second->GetValue(5) == 0; }));
}
int CWindowManager::CountTalkWindows() const {
  return int(std::count_if(windows_.begin(), windows_.end(),
                           [](const auto& e) { return e.second && e.second->GetValue(5) == 1; }));
}

bool CWindowManager::IsVoicePending(int32_t id) const {
  // Id -1 means any window here, unlike the other calls, where it names none.
  if (id != -1) {
    CWindowBase* w = GetWindowById(id);
    return w && w->IsVoicePending();
  }
  return std::any_of(windows_.begin(), windows_.end(),
                     [](const auto& e) { return e.second && e.second->IsVoicePending(); });
}

// A handle that names no live character finds nothing (a released
// speaker's window keeps its old handle).
CWindowBase* CWindowManager::FindWindowByCharaHandle(uint64_t chara) const {
  const CharaHandle h = chara;
  if (!IsCharaValid(&h)) return nullptr;
  for (const auto& [id, w] : windows_)
    if (w && w->GetChara() == chara) return w.get();
  return nullptr;
}

int32_t CWindowManager::FindWindowByChara(uint64_t chara) const {
  CWindowBase* w = FindWindowByCharaHandle(chara);
  return w ? w->GetId() : -1;
}

int32_t CWindowManager::FindBalloonByChara(uint64_t chara) const {
  // IsCharaValid takes an address, hence the local copy. A stale handle answers -1 even if a
  // balloon still carries it.
  const CharaHandle h = chara;
  if (!IsCharaValid(&h)) return -1;
  for (const auto& [id, b] : balloons_)
    if (b && b->GetChara() == chara) return int32_t(id);
  return -1;
}

int32_t CWindowManager::GetFreeWindowId(int n) const { return FreeId(windows_, n); }
int32_t CWindowManager::GetFreeBalloonId(int n) const { return FreeId(balloons_, n); }

void CWindowManager::SetNumberResult(const NumberRecord* records, int count, int value) {
  numbers_.clear();
  // The records are copied, so the caller's array may go away. Null or a count of 0 or less leaves
  // the list empty, but the value is stored all the same.
  if (records && count > 0) numbers_.assign(records, records + count);
  numberValue_ = value;
}

const CWindowManager::NumberRecord* CWindowManager::GetNumberResult(int* count) const {
  // With no records the count is not written, so callers must test the pointer first. The pointer
  // returned holds until the next SetNumberResult, Reset, ResetAll or Term.
  if (numbers_.empty()) return nullptr;
  if (count) *count = int(numbers_.size());
  return numbers_.data();
}

void CWindowManager::SetNumberLiveResult(const LiveRecord* record, int value, bool valid) {
  // The value and the valid mark are stored on every call, but an invalid result leaves the older
  // record in place. GetNumberLiveResult hides that record while the mark is false.
  if (valid && record) live_ = *record;
  liveValue_ = value;
  liveValid_ = valid;
}

bool CWindowManager::GetNumberLiveResult(LiveRecord* out, int* value) const {
  // The record is written only when valid, the value whenever a place for it is given.
  if (liveValid_ && out) *out = live_;
  if (value) *value = liveValue_;
  return liveValid_;
}

// ---- per frame ------------------------------------------------------------------------

void CWindowManager::SnapshotIds() {
  ids_.clear();
  for (const auto& [id, w] : windows_) ids_.push_back(id);
}

const std::vector<std::pair<uint32_t, CWindowBase*>>& CWindowManager::WindowList() {
  // The serials start at 1 and 0, so the first call always builds the list. A later rebuild
  // refills the same vector, which changes what earlier callers see through their reference.
  if (listSerial_ != windowSerial_) {
    list_.clear();
    for (const auto& [id, w] : windows_) list_.emplace_back(id, w.get());
    listSerial_ = windowSerial_;
  }
  return list_;
}

void CWindowManager::WatchInputDevice(int32_t kind) {
  // The first kind seen is only recorded and does not count as a change. A sequence of 2, 3, 3
  // therefore marks one change, at the first 3.
  if (!deviceSeen_) {
    deviceSeen_ = true;
    deviceKind_ = kind;
  }
  if (kind != deviceKind_) MarkInputDeviceChanged();
  deviceKind_ = kind;
}

void CWindowManager::Work() {
  // This test comes first, so a modal window keeps working while the game is paused. Sounds,
  // balloons and the pending list stand still meanwhile.
  if (GetSystemFlag(kFlagModalWindow)) {
    UpdateWindows();
    return;
  }
  if (GetSystemFlag(kFlagPaused) && !GetSystemFlag(kFlagSkit)) return;
  if (GetSystemFlag(kFlagNoAutoResume)) return;
  const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
  if (h.seUpdate) h.seUpdate();
  FreeEndedWindowSoundSlots();
  UpdateBalloons();
  UpdateWindows();
  // Runs last, so an id freed in this frame is given to its waiting window at once, and that
  // window gets its first update in the next frame.
  FlushPending();
}

void CWindowManager::UpdateWindows() {
  // Windows may enter or remove windows from their update or release: each
  // pass walks the windows as they were and, once the map has changed,
  // looks every one up again by its id.
  const bool changed = deviceChanged_;
  // The first pass updates every window, the second removes the finished ones. A window finished
  // by another one's update therefore still goes in the same frame, whatever their order.
  for (int pass = 0; pass < 2; ++pass) {
    // A copy: the list is taken again when the map changes under the pass.
    passIds_.clear();
    for (const auto& [key, w] : WindowList()) passIds_.push_back(key);
    const uint64_t serial = windowSerial_;
    for (size_t i = 0; i < passIds_.size(); ++i) {
      // A lookup answers no window under id -1.
      if (passIds_[i] == uint32_t(-1)) continue;
      // Index i fits list_ only while the serial is unchanged. After a change the cached pointers
      // may be dead, so each remaining id is looked up again and removed ones come back null.
      CWindowBase* w = windowSerial_ == serial ? list_[i].second : Lookup(windows_, int32_t(passIds_[i]));
      if (!w) continue;
      if (pass == 1) {
        // A held window stays although finished, because a script wait still has to see it;
        // WaitCheck removes it then.
        if (!w->IsHeld() && w->IsFinished()) Remove(w);
        continue;
      }
      if (changed) w->OnInputDeviceChanged();
      w->Update();
    }
    if (pass == 0) deviceChanged_ = false;
  }
}

void CWindowManager::UpdateBalloons() {
  if (balloons_.empty()) return;
  for (auto& [id, b] : balloons_)
    if (b) b->Update();
  for (auto it = balloons_.begin(); it != balloons_.end();) {
    CEmotionalBalloon* b = it->second.get();
    // Held balloons are kept for the script wait of kind 13, which deletes them itself.
    if (!b || !b->GetFlag(CEmotionalBalloon::kFlagFinished) || b->GetFlag(CEmotionalBalloon::kFlagHeld)) {
      ++it;
      continue;
    }
    // Moved out before the erase, so that the balloon is still alive for ReleaseModel when the map
    // no longer holds it.
    BalloonPtr owned = std::move(it->second);
    it = balloons_.erase(it);
    owned->ReleaseModel();
  }
}

void CWindowManager::FlushPending() {
  // Goes from oldest to newest, so of two windows waiting for one id the earlier gets it and the
  // later finds it busy again. The index stays put after an erase, since the next entry moves into
  // its place.
  for (size_t i = 0; i < pending_.size();) {
    // The id's holder under any id, -1 included (a number window may be held
    // under -1): a window still waiting for it stays pending.
    if (GetHeldWindow(pending_[i].first)) {
      ++i;
      continue;
    }
    // Taken out of the list before Entry, which may itself append to pending_ and move its
    // elements.
    auto entry = std::move(pending_[i]);
    pending_.erase(pending_.begin() + std::ptrdiff_t(i));
    Entry(std::move(entry.second), entry.first);
  }
}

void CWindowManager::WorkDraw() {
  if (GetSystemFlag(kFlagModalWindow)) {
    DrawModalWindows();
    return;
  }
  // The pause flag is not tested here: paused windows and balloons stand still but remain on
  // screen.
  if (GetSystemFlag(kFlagNoAutoResume)) return;
  DrawBalloons();
  DrawWindows();
}

void CWindowManager::DrawModalWindows() {
  for (auto& [id, w] : windows_) {
    if (!w || !w->GetFlag(26)) continue;
    // Set again before each draw, so a modal window is drawn at priority 128 whatever it was given
    // in between.
    w->SetValue(2, 128);
    w->Draw();
  }
}

void CWindowManager::DrawWindows() {
  const std::vector<std::pair<uint32_t, CWindowBase*>>& list = WindowList();
  const uint64_t serial = windowSerial_;
  for (size_t i = 0; i < list.size(); ++i) {
    // At i = 0 nothing has been drawn yet and the serial still matches, so i - 1 is a valid index
    // in this branch. Windows entered under an id below the last one drawn wait for the next
    // frame.
    if (windowSerial_ != serial) {
      // A draw changed the map: the windows after the last one drawn are
      // taken from the map as it is now.
      for (auto it = windows_.upper_bound(list[i - 1].first); it != windows_.end(); ++it)
        if (it->second) it->second->Draw();
      return;
    }
    if (list[i].second) list[i].second->Draw();
  }
}

void CWindowManager::DrawBalloons() {
  if (balloons_.empty()) return;
  // Keys: the truncated depth, depth + 1000 when that is taken; balloons
  // whose key is taken once more are kept beside it, so every one is drawn.
  drawOrder_.clear();
  for (auto& [id, b] : balloons_) {
    if (!b) continue;
    float depth = b->GetScreenDepth();
    // Converting NaN or a float outside the int32 range is undefined, so such depths get key 0.
    // NaN fails both comparisons and lands there as well.
    int32_t key = (depth > -2.0e9f && depth < 2.0e9f) ? int32_t(depth) : 0;
    // Depths 5.5, 5.2 and 5.9 give the keys 5, 1005 and 1005: the offset is added once, and later
    // balloons share the raised key.
    bool taken = std::any_of(drawOrder_.begin(), drawOrder_.end(), [key](const auto& e) { return e.first == key; });
    drawOrder_.emplace_back(taken ? key + 1000 : key, b.get());
  }
  // Far first, balloons of one key in the order met: an insertion sort in
  // place, so a frame allocates nothing.
  for (size_t i = 1; i < drawOrder_.size(); ++i) {
    const auto entry = drawOrder_[i];
    size_t j = i;
    // The strict comparison keeps balloons of equal key in the order they were met; with <= they
    // would be reversed.
    for (; j > 0 && drawOrder_[j - 1].first < entry.first; --j) drawOrder_[j] = drawOrder_[j - 1];
    drawOrder_[j] = entry;
  }
  for (auto& [key, b] : drawOrder_) b->Draw();
  // Leaves no raw balloon pointers behind between frames, while the vector keeps its memory for
  // the next one.
  drawOrder_.clear();
}

// ---- script waits ---------------------------------------------------------------------

bool CWindowManager::WaitCheck(int kind, int32_t id) {
  if (kind == 13) {
    CEmotionalBalloon* b = GetBalloonById(id);
    if (!b) return false;
    // The hold stops UpdateBalloons from deleting the balloon before the script has seen its end.
    // The call that deletes a finished balloon still answers true; the next finds nothing and ends
    // the wait.
    b->SetFlag(CEmotionalBalloon::kFlagHeld, true);
    if (b->GetFlag(CEmotionalBalloon::kFlagFinished)) DeleteBalloon(b);
    return true;
  }
  // Any other kind ends the wait at once, as does an id without a window.
  if (kind != 5 && kind != 16 && kind != 31 && kind != 32) return false;
  CWindowBase* w = GetWindowById(id);
  if (!w) return false;
  // Set on each poll and before the finished test, so the window cannot vanish between two polls.
  // The waits that end early must drop the hold again, or UpdateWindows would never remove the
  // window.
  w->SetHeld(true);
  if (w->IsFinished()) {
    Remove(w);
    return true;
  }
  switch (kind) {
    // Ends when the window has been advanced and clears that mark, so a following wait needs a new
    // advance.
    case 16:
      if (!w->IsAdvanced()) return true;
      w->SetHeld(false);
      w->SetAdvanced(false);
      return false;
    // Goes on while text is being typed or a voice is outstanding, and clears the advanced mark
    // when it ends.
    case 31:
      if (w->IsTyping() || w->IsTypingRecent() || w->IsVoicePending() || w->HasCharaVoiceRequest()) return true;
      w->SetHeld(false);
      w->SetAdvanced(false);
      return false;
    // Looks at the voice alone and leaves the advanced mark untouched, so a later wait of kind 16
    // can still use it.
    case 32:
      if (w->IsVoicePending() || w->HasCharaVoiceRequest()) return true;
      w->SetHeld(false);
      return false;
    // Kind 5 waits for the window to finish, which was handled above the switch.
    default: return true;
  }
}

// ---- settings -------------------------------------------------------------------------

int CWindowManager::GetSetting(int n) const {
  // Settings 7 and 8 include pending windows, 9 and 10 do not: with one matching window that is
  // still pending, 7 reads 1 and 9 reads 0.
  switch (n) {
    case 7: return FindWindowWithParam(true) ? 1 : 0;
    case 8: return HasTalkWindow(true) ? 1 : 0;
    case 9: return CountWindowsInState();
    case 10: return CountTalkWindows();
    default: return (n >= 1 && n <= 14) ? settings_[n] : 0;
  }
}

void CWindowManager::SetSetting(int n, int value) {
  // Writes to 7 to 10 are dropped without notice, because those are computed on each read.
  if (n >= 1 && n <= 14 && (n < 7 || n > 10)) settings_[n] = value;
}

void CWindowManager::ResetSetting(int n) {
  if (n >= 1 && n <= 14) settings_[n] = kSettingDefaults[n];
}
