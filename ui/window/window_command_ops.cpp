// The window commands that act on open windows and balloons: moving,
// closing, parameters, texts, pages, the window-system settings, free ids,
// emotion balloons and the results of select and number windows.
#include <climits>
#include <cstring>
#include <string>

#include "engine/sysflag.h"
#include "script/command_table.h"
#include "script/drema/drema_handles.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/window_command_util.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"

namespace sc = script::commands;

namespace ui::window {
namespace {

CWindowManager& Manager() { return GetWindowManager(); }

// As in the other commands here, a null window turns the call into a no-op that still returns 0.
uint64_t WindowMove(ScriptCall* c) {
  if (CWindowBase* w = WindowArg(c, 0)) w->SetOffsetXYZ(sc::FloatArg(c, 1), sc::FloatArg(c, 2), 0.0f);
  return 0;
}

// The limit is stored unchecked, and any negative number turns it off because Update counts only
// for limits of 0 or more. Frames already counted are kept, so a new limit does not start from
// zero.
uint64_t WindowTime(ScriptCall* c) {
  if (CWindowBase* w = WindowArg(c, 0)) w->SetTimeLimit(sc::IntArg(c, 1));
  return 0;
}

// Only files the request, which also makes the window active again. The closing begins in
// CWindowBase::Update once the style is shown.
uint64_t CloseWindow(ScriptCall* c) {
  if (CWindowBase* w = WindowArg(c, 0)) w->RequestClose();
  return 0;
}

uint64_t GetWindowState(ScriptCall* c) {
  (void)WindowArg(c, 0);
  return 0;
}

uint64_t IsWindow(ScriptCall* c) { return Manager().GetHeldWindow(sc::IntArg(c, 0)) != nullptr ? 1 : 0; }

uint64_t SetVoiceInterval(ScriptCall* c) {
  CWindowBase* w = WindowArg(c, 0);
  // Negative numbers are ignored and the old interval stays; 0 is accepted.
  if (w && sc::IntArg(c, 1) >= 0) w->SetVoiceInterval(sc::IntArg(c, 1));
  return 0;
}

// The wait runs down only while the style is shown, and holds back the time limit until it reaches
// 0. Passing 0 ends a running wait at once, and a negative number changes nothing.
uint64_t SetInputWaitFrame(ScriptCall* c) {
  CWindowBase* w = WindowArg(c, 0);
  if (w && sc::IntArg(c, 1) >= 0) w->SetInputWaitFrame(sc::IntArg(c, 1));
  return 0;
}

uint64_t SetSelect(ScriptCall* c) {
  // The base version does nothing, so this has an effect only on kinds that override SetSelectNo.
  if (CWindowBase* w = WindowArg(c, 0)) w->SetSelectNo(sc::IntArg(c, 1));
  return 0;
}

uint64_t SetSelectPageAndNo(ScriptCall* c) {
  if (CWindowBase* w = WindowArg(c, 0)) w->SetSelect(sc::IntArg(c, 1), sc::IntArg(c, 2));
  return 0;
}

// ---- window parameters ----------------------------------------------------------------

int32_t ReadParam(CWindowBase* w, int n) {
  // Never null: a window without a style answers through the shared default, whose getters give 0
  // or false.
  IWindowStyle* s = w->GetStyle();
  // Must start at zero, because the default style's position getters write nothing and these
  // values are then returned as they are.
  Vec3 v{0, 0, 0};
  float a = 0, b = 0;
  switch (n) {
    case 1: return s->GetValue(3);
    case 2: return s->GetValue(8);
    case 3: return s->GetValue(7);
    // Gives the number the style holds, not the one the script wrote: writing 10 to a window whose
    // value 5 is zero reads back as 35.
    case 4: return s->GetValue(5);
    case 5: return w->GetFlag(7);
    case 6: return w->GetFlag(10);
    case 7: return w->GetSelect();
    case 8: return w->GetEnabledCount();
    case 9: return w->GetCursor();
    case 10: return w->GetPageCount();
    case 11:
    // The cast drops the fraction towards zero, so 12.9 reads as 12 and -3.7 as -3. The other
    // coordinate and size pairs do the same.
    case 12: w->GetDrawPosition(&v); return int32_t(n == 11 ? v.x : v.y);
    case 13:
    case 14: w->GetOffset(&v); return int32_t(n == 13 ? v.x : v.y);
    case 15:
    case 16: w->GetBasePosition(&v); return int32_t(n == 15 ? v.x : v.y);
    case 17: return PersonIdOf(w->GetChara());
    case 18: return w->HasVoice();
    case 19:
    case 20: return int32_t(s->GetWidth(2));
    case 21: return s->GetFlag(2);
    case 22: return s->GetFlag(1);
    case 23: return s->GetFlag(4);
    case 24: return s->GetFlag(6);
    case 25: return s->GetFlag(5);
    case 26: return s->GetFlag(3);
    case 27: return w->IsActive();
    case 37: return w->IsTyping();
    case 38: return w->IsCharaVoicePlaying();
    case 40: return s->GetFlag(6);
    case 41: return s->GetValue(9);
    case 42: return w->GetFlag(21);
    case 43: return w->GetFlag(22);
    case 44:
    case 45: w->GetFixedSize1(&a, &b); return int32_t(n == 44 ? a : b);
    case 46: return w->GetFlag(23);
    case 47:
    case 48: w->GetFixedSize2(&a, &b); return int32_t(n == 47 ? a : b);
    case 49: return int32_t(w->GetDrawMask());
    case 52: return s->GetFlag(8);
    case 53: return w->GetFlag(24);
    case 54:
    case 55: w->GetSizeLimit(&a, &b); return int32_t(n == 54 ? a : b);
    case 56: return s->GetFlag(7);
    case 57: return w->HasCharaVoiceRequest();
    case 58: return w->IsPageIconShown();
    case 59: return w->GetSpeaker();
    case 60: return w->GetFlag(25);
    default: break;
  }
  // Numbers 28 to 36 map to window flags 11 to 19, so 28 reads flag 11 and 36 reads flag 19. With
  // number 6 for flag 10 they cover the flags ClearResultFlags resets.
  if (n >= 28 && n <= 36) return w->GetFlag(n - 17);
  return 0;
}

// The numbers are those of ReadParam, but the two sides do not mirror each other. Numbers 6 to 12,
// 18 to 20, 28 to 38 and 57 can only be read, while 39, 50 and 51 can only be written. Numbers
// without a case are ignored.
void WriteParam(CWindowBase* w, int n, int32_t value) {
  const bool on = value != 0;
  const float f = float(value);
  Vec3 v{0, 0, 0};
  float a = 0, b = 0;
  switch (n) {
    case 1:
      // The unsigned cast turns negative numbers into huge ones, so a single test lets through 0
      // to 8. 10 is allowed as well, 9 is not.
      if (uint32_t(value) <= 8 || value == 10) w->SetStyleValue(3, value);
      break;
    case 2: w->SetStyleValue(8, value); break;
    case 3: w->SetStyleValue(7, value); break;
    case 4: w->SetStyleValue(5, value); break;
    case 5: w->SetFlag(7, on); break;
    case 13:
    case 14:
      // Reads the whole vector first so that changing one axis keeps the other and z.
      w->GetOffset(&v);
      (n == 13 ? v.x : v.y) = f;
      w->SetOffsetXYZ(v.x, v.y, v.z);
      break;
    case 15:
    case 16:
      w->GetBasePosition(&v);
      (n == 15 ? v.x : v.y) = f;
      w->SetBasePositionXYZ(v.x, v.y, v.z);
      break;
    case 17:
      // A person that is not found gives 0, and the window then keeps its present character.
      if (const uint64_t chara = FindCharaByPersonId(value)) w->SetChara(chara);
      break;
    case 21: w->SetStyleFlag(2, on); break;
    // Numbers 23 and 24 go to style values 4 and 6, while ReadParam answers them from style flags
    // 4 and 6.
    case 22: w->SetStyleFlag(1, on); break;
    case 23: w->SetStyleValue(4, value); break;
    case 24: w->SetStyleValue(6, value); break;
    case 25: w->SetStyleFlag(5, on); break;
    // The sense is reversed: a nonzero value asks for the flag to be off. SetStyleFlag acts only
    // while flag 3 is set and style value 4 is 11, so a nonzero value clears it then and 0 leaves
    // it set.
    case 26: w->SetStyleFlag(3, value == 0); break;
    case 27: w->SetActive(on); break;
    case 39: w->SetFlag(20, on); break;
    case 40: w->SetStyleFlag(6, on); break;
    case 41: w->SetStyleValue(9, value); break;
    case 42: w->SetFlag(21, on); break;
    case 43: w->SetFlag(22, on); break;
    case 44:
    case 45:
      // Width and height are stored together, so the half that is not being changed is read and
      // written back.
      w->GetFixedSize1(&a, &b);
      w->SetFixedSize1(n == 44 ? f : a, n == 45 ? f : b);
      break;
    case 46: w->SetFlag(23, on); break;
    case 47:
    case 48:
      w->GetFixedSize2(&a, &b);
      w->SetFixedSize2(n == 47 ? f : a, n == 48 ? f : b);
      break;
    // 49 replaces the whole mask, 50 adds bits and 51 removes them: from 0x5, writing 0x2 with 50
    // gives 0x7, and then 0x1 with 51 gives 0x6.
    case 49: w->SetDrawMask(uint32_t(value)); break;
    case 50: w->AddDrawMask(uint32_t(value)); break;
    case 51: w->RemoveDrawMask(uint32_t(value)); break;
    case 52: w->SetStyleFlag(8, on); break;
    case 53: w->SetFlag(24, on); break;
    case 54:
    case 55:
      w->GetSizeLimit(&a, &b);
      w->SetSizeLimit(n == 54 ? f : a, n == 55 ? f : b);
      break;
    case 56: w->SetStyleFlag(7, on); break;
    case 58: w->SetPageIconShown(on); break;
    // Speakers outside 1 to 9 become 0 instead of being ignored.
    case 59: w->SetSpeaker(value >= 1 && value <= 9 ? value : 0); break;
    case 60: w->SetFlag(25, on); break;
    default: break;
  }
}

uint64_t GetWindowParam(ScriptCall* c) {
  CWindowBase* w = WindowArg(c, 0);
  // A null window gives 0, which a script cannot tell from a parameter that is 0.
  return w ? sc::IntResult(ReadParam(w, sc::IntArg(c, 1))) : 0;
}

uint64_t SetWindowParam(ScriptCall* c) {
  if (CWindowBase* w = WindowArg(c, 0)) WriteParam(w, sc::IntArg(c, 1), sc::IntArg(c, 2));
  return 0;
}

// ---- texts and pages ------------------------------------------------------------------

void Append(const ScriptCall* c, const std::string& text) {
  // Shared end of the add commands. The text pointer handed on is valid only during the call,
  // since the string belongs to the caller, so an AppendString that keeps the text has to copy it.
  CWindowBase* w = WindowArg(c, 0);
  if (w == nullptr) return;
  w->SetSelectNo(0);
  // Setting 3 is read anew on each call, so a change through SetWindowEnvParam applies from the
  // next append.
  w->AppendString(0, text.c_str(), GetTextLanguage(), Manager().GetSetting(3) != 0);
}

// add_window_string (658) and add_window_string_ex (744).
uint64_t AddWindowString(ScriptCall* c) {
  const char* text = sc::TextArg(c, 1);
  // Two command names lead here and only the id tells them apart. The plain form does nothing for
  // a null text. The other treats null parts as empty and still calls Append, which resets the
  // selection even when nothing is added.
  if (c->id == script::CommandId("add_window_string")) {
    if (text != nullptr) Append(c, text);
    return 0;
  }
  const char* prefix = sc::TextArg(c, 2);
  const char* suffix = sc::TextArg(c, 3);
  Append(c, std::string(prefix ? prefix : "") + (text ? text : "") + (suffix ? suffix : ""));
  return 0;
}

uint64_t AddWindowStringById(ScriptCall* c) {
  // A null lookup is not an error: prefix and suffix are still appended. With prefix "<", text "A"
  // and suffix ">" the window receives "<A>".
  const char* text = GetTextById(uint32_t(sc::IntArg(c, 1)));
  const char* prefix = sc::TextArg(c, 2);
  const char* suffix = sc::TextArg(c, 3);
  Append(c, std::string(prefix ? prefix : "") + (text ? text : "") + (suffix ? suffix : ""));
  return 0;
}

uint64_t ChangeWindowString(ScriptCall* c) {
  const char* text = sc::TextArg(c, 1);
  CWindowBase* w = WindowArg(c, 0);
  // Both are checked before the first change, so a refused call leaves selection and text alone.
  if (text == nullptr || w == nullptr) return 0;
  w->SetSelectNo(0);
  w->SetString(0, text, GetTextLanguage(), true, false);
  return 0;
}

uint64_t ChangeWindowPage(ScriptCall* c) {
  CWindowBase* w = WindowArg(c, 0);
  if (w == nullptr) return 0;
  // The argument is reversed: 0 passes true to the page call and any other number passes false.
  const bool wrap = sc::IntArg(c, 2) == 0;
  const bool turned = sc::IntArg(c, 1) == 0 ? w->NextPage(wrap) : w->PrevPage(wrap);
  // Asked for only when the page really turned. CWindowBase refuses every kind but opening, so 4
  // matters only to windows that override SetStyleState.
  if (turned) w->SetStyleState(4, false);
  return 0;
}

uint64_t ResetWindow(ScriptCall* c) {
  if (sc::IntArg(c, 0) != 0)
    Manager().CloseAllWindows();
  else
    Manager().DestroyAllWindows();
  return 0;
}

uint64_t GetWindowFreeId(ScriptCall*) { return sc::IntResult(Manager().GetFreeWindowId(0)); }
uint64_t EnumWindowFreeId(ScriptCall* c) { return sc::IntResult(Manager().GetFreeWindowId(sc::IntArg(c, 0))); }

// ---- window-system settings -----------------------------------------------------------

uint64_t GetWindowEnvParam(ScriptCall* c) {
  const int n = sc::IntArg(c, 0);
  // Settings 7 to 10 can be read here although SetWindowEnvParam refuses to write them.
  return n >= 1 && n <= 14 ? sc::IntResult(Manager().GetSetting(n)) : 0;
}

uint64_t SetWindowEnvParam(ScriptCall* c) {
  const int n = sc::IntArg(c, 0);
  int32_t value = sc::IntArg(c, 1);
  switch (n) {
    // Clamped instead of refused: -5 becomes 1, 45 becomes 30, and 0 stays 0.
    case 1: value = value < 0 ? 1 : value > 30 ? 30 : value; break;
    case 2:
    case 3:
    case 4:
    case 6:
    // Any nonzero number is stored as 1.
    case 11: value = value != 0; break;
    case 5:
      // Unlike setting 1, a number out of range leaves the old setting in place.
      if (value < 0 || value > 10) return 0;
      break;
    case 12:
    case 13: break;
    // Kept as a factor of value / 100 and read back x 100, truncated.
    case 14: value = int32_t(float(value) / 100.0f * 100.0f); break;
    // Returns before SetSetting, so unlisted numbers never reach the manager.
    default: return 0;
  }
  Manager().SetSetting(n, value);
  return 0;
}

// ---- results --------------------------------------------------------------------------

uint64_t GetSelect(ScriptCall*) { return sc::IntResult(Manager().GetLastSelectResult()); }

// Rows and count of the last closed number window; refused (nothing
// written) when either output does not fit the caller's memory.
uint64_t GetResultNumberWindow(ScriptCall* c) {
  int count = 0;
  const CWindowManager::NumberRecord* rows = Manager().GetNumberResult(&count);
  const uint64_t rowsOut = sc::PointerArg(c, 0), countOut = sc::PointerArg(c, 1);
  if (rows == nullptr || count <= 0 || rowsOut == 0 || countOut == 0) return 0;
  // A row takes 24 bytes, so three rows need 72 writable bytes. The count is widened before the
  // multiplication.
  uint8_t* r = sc::Writable(c, rowsOut, uint64_t(count) * 24);
  uint8_t* n = sc::Writable(c, countOut, 4);
  // Both outputs must be checked before either is written; otherwise a failed call could leave a
  // count without its rows.
  if (r == nullptr || n == nullptr) return 0;
  const int32_t n32 = count;
  std::memcpy(n, &n32, 4);
  std::memmove(r, rows, size_t(count) * 24);
  return 1;
}

uint64_t GetResultNumberWindowInput(ScriptCall*) { return sc::IntResult(Manager().GetNumberResultValue()); }

// The row under an open number window's cursor (its fields after the
// label), the cursor's line and the valid mark.
uint64_t GetNowResultNumberWindow(ScriptCall* c) {
  CWindowManager::LiveRecord live{};
  int line = -1;
  const bool valid = Manager().GetNumberLiveResult(&live, &line);
  // Each output is optional: address 0 means the caller does not want it.
  const uint64_t rowOut = sc::PointerArg(c, 0), lineOut = sc::PointerArg(c, 1), validOut = sc::PointerArg(c, 2);
  uint8_t* row = rowOut ? sc::Writable(c, rowOut, 24) : nullptr;
  uint8_t* lineP = lineOut ? sc::Writable(c, lineOut, 4) : nullptr;
  uint8_t* validP = validOut ? sc::Writable(c, validOut, 4) : nullptr;
  // An address that was given but is not writable refuses the whole call before anything is
  // written.
  if ((rowOut && !row) || (lineOut && !lineP) || (validOut && !validP)) return 0;
  // For a drema caller the row's first four bytes may hold a handle. It is replaced by the
  // eight-byte target it resolves to, which fills the row up to the offset where the live fields
  // start.
  if (row && c->drema != nullptr) {
    const uint32_t first = base::LoadU32LE(row);
    if (script::drema::IsHandle(first)) {
      const uint64_t target = sc::ResolveHandle(first);
      std::memcpy(row, &target, 8);
    }
  }
  // The first eight bytes are never taken from the live record. Its bytes must fit in the 16 that
  // remain of the 24 checked above.
  if (row && valid) std::memcpy(row + 8, live.bytes, sizeof live.bytes);
  // Written even without a valid row; it then holds whatever the manager left in line, which
  // starts at -1.
  if (lineP) std::memcpy(lineP, &line, 4);
  if (validP) {
    const int32_t v = valid ? 1 : 0;
    std::memcpy(validP, &v, 4);
  }
  // The result follows the line, not the valid mark, so the two can differ.
  return line != -1 ? 1 : 0;
}

// ---- balloons -------------------------------------------------------------------------

uint64_t SetBalloon(ScriptCall* c) {
  if (GetSystemFlag(30)) return 0;
  // A person that is not found gives 0, which is passed on as it is; SetBalloonBattle stops in
  // that case.
  const uint64_t chara = FindCharaByPersonId(sc::IntArg(c, 3));
  int32_t used = -1;
  const bool made = OpenBalloonForChara(&used, sc::IntArg(c, 0), sc::IntArg(c, 1), uint32_t(sc::IntArg(c, 2)),
                                        sc::IntArg(c, 4), chara, nullptr);
  // Success needs both a true return and an id filled in, since used starts at -1.
  return made && used != -1 ? 1 : 0;
}

uint64_t SetBalloonDirect(ScriptCall* c) {
  if (GetSystemFlag(30)) return 0;
  const Vec3 point{float(sc::IntArg(c, 3)), float(sc::IntArg(c, 4)), float(sc::IntArg(c, 5))};
  int32_t used = -1;
  // A balloon at a point has no character: 0 is passed for it, bit 0x4 is added to the script's
  // flags and the point goes in by address.
  const bool made = OpenBalloonForChara(&used, sc::IntArg(c, 0), sc::IntArg(c, 1), uint32_t(sc::IntArg(c, 2)) | 0x4,
                                        sc::IntArg(c, 6), 0, &point);
  return made && used != -1 ? 1 : 0;
}

uint64_t SetBalloonBattle(ScriptCall* c) {
  if (GetSystemFlag(30)) return 0;
  const uint64_t chara = FindCharaByPersonId(sc::IntArg(c, 3));
  if (chara == 0) return 0;
  BalloonParams params;
  params.kind = sc::IntArg(c, 1);
  params.flags = uint32_t(sc::IntArg(c, 2));
  params.lifetime = sc::IntArg(c, 6);
  const int32_t person = PersonIdOf(chara);
  // Person id 0 is replaced by INT_MAX, the same number WindowCreateParams uses as its default
  // person.
  params.personId = person ? person : INT_MAX;
  std::unique_ptr<CEmotionalBalloon> balloon = CreateBalloonFromFile(params, sc::TextArg(c, 4), sc::IntArg(c, 5));
  if (!balloon) return 0;
  int32_t id = sc::IntArg(c, 0);
  // -1 lets the manager choose the id. This happens only after the balloon exists, so a failed
  // creation asks for none.
  if (id == -1) id = Manager().GetFreeBalloonId(0);
  // Ownership moves to the manager here, so balloon must not be used afterwards, even when the
  // entry fails.
  return Manager().EntryBalloon(std::move(balloon), id) ? 1 : 0;
}

uint64_t DeleteBalloon(ScriptCall* c) {
  if (CEmotionalBalloon* b = BalloonArg(c, 0)) {
    // The loop is switched off and the balloon updated once more before it is deleted. The pointer
    // must not be used after DeleteBalloon.
    b->SetLoop(false);
    b->Update();
    Manager().DeleteBalloon(b);
  }
  return 0;
}

uint64_t SetBalloonScale(ScriptCall* c) {
  if (CEmotionalBalloon* b = BalloonArg(c, 0)) b->SetScale(sc::FloatArg(c, 1));
  return 0;
}

uint64_t IsBalloon(ScriptCall* c) { return Manager().IsValidBalloon(sc::IntArg(c, 0)) ? 1 : 0; }

uint64_t ResetBalloon(ScriptCall*) {
  Manager().DestroyAllBalloons();
  return 0;
}

uint64_t SetBalloonMove(ScriptCall* c) {
  // The script's vertical axis is flipped: a y of 10 becomes an offset of -10.
  if (CEmotionalBalloon* b = BalloonArg(c, 0)) b->SetScreenOffset(Vec3{sc::FloatArg(c, 1), -sc::FloatArg(c, 2), 0.0f});
  return 0;
}

uint64_t SetBalloonLoopFrame(ScriptCall* c) {
  // Frames at 60 per second are turned into milliseconds, so 30 frames become 500 and 60 become
  // 1000. Multiplying as float keeps the fractions.
  if (CEmotionalBalloon* b = BalloonArg(c, 0))
    b->SetLoopFrames(float(sc::IntArg(c, 1)) * 1000.0f / 60.0f, float(sc::IntArg(c, 2)) * 1000.0f / 60.0f);
  return 0;
}

uint64_t GetBalloonParam(ScriptCall* c) {
  CEmotionalBalloon* b = BalloonArg(c, 0);
  if (b == nullptr) return 0;
  switch (sc::IntArg(c, 1)) {
    case 1: return b->IsEnabled();
    case 2: return sc::IntResult(b->GetPriority());
    case 3: return sc::IntResult(b->GetBone());
    // Scripts see the scale as a percentage, cut to a whole number: 1.25 reads as 125.
    // SetBalloonParam divides by 100 on the way in.
    case 4: return sc::IntResult(int32_t(b->GetScale() * 100.0f));
    case 5: return sc::IntResult(PersonIdOf(b->GetChara()));
    case 6: return sc::IntResult(b->GetKind());
    case 7: return b->GetFlag(CEmotionalBalloon::kFlagLoop);
    // Parameters 8 and 9 are crossed with values 2 and 1. SetBalloonParam crosses them the same
    // way, so both must change together.
    case 8: return sc::IntResult(b->GetValue(2));
    case 9: return sc::IntResult(b->GetValue(1));
    case 10: return sc::IntResult(b->GetValue(3));
    case 11: return b->GetFlag(CEmotionalBalloon::kFlagDistanceScale);
    default: return 0;
  }
}

uint64_t SetBalloonParam(ScriptCall* c) {
  CEmotionalBalloon* b = BalloonArg(c, 0);
  if (b == nullptr) return 0;
  const int32_t value = sc::IntArg(c, 2);
  // Parameters 6 and 7, kind and loop, can be read but have no case here, so writing them does
  // nothing.
  switch (sc::IntArg(c, 1)) {
    case 1: b->SetEnabled(value != 0); break;
    case 2: b->SetPriority(value); break;
    case 3: b->SetBone(value); break;
    case 4: b->SetScale(float(value) / 100.0f); break;
    case 5:
      // An unknown person leaves the balloon on its present character.
      if (const uint64_t chara = FindCharaByPersonId(value)) b->SetChara(chara);
      break;
    case 8: b->SetValue(2, value); break;
    case 9: b->SetValue(1, value); break;
    case 10: b->SetValue(3, value); break;
    case 11: b->SetFlag(CEmotionalBalloon::kFlagDistanceScale, value != 0); break;
    default: break;
  }
  return 0;
}

uint64_t GetBalloonFreeId(ScriptCall*) { return sc::IntResult(Manager().GetFreeBalloonId(0)); }
uint64_t EnumBalloonFreeId(ScriptCall* c) { return sc::IntResult(Manager().GetFreeBalloonId(sc::IntArg(c, 0))); }

// Stands behind the debug tag commands, so scripts that call them get 0 and nothing else happens.
uint64_t Nothing(ScriptCall*) { return 0; }

void Register(const char* name, ScriptCommand command) { script::RegisterCommand(script::CommandId(name), command); }

}  // namespace

void RegisterWindowOperationCommands() {
  // Pairs each script name with its handler. The id is derived from the name, so a name must match
  // the scripts exactly. AddWindowString is listed twice on purpose and checks the id itself, so
  // renaming "add_window_string" here means changing it there too.
  static const struct {
    const char* name;
    ScriptCommand command;
  } kCommands[] = {
      {"window_move", WindowMove},
      {"window_time", WindowTime},
      {"close_window", CloseWindow},
      {"get_window_state", GetWindowState},
      {"is_window", IsWindow},
      {"set_window_voice_interval", SetVoiceInterval},
      {"set_window_input_wait_frame", SetInputWaitFrame},
      {"set_select", SetSelect},
      {"set_select_page_and_no", SetSelectPageAndNo},
      {"get_window_param", GetWindowParam},
      {"set_window_param", SetWindowParam},
      {"add_window_string", AddWindowString},
      {"add_window_string_ex", AddWindowString},
      {"add_window_string_by_id", AddWindowStringById},
      {"change_window_string", ChangeWindowString},
      {"change_window_page", ChangeWindowPage},
      {"reset_window", ResetWindow},
      {"get_window_free_id", GetWindowFreeId},
      {"enum_window_free_id", EnumWindowFreeId},
      {"get_window_env_param", GetWindowEnvParam},
      {"set_window_env_param", SetWindowEnvParam},
      {"get_select", GetSelect},
      {"get_result_number_window", GetResultNumberWindow},
      {"get_result_number_window_input", GetResultNumberWindowInput},
      {"get_now_result_number_window", GetNowResultNumberWindow},
      {"set_balloon", SetBalloon},
      {"set_balloon_direct", SetBalloonDirect},
      {"set_balloon_battle", SetBalloonBattle},
      {"delete_balloon", DeleteBalloon},
      {"set_balloon_scale", SetBalloonScale},
      {"is_balloon", IsBalloon},
      {"reset_balloon", ResetBalloon},
      {"set_balloon_move", SetBalloonMove},
      {"set_balloon_loop_frame", SetBalloonLoopFrame},
      {"get_balloon_param", GetBalloonParam},
      {"set_balloon_param", SetBalloonParam},
      {"get_balloon_free_id", GetBalloonFreeId},
      {"enum_balloon_free_id", EnumBalloonFreeId},
      {"register_chara_debug_tag", Nothing},
      {"unregister_chara_debug_tag", Nothing},
      {"set_chara_debug_tag_user_string", Nothing},
      {"reset_debug_tag", Nothing},
  };
  for (const auto& entry : kCommands) Register(entry.name, entry.command);
}

}  // namespace ui::window
