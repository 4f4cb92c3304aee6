// Prompt tags: tag maps by situation, group expansion by device and the
// glyph of a tag or an action.
#include "ui/text/text_prompts.h"

#include <array>
#include <climits>

#include "engine/sysflag.h"
#include "input/bindings/binding_manager.h"
#include "input/devices/input_manager.h"
#include "input/input.h"
#include "ui/text/text_hooks.h"

namespace ui::text {
namespace {

// Result of each failed step in GetActionBindingCode. It is passed on to the binding name
// functions like an ordinary code, so callers need no separate error path.
constexpr int32_t kUnbound = 300;
constexpr int32_t kBattleBookRoot = 23;

// Actions by map: field, mini-game, menu, battle (-1: no entry).
struct TagActions {
  // The comparison with this tag is exact, trailing spaces included: "RBU " is a row of its own,
  // with action 60 in the menu map only, while "RBU" gives 56 there.
  const char* tag;
  std::array<int32_t, 4> action;
};
// The columns follow MapColumn. A tag may change meaning between them: "RTR" is 84 in menus but 83
// in battle, and "RTL" is the reverse. Group tags such as "LTN" have no row, so looking one up
// gives -1.
constexpr TagActions kTagMaps[] = {
    {"LTU", {0, 0, 0, 0}},     {"LTD", {1, 1, 1, 1}},     {"LTR", {2, 2, 2, 2}},      {"LTL", {3, 3, 3, 3}},
    {"RTU", {5, 5, 81, 81}},   {"RTD", {6, 6, 82, 82}},   {"RTR", {7, 7, 84, 83}},    {"RTL", {8, 8, 83, 84}},
    {"LBU", {9, 9, 42, 88}},   {"LBD", {10, 10, 43, 86}}, {"LBR", {11, 11, 44, 85}},  {"LBL", {12, 12, 45, 87}},
    {"R3", {13, -1, 65, 94}},  {"L3", {14, -1, 55, 91}},  {"R2", {40, 13, 51, 93}},   {"L2", {41, 14, 52, 76}},
    {"R1", {32, 21, 53, 95}},  {"L1", {33, -1, 54, 119}}, {"RBD", {15, 35, 48, 89}},  {"RBR", {49, 37, 49, 90}},
    {"RBL", {16, 36, 50, 77}}, {"RBU", {18, 34, 56, 92}}, {"RBX", {17, -1, -1, -1}},  {"RBS", {19, -1, -1, -1}},
    {"STA", {22, 22, 58, -1}}, {"SEL", {23, 23, 57, 97}}, {"RBU ", {-1, -1, 60, -1}},
};
// The values index TagActions::action directly, so their order has to match the columns of
// kTagMaps.
enum MapColumn { kFieldMap = 0, kMiniGameMap = 1, kMenuMap = 2, kBattleMap = 3 };
// Replaces the battle map's 119 for "L1" when the battle context is requested while no battle
// units are active.
constexpr int32_t kChangeArtesSet = 120;

// Only the first `count` entries are set. The others are null pointers, which must not reach
// std::string::assign.
struct Group {
  const char* tag;
  std::array<const char*, 4> entries;
  int count;
};
// Entries are in drawing order: up, down, left, right. The rows of kTagMaps go up, down, right,
// left, so the two tables cannot be matched by position.
constexpr Group kGroups[] = {
    {"LTN", {"LTU", "LTD", "LTL", "LTR"}, 4}, {"LTH", {"LTL", "LTR"}, 2},
    {"RTN", {"RTU", "RTD", "RTL", "RTR"}, 4}, {"RTH", {"RTL", "RTR"}, 2},
    {"LBN", {"LBU", "LBD", "LBL", "LBR"}, 4}, {"LBH", {"LBL", "LBR"}, 2},
    {"RBN", {"RBU", "RBD", "RBL", "RBR"}, 4}, {"RBH", {"RBL", "RBR"}, 2},
    {"MVN", {"MVU", "MVD", "MVL", "MVR"}, 4}, {"MVNR", {"MVUR", "MVDR", "MVLR", "MVRR"}, 4},
};
struct Translation {
  const char* from;
  const char* to;
};
// The MV tags have no row in kTagMaps. ExpandPromptTags turns "MVUR" into "LBU", for example,
// before it asks for an action; the translated name is used for that lookup and is not what gets
// drawn.
constexpr Translation kMoveTranslations[] = {{"MVN", "LTN"},  {"MVU", "LTU"},  {"MVD", "LTD"},  {"MVL", "LTL"},
                                             {"MVR", "LTR"},  {"MVNR", "LBN"}, {"MVUR", "LBU"}, {"MVDR", "LBD"},
                                             {"MVLR", "LBL"}, {"MVRR", "LBR"}};

const Group* FindGroup(std::string_view tag) {
  for (const Group& g : kGroups) {
    if (tag == g.tag) return &g;
  }
  return nullptr;
}

// Gives -1 both for an unknown tag and for a tag without an entry in this column, so callers
// cannot tell the two apart.
int32_t LookUp(std::string_view tag, MapColumn column) {
  for (const TagActions& t : kTagMaps) {
    if (tag == t.tag) return t.action[size_t(column)];
  }
  return -1;
}

// Names are compared whole, including the "class " prefix. Without a menu manager or a focused
// menu nothing matches.
bool FocusedTypeIs(std::initializer_list<const char*> names) {
  if (!MenuManagerExists()) return false;
  const std::string focused = GetFocusedMenuTypeName();
  if (focused.empty()) return false;
  for (const char* name : names) {
    if (focused == name) return true;
  }
  return false;
}

// INT_MAX from CSysInput means that no device is fixed for the prompts, so the active device is
// followed. Without an input manager INT_MAX itself is returned.
int32_t PromptDeviceIndex() {
  const int32_t index = CSysInput::GetInstance().GetUiInputDevice();
  const VInputMgr* input = GetInputManager();
  if (index == INT_MAX && input != nullptr) return input->GetActiveDeviceIndex();
  return index;
}

}  // namespace

// A missing manager, a missing device and a kind outside mouse to DirectInput pad all become 0,
// which sends the switches below to their default case. The range test relies on the four kinds
// being consecutive.
int32_t PromptDeviceKind() {
  const VInputMgr* input = GetInputManager();
  if (input == nullptr) return 0;
  const VInputDeviceBase* device = input->GetDevice(PromptDeviceIndex());
  if (device == nullptr) return 0;
  return device->kind >= kInputDeviceMouse && device->kind <= kInputDeviceDirectInputPad ? device->kind : 0;
}

}  // namespace ui::text

namespace tx = ui::text;

// One of the two flags is required. The battle book is excluded although it is a menu, because its
// tags use the battle map; the root index is asked for only when a menu manager exists.
bool IsMenuPromptContext() {
  if (!GetSystemFlag(kFlagNoAutoResume) && !GetSystemFlag(kFlagTitle)) return false;
  return !tx::MenuManagerExists() || tx::GetMenuRootIndex() != tx::kBattleBookRoot;
}

bool IsBattleBookFocused() { return tx::MenuManagerExists() && tx::GetMenuRootIndex() == tx::kBattleBookRoot; }
bool IsShopSkillListFocused() { return tx::FocusedTypeIs({"class CMenuObjShopSkill"}); }
bool IsArtsListFocused() {
  return tx::FocusedTypeIs({"class CMenuObjMagicArtsShortCut", "class CMenuObjMagicArtsListAuto"});
}
// GetPromptGlyph uses this to draw a pad group as its own image, since a group has no action and
// would end up unbound. The MV groups are not in this list.
bool IsPromptGroupTag(std::string_view tag) {
  for (const char* g : {"LTN", "LTH", "RTN", "RTH", "LBN", "LBH", "RBN", "RBH"}) {
    if (tag == g) return true;
  }
  return false;
}

// An explicit context (1 and up) picks its map at once. Otherwise the order of the tests decides:
// modal window or mini-game mode 1, then menu, then battle, then mini-game mode 4, and the field
// map last.
int32_t GetPromptTagAction(std::string_view tag, int32_t context) {
  if (context == 1) return tx::LookUp(tag, tx::kMenuMap);
  if (context == 2) {
    if (tag == "L1" && !tx::AreBattleUnitsActive()) return tx::kChangeArtesSet;
    return tx::LookUp(tag, tx::kBattleMap);
  }
  if (context == 3) return tx::LookUp(tag, tx::kMiniGameMap);
  if (context >= 4) return tx::LookUp(tag, tx::kFieldMap);
  if (GetSystemFlag(kFlagModalWindow) || gMiniGameMode == 1) return tx::LookUp(tag, tx::kMenuMap);
  if (IsMenuPromptContext()) {
    // With the shop skill list focused only "RBR" keeps its menu action (49). Other tags fall
    // through to the battle map, so "RBD" gives 89 instead of 48. A focused arts list sends every
    // tag there.
    const bool shopSkillOther = IsShopSkillListFocused() && tag != "RBR";
    if (!shopSkillOther && !IsArtsListFocused()) return tx::LookUp(tag, tx::kMenuMap);
  }
  if (tx::AreBattleUnitsActive() || IsBattleBookFocused() || IsShopSkillListFocused() || IsArtsListFocused()) {
    return tx::LookUp(tag, tx::kBattleMap);
  }
  return tx::LookUp(tag, gMiniGameMode == 4 ? tx::kMiniGameMap : tx::kFieldMap);
}

// The id check comes first because lookups hand in -1 for "no action", which would otherwise index
// the bindings array out of range.
int32_t GetActionBindingCode(int32_t action) {
  if (!input::bindings::IsActionId(action)) return tx::kUnbound;
  VBindingInfoMgr* bindings = GetBindingManager();
  if (bindings == nullptr) return tx::kUnbound;
  const VBindingInfo* set = bindings->GetBindingSet(bindings->GetBindingSetIndex(tx::PromptDeviceIndex()));
  if (set == nullptr) return tx::kUnbound;
  return set->bindings[size_t(action)].code;
}

PromptTags ExpandPromptTags(std::string_view tag) {
  PromptTags out;
  auto one = [&out](std::string_view t) {
    out.tags[0].assign(t);
    out.count = 1;
    return out;
  };
  const tx::Group* group = tx::FindGroup(tag);
  // The "VX" prefix marks a finished glyph name, which GetPromptGlyph resolves without a tag
  // lookup. In menus "RTN" goes on and expands like the other groups.
  if (tag == "RTN" && !IsMenuPromptContext()) return one("VXmousemove");
  if (group == nullptr) return one(tag);
  auto entries = [group, &out] {
    for (int i = 0; i < group->count; ++i) out.tags[size_t(i)].assign(group->entries[size_t(i)]);
    out.count = size_t(group->count);
    return out;
  };
  const int32_t kind = tx::PromptDeviceKind();
  if (kind == kInputDeviceMouse || kind == kInputDeviceKeyboard) return entries();
  // On pads only "MVNR" and "LBN" depend on the bindings. Other groups remain a single tag there,
  // as does any group when there is no device (kind 0).
  if ((tag != "MVNR" && tag != "LBN") || (kind != kInputDeviceXInputPad && kind != kInputDeviceDirectInputPad)) {
    return one(tag);
  }
  std::array<bool, 4> found{};
  // The four codes that together justify one combined image, which differ between the two pad
  // kinds. Their order is irrelevant, as each is only ticked off in `found`.
  const std::array<int32_t, 4> pad =
      kind == kInputDeviceXInputPad ? std::array<int32_t, 4>{5, 7, 4, 6} : std::array<int32_t, 4>{13, 15, 12, 14};
  for (int i = 0; i < group->count; ++i) {
    std::string_view entry = group->entries[size_t(i)];
    for (const auto& t : tx::kMoveTranslations) {
      if (entry == t.from) {
        entry = t.to;
        break;
      }
    }
    // Context 0 means the situation of the moment decides: "LBU" checks action 9 on the field but
    // 42 in a menu.
    const int32_t code = GetActionBindingCode(GetPromptTagAction(entry, 0));
    // Ticking off codes accepts any arrangement, yet two actions on one code cannot hide a missing
    // one. XInput codes 4, 5, 7, 6 keep "LBN" whole; with 13 in place of 6 it splits into four
    // tags.
    for (size_t k = 0; k < 4; ++k) found[k] = found[k] || code == pad[k];
  }
  if (found[0] && found[1] && found[2] && found[3]) return one(tag);
  return entries();
}

std::vector<std::string> ExpandPromptTag(std::string_view tag) {
  const PromptTags tags = ExpandPromptTags(tag);
  return std::vector<std::string>(tags.begin(), tags.end());
}

PromptGlyph GetPromptGlyph(std::string_view tag, int32_t index, int32_t context) {
  // Finished names skip expansion, so `index` and `context` have no effect on them. The letter
  // after "VX" selects the glyph family and is cut off: "VXvk41" is a key, "VXX..." XInput,
  // "VXP..." DirectInput.
  if (tag.substr(0, 2) == "VX") {
    const std::string_view rest = tag.substr(2);
    if (rest.substr(0, 5) == "mouse" || rest.substr(0, 2) == "vk") return GetKeyGlyph(rest);
    if (rest.substr(0, 1) == "X") return GetXInputGlyph(rest.substr(1));
    if (rest.substr(0, 1) == "P") return GetDirectInputGlyph(rest.substr(1));
    return GetPadGlyph(rest, 0);
  }
  const PromptTags expansion = ExpandPromptTags(tag);
  if (index < 0 || size_t(index) >= expansion.size()) return {};
  const std::string& t = expansion[size_t(index)];
  // Reached for "RTN" outside menus, whose expansion is "VXmousemove". The recursion ends after
  // one step because the prefix branch above returns.
  if (t.substr(0, 2) == "VX") return GetPromptGlyph(t, 0, context);
  auto code = [&] { return GetActionBindingCode(GetPromptTagAction(t, context)); };
  // False only in a menu with context 0 or 1, where pads show the button image of the tag itself.
  // Keyboard and mouse show the bound key in every case.
  const bool bound = !IsMenuPromptContext() || context >= 2;
  switch (tx::PromptDeviceKind()) {
    case kInputDeviceMouse:
    case kInputDeviceKeyboard: return GetKeyGlyph(GetKeyboardBindingName(code()));
    case kInputDeviceXInputPad:
      return bound && !IsPromptGroupTag(t) ? GetXInputGlyph(GetXInputBindingName(code())) : GetXInputGlyph(t);
    case kInputDeviceDirectInputPad:
      return bound && !IsPromptGroupTag(t) ? GetDirectInputGlyph(GetDirectInputBindingName(code()))
                                           : GetDirectInputGlyph(t);
    default: return {};
  }
}

PromptGlyph GetActionGlyph(int32_t action) {
  const int32_t code = GetActionBindingCode(action);
  switch (tx::PromptDeviceKind()) {
    case kInputDeviceMouse:
    case kInputDeviceKeyboard: return GetKeyGlyph(GetKeyboardBindingName(code));
    case kInputDeviceXInputPad: return GetXInputGlyph(GetXInputBindingName(code));
    case kInputDeviceDirectInputPad: return GetDirectInputGlyph(GetDirectInputBindingName(code));
    default: return {};
  }
}

// The added "X" or "P" is what GetPromptGlyph later reads to choose the pad family. Without a
// known device the fragment is "VXnone", which goes to GetPadGlyph.
std::string GetActionGlyphTag(int32_t action) {
  const int32_t code = GetActionBindingCode(action);
  std::string name = "none";
  switch (tx::PromptDeviceKind()) {
    case kInputDeviceMouse:
    case kInputDeviceKeyboard: name = GetKeyboardBindingName(code); break;
    case kInputDeviceXInputPad: name = "X" + GetXInputBindingName(code); break;
    case kInputDeviceDirectInputPad: name = "P" + GetDirectInputBindingName(code); break;
    default: break;
  }
  return "\x06(VX" + name + ")";
}
