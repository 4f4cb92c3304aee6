// The window-opening commands (talk, select, info, number, item and craft
// windows) with the movie gate, the flag-word conversions and the shared
// lookups of the window commands.
#include "ui/window/window_commands.h"

#include <climits>
#include <cstring>
#include <vector>

#include "engine/sysflag.h"
#include "game/state/config_data.h"
#include "gfx/model/chara_ops.h"
#include "script/command_table.h"
#include "script/drema/drema_handles.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/number_window.h"
#include "ui/window/window_command_util.h"
#include "ui/window/window_factory.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"
#include "ui/window/window_text_block.h"

namespace sc = script::commands;

namespace ui::window {

// Bits 0-2 and 16-18 pass through, bits 4-5 are one choice of which 0x30 is dropped, and the
// higher bits are translated. So 0x17 gives create 0x17, while 0x37 gives 0x7.
TalkFlags ConvertTalkFlags(uint32_t word, int frameKind, bool title) {
  // Must run before bits 20-21 are tested below: for frame kind 3 a word of 0 becomes 0x200000,
  // which reads there as 2 and yields 0x80000.
  if (frameKind == 3 && (word & 0x100000) == 0) word |= 0x200000;
  TalkFlags f;
  f.create = word & 0x7;
  const uint32_t pair = word & 0x30;
  if (pair == 0x10 || pair == 0x20) f.create |= pair;
  f.create |= word & 0x70000;
  if (((word >> 20) & 0x3) == 2) f.create |= 0x80000;
  // Runs after the copy of 0x70000, since it replaces 0x10000 by 0x20000 and sets 0x20000 even if
  // the word had neither; 0x40000 survives.
  if (title) f.create = (f.create & ~0x10000u) | 0x20000u;
  if (word & (1u << 29)) f.options |= 0x1;
  // Bits 24-27 move to option bits 4-7, one at a time: 0x8000000 gives size 8, matches k = 3 and
  // sets 0x80. With two bits set, as in 3, no k matches and nothing is set.
  const uint32_t size = (word >> 24) & 0xF;
  for (int k = 0; k < 4; ++k)
    if (size == (1u << k)) f.options |= 0x10u << k;
  if (word & (1u << 28)) f.options |= 0x100;
  return f;
}

// Bits 16-17 go through but 0x40000 does not, unlike in the talk conversion: 0x3001F becomes
// 0x30017, and 0x3003F becomes 0x30007.
uint32_t ConvertSelectFlags(uint32_t word) {
  const uint32_t pair = word & 0x30;
  return (word & 0x7) | ((pair == 0x10 || pair == 0x20) ? pair : 0) | (word & 0x30000);
}

uint32_t ConvertInfoFlags(uint32_t word) {
  const uint32_t pair = word & 0x30;
  return (word & 0x7) | ((pair == 0x10 || pair == 0x20) ? pair : 0);
}

// Bits 2 and 3 move up to 16 and 17, so 0xF becomes 0x3 | 0x10000 | 0x20000 = 0x30003.
uint32_t ConvertNumberFlags(uint32_t word) {
  return (word & 0x3) | ((word & 0x4) ? 0x10000u : 0) | ((word & 0x8) ? 0x20000u : 0);
}

CWindowBase* WindowArg(const ScriptCall* c, int k) { return GetWindowManager().GetHeldWindow(sc::IntArg(c, k)); }
CEmotionalBalloon* BalloonArg(const ScriptCall* c, int k) {
  return GetWindowManager().GetBalloonById(sc::IntArg(c, k));
}

int32_t PersonIdOf(uint64_t chara) {
  if (chara == 0) return 0;
  CharaHandle h = chara;
  return GetCharaPersonId(&h);
}

const char* TextAt(const ScriptCall* c, uint64_t address) {
  size_t len = 0;
  return sc::Text(c, address, &len);
}

namespace {

bool JapaneseText() { return GetTextLanguage() == 0; }

// ---- talk windows ---------------------------------------------------------------------

struct TalkArgs {
  int32_t id, frameKind, placement, tail, person;
  uint32_t word;
  const char* name;
  const char* line;
};

// Both paths add to counter 0, set counter 1 to 0 and return 0, so the result does not tell
// whether a window appeared.
uint64_t OpenTalk(const TalkArgs& a) {
  // With system flag 30 set no window opens, but the text is still laid out for its page count:
  // counter 0 moves on by pages here and by 1 on the normal path. A null line counts as an empty
  // text.
  if (GetSystemFlag(30)) {
    CFontString text;
    text.SetText(a.line ? a.line : "");
    text.ApplyAlign();
    AddMessageCounter(0, text.GetPageCount());
    SetMessageCounter(1, 0);
    return 0;
  }
  const TalkFlags flags = ConvertTalkFlags(a.word, a.frameKind, GetSystemFlag(19));
  const uint64_t chara = FindCharaByPersonId(a.person);
  int32_t used = -1;
  OpenMessageWindow(&used, a.id, a.frameKind, a.placement, a.tail, flags.create, flags.options, chara, a.line, a.name);
  AddMessageCounter(0, 1);
  SetMessageCounter(1, 0);
  return 0;
}

// message_window (71) and scenario_window (257).
uint64_t TalkWindow(ScriptCall* c) {
  if (!CanOpenScriptWindow()) return 0;
  TalkArgs a{};
  a.id = sc::IntArg(c, 0);
  // message_window has its arguments flat in slots 0-7; scenario_window keeps frame kind, person
  // and texts in a record, so its placement, tail and flag word sit one slot lower.
  if (c->id != script::CommandId("scenario_window")) {
    a.frameKind = sc::IntArg(c, 1);
    a.placement = sc::IntArg(c, 2);
    a.tail = sc::IntArg(c, 3);
    a.word = uint32_t(sc::IntArg(c, 4));
    a.person = sc::IntArg(c, 5);
    a.name = TextAt(c, sc::Arg(c, 6));
    a.line = TextAt(c, sc::Arg(c, 7));
    return OpenTalk(a);
  }
  a.placement = sc::IntArg(c, 1);
  a.tail = sc::IntArg(c, 2);
  a.word = uint32_t(sc::IntArg(c, 3));
  const uint64_t record = sc::PointerArg(c, 4);
  const bool drema = c->drema != nullptr;
  // Two 32-bit numbers come first, then four texts: 8 + 4 * 4 = 24 bytes when the texts are
  // handles, 8 + 4 * 8 = 40 when they are addresses. This one check covers the reads of the record
  // below.
  const uint8_t* p = sc::Readable(c, record, drema ? 24 : 40);
  if (p == nullptr) return 0;
  const bool swapped = sc::InImage(c, record);
  auto word = [&](int offset) {
    return swapped ? int32_t(base::LoadU32BE(p + offset)) : int32_t(base::LoadU32LE(p + offset));
  };
  a.frameKind = word(0);
  a.person = word(4);
  auto text = [&](int k) {
    uint64_t address;
    if (drema) {
      address = sc::ResolveHandle(uint32_t(word(8 + 4 * k)));
    } else {
      std::memcpy(&address, p + 8 + 8 * k, 8);
    }
    return TextAt(c, address);
  };
  // Texts 0 and 1 are the name and line for Japanese, 2 and 3 the pair for other languages.
  const int base = JapaneseText() ? 0 : 2;
  a.name = text(base);
  a.line = text(base + 1);
  return OpenTalk(a);
}

// ---- system-frame windows -------------------------------------------------------------

// info_window (72) and info_window_ex (513).
uint64_t InfoWindow(ScriptCall* c) {
  if (!CanOpenScriptWindow()) return 0;
  const bool ex = c->id == script::CommandId("info_window_ex");
  const char* title = ex ? sc::TextArg(c, 2) : nullptr;
  const char* body = sc::TextArg(c, ex ? 3 : 2);
  int32_t used = -1;
  OpenInfoWindow(&used, sc::IntArg(c, 0), ConvertInfoFlags(uint32_t(sc::IntArg(c, 1))), body, title);
  return 0;
}

// select_window (73) and select_window_ex (666).
uint64_t SelectWindow(ScriptCall* c) {
  if (!CanOpenScriptWindow()) return 0;
  const bool ex = c->id == script::CommandId("select_window_ex");
  const char* title = sc::TextArg(c, 2);
  const char* second = ex ? sc::TextArg(c, 3) : nullptr;
  // The second text of the ex form comes before the choices and moves them from slot 3 to slot 4.
  const char* choices = sc::TextArg(c, ex ? 4 : 3);
  int32_t used = -1;
  OpenSelectWindow(&used, sc::IntArg(c, 0), ConvertSelectFlags(uint32_t(sc::IntArg(c, 1))), choices, title, second);
  return 0;
}

// The row records of a number window, copied out of the caller's memory.
// A DREMA caller's first label may be a handle: the array's first 8 bytes
// then take the object it stands for. A label that is no text in the
// caller's memory shows as " ".
bool ReadNumberRows(const ScriptCall* c, uint64_t address, int32_t count, std::vector<NumberRowRecord>* rows) {
  // An empty list counts as success and leaves the rows empty, so a number window can open with
  // its message alone; false means rows that could not be read.
  if (address == 0 || count <= 0) return true;
  if (uint64_t(count) > UINT64_MAX / 24) return false;
  const uint64_t bytes = uint64_t(count) * 24;
  const uint8_t* p = sc::Readable(c, address, bytes);
  if (p == nullptr) return false;
  if (c->drema != nullptr) {
    const uint32_t first = base::LoadU32LE(p);
    if (script::drema::IsHandle(first)) {
      const uint64_t target = sc::ResolveHandle(first);
      // Written before the rows are copied, so that row 0 picks up the resolved address in place
      // of the handle.
      if (uint8_t* w = sc::Writable(c, address, 8)) std::memcpy(w, &target, 8);
    }
  }
  rows->resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    NumberRowRecord& r = (*rows)[size_t(i)];
    std::memcpy(&r, p + size_t(i) * 24, 24);
    // The copied label is still an address from the caller and has to pass the bounds check before
    // it is used as a string. The row keeps a pointer, not a copy of the text.
    const char* label = TextAt(c, reinterpret_cast<uint64_t>(r.label));
    r.label = label ? label : " ";
  }
  return true;
}

// number_window (453) and number_window_ex (723).
uint64_t NumberWindow(ScriptCall* c) {
  if (!CanOpenScriptWindow()) return 0;
  const bool ex = c->id == script::CommandId("number_window_ex");
  const char* message = sc::TextArg(c, 2);
  std::vector<NumberRowRecord> rows;
  if (!ReadNumberRows(c, sc::PointerArg(c, 3), sc::IntArg(c, 4), &rows)) return 0;
  const char* second = ex ? TextAt(c, sc::Arg(c, 5)) : nullptr;
  WindowCreateParams params;
  params.flags = ConvertNumberFlags(uint32_t(sc::IntArg(c, 1)));
  WindowStyleParams style;
  style.shape = 1;
  style.placement = 4;
  std::unique_ptr<CWindowBase> w = CreateWindowByKind(3, params, style);
  if (!w) return 0;
  const bool japanese = JapaneseText();
  // The same message goes in for index 0 and index 1, with the fourth argument true for just the
  // one that matches the text language.
  w->SetString(3, message, 0, japanese, false);
  w->SetString(3, message, 1, !japanese, false);
  if (ex) {
    w->SetString(2, second, 0, japanese, false);
    w->SetString(2, second, 1, !japanese, false);
  }
  // The cast relies on kind 3 being a CWindowNumber. The rows go in first, because w gives up the
  // window to Entry and is empty afterwards.
  static_cast<CWindowNumber*>(w.get())->SetRows(rows.data(), int(rows.size()));
  GetWindowManager().Entry(std::move(w), sc::IntArg(c, 0));
  return 0;
}

// item_window (668): 1 when the window was entered under its id at once.
uint64_t ItemWindow(ScriptCall* c) {
  if (!CanOpenScriptWindow()) return 0;
  const char* title = sc::TextArg(c, 2);
  const char* header = sc::TextArg(c, 3);
  const char* footer = sc::TextArg(c, 4);
  const char* separator = sc::TextArg(c, 5);
  const uint64_t list = sc::PointerArg(c, 6);
  const int32_t count = sc::IntArg(c, 7);
  // A count of 0 or less must be refused before the cast below: -1 would turn into a huge unsigned
  // size.
  if (list == 0 || count <= 0) return 0;
  const uint8_t* p = sc::Readable(c, list, uint64_t(count) * sizeof(WindowItemEntry));
  if (p == nullptr) return 0;
  std::vector<WindowItemEntry> items(static_cast<size_t>(count));
  std::memcpy(items.data(), p, items.size() * sizeof(WindowItemEntry));
  int32_t used = -1;
  const bool made = OpenItemWindow(&used, sc::IntArg(c, 0), ConvertItemFlags(uint32_t(sc::IntArg(c, 1))), title, header,
                                   footer, separator, items.data(), count);
  // used starts at -1, so a window that was made but has not received its id yet gives 0.
  return made && used != -1 ? 1 : 0;
}

// craft_window (739): as item_window; an empty title shows text 10067.
uint64_t CraftWindow(ScriptCall* c) {
  if (!CanOpenScriptWindow()) return 0;
  const char* title = sc::TextArg(c, 2);
  const uint64_t list = sc::PointerArg(c, 3);
  const int32_t count = sc::IntArg(c, 4);
  if (list == 0 || count <= 0) return 0;
  const uint8_t* p = sc::Readable(c, list, uint64_t(count) * sizeof(CraftRecord));
  if (p == nullptr) return 0;
  std::vector<CraftRecord> rows(static_cast<size_t>(count));
  std::memcpy(rows.data(), p, rows.size() * sizeof(CraftRecord));
  if (title == nullptr || title[0] == '\0') title = GetTextById(10067);
  int32_t used = -1;
  const bool made = OpenCraftWindow(&used, sc::IntArg(c, 0), ConvertCraftFlags(uint32_t(sc::IntArg(c, 1))), title,
                                    rows.data(), count);
  return made && used != -1 ? 1 : 0;
}

void Register(const char* name, ScriptCommand command) { script::RegisterCommand(script::CommandId(name), command); }

}  // namespace

// Paired names share one handler that picks the argument layout by c->id, so a new variant needs a
// check of its id there as well as an entry here.
void RegisterWindowCommands() {
  Register("message_window", TalkWindow);
  Register("scenario_window", TalkWindow);
  Register("info_window", InfoWindow);
  Register("info_window_ex", InfoWindow);
  Register("select_window", SelectWindow);
  Register("select_window_ex", SelectWindow);
  Register("number_window", NumberWindow);
  Register("number_window_ex", NumberWindow);
  Register("item_window", ItemWindow);
  Register("craft_window", CraftWindow);
  RegisterWindowOperationCommands();
}

}  // namespace ui::window

// The configuration is read just when system flag 4 is set. The opening commands ask this before
// they read an argument, so a closed gate leaves windows and message counters untouched.
bool CanOpenScriptWindow() { return !(GetSystemFlag(4) && !CConfigData::Get()->GetWindowFlag()); }
