// Random menu input on every device kind against the camp menu's top menu,
// item, equipment, status, arts and skill screens, over a random party,
// random held items, learned arts and skills, with the battle, library and
// developer flags switched: no sanitizer report, and every cursor stays
// inside its list.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_request.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "battle/core/tables/tables.h"
#include "fuzz/menu_fuzz_input.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "game/state/status_hooks.h"
#include "input/bindings/action_table.h"
#include "menu/camp/arts/arts_screen.h"
#include "menu/camp/equipment/equip_screen.h"
#include "menu/camp/items/item_screen.h"
#include "menu/camp/skill/skill_screen.h"
#include "menu/camp/status/status_screen.h"
#include "menu/camp/top/top_menu.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "tools/btl_pack_writer.h"
#include "tools/demo_system_menus.h"
#include "tools/menu_layout_writer.h"
#include "tools/menu_table_writer.h"
#include "tools/status_writer.h"
#include "ui/window/window_services.h"

namespace {

// The frame loop rewrites the three action lists each frame, while the device and pointer position
// stay until an operation changes them.
menu_fuzz::Input& gInput = menu_fuzz::TheInput();

// Input bytes pick an action by index modulo the length, so order and length are part of the input
// format: with 24 entries both 4 and 28 mean Confirm. Adding or moving an entry changes what
// existing inputs do. Up, Right, Confirm and Cancel stand twice to be picked more often.
constexpr int32_t kActions[] = {ACTION_Select_Menu_Item_Up,
                                ACTION_Select_Menu_Item_Down,
                                ACTION_Select_Menu_Item_Left,
                                ACTION_Select_Menu_Item_Right,
                                ACTION_Confirm,
                                ACTION_Cancel,
                                ACTION_Change_Leader,
                                ACTION_Switch_Category_Left,
                                ACTION_Switch_Category_Right,
                                ACTION_Best_Equipment,
                                ACTION_Item_Skill,
                                ACTION_Strategy_Default,
                                ACTION_Select_Menu_Item_Up,
                                ACTION_Confirm,
                                ACTION_Cancel,
                                ACTION_Select_Menu_Item_Right,
                                ACTION_Artres_Use,
                                ACTION_Artres_ChangeMode,
                                ACTION_Shortcuts_Artres,
                                ACTION_Change_Artes_Set,
                                ACTION_Item_Info,
                                ACTION_Strategy_Edit_Name,
                                ACTION_Switch_Secondary_Category_Left,
                                ACTION_Switch_Secondary_Category_Right};
constexpr int32_t kActionCount = int32_t(std::size(kActions));
using game::state::TableRecord;
// A missing record becomes an empty TableRecord; otherwise the size is the length stored in the
// record.
TableRecord AsRecord(const uint8_t* r) { return r ? TableRecord{r, BTL::BtlLength(r)} : TableRecord{}; }

// Arts 1-12 of every type and target, some derived from others; skills
// 1-12 of kinds 0-4; titles for characters 1-9.
void LoadMemberTables() {
  // The tables keep pointers into the bytes they load, so both members must outlive this function.
  static std::vector<tools::Bytes> keep;
  // Row 0 keeps its defaults, so that row i can describe arts i.
  std::vector<tools::ArtsRow> arts(13);
  std::vector<tools::SkillRow> skills(13);
  for (int32_t i = 1; i <= 12; ++i) {
    tools::ArtsRow& a = arts[size_t(i)];
    a.id = i;
    // The remainders give each field a different cycle, so the twelve rows mix their values: arts
    // 3 has kind 3, cost 15 and target type 4, while arts 4 has cost 0 and target type 1.
    a.kind = i % 10;
    a.tpCost = i % 4 * 5;
    a.learners = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    a.menuUse = i % 3 == 0 ? 0 : 1;
    a.targetType = 1 + i % 4;
    a.users[0] = i % 4, a.supportAmounts[0] = 10 * (i % 5);
    // Arts 7 to 12 refer back to 1 to 6, so 10 holds 4, and the first six hold 0. The second slot
    // runs from 431 to 442, and arts 6 gets 436, the id given to the fifth skill below.
    a.boostType[0] = 1, a.boostValue[0] = i > 6 ? i - 6 : 0;
    a.boostType[1] = 3, a.boostValue[1] = 430 + i;
    a.mark = i % 4;
    a.elements = uint8_t(i * 11);
    // The fifth skill has id 436 in place of 5. The learning loop in the target makes the same
    // swap, and the two must agree or it would teach an id that has no row.
    skills[size_t(i)] = {i == 5 ? 436 : i, 0x1FF, i % 4, 100, 0, 0, float(i), 0, 0, i % 5, 0, i % 2};
  }
  keep.push_back(tools::WriteBtlMember({{"ALL", tools::WriteArtsSet(arts)}}));
  (void)BTL::CKz5BtlFileMA::Load(keep.back().data(), keep.back().size());
  keep.push_back(tools::WriteBtlMember({{"ALL", tools::WriteSkillSet(skills)}}));
  (void)BTL::CKz5BtlFileSK::Load(keep.back().data(), keep.back().size());
  // Index and id are separate keys here, as skill 436 shows. The hooks capture nothing and ask the
  // tables at each call.
  game::state::StatusHooks hooks;
  hooks.artsCount = [] { return int32_t(BTL::CKz5BtlFileMA::GetCount()); };
  hooks.artsAt = [](int32_t i) { return AsRecord(BTL::CKz5BtlFileMA::GetRecordByIndex(uint32_t(i))); };
  hooks.artsById = [](int32_t id) { return AsRecord(BTL::CKz5BtlFileMA::GetRecordById(uint32_t(id))); };
  hooks.skillCount = [] { return int32_t(BTL::CKz5BtlFileSK::GetCount()); };
  hooks.skillAt = [](int32_t i) { return AsRecord(BTL::CKz5BtlFileSK::GetRecordByIndex(uint32_t(i))); };
  hooks.skillById = [](int32_t id) { return AsRecord(BTL::CKz5BtlFileSK::GetRecordById(uint32_t(id))); };
  game::state::SetStatusHooks(hooks);
  std::vector<tools::FameRow> titles = {{}};
  // Each character owns a block of 50 title ids and gets the first two: character 1 has 1 and 2,
  // character 9 has 401 and 402. The target teaches the second of each pair.
  for (int32_t c = 1; c <= 9; ++c)
    for (int32_t k = 0; k < 2; ++k) titles.push_back({uint32_t(1 + k + 50 * (c - 1)), 0, 0, c, "", k});
  base::Result<menu::book::MenuTable> t = menu::book::MenuTable::Parse(tools::WriteFameData(titles), 16, 48);
  // If parsing fails, no title data is set and setup goes on.
  if (t) SetFameData(std::make_unique<CFameData>(std::move(*t)));
}
// The frame loop picks from this list with a fixed arg % 16, so it must keep at least 16 entries,
// and any beyond that would not be picked there.
constexpr int32_t kItems[] = {21, 41, 103, 105, 500, 501, 510, 520, 530, 554, 656, 668, 689, 690, 758, 1756};

void Setup() {
  // Runs once per process. Factories and tables are shared by all inputs, so whatever an input
  // changes has to be reset in the target instead.
  static const bool done = [] {
    menu_fuzz::InstallMenuFuzzEnvironment();
    // These numbers are used again in the target's roots list and in Check, whose static_casts
    // rely on each number making the type registered here.
    SetMenuRootFactory(1, MakeMenuObjTop);
    SetMenuRootFactory(6, MakeMenuObjItem);
    SetMenuRootFactory(7, MakeMenuObjEquip);
    SetMenuRootFactory(3, MakeMenuObjMagicArts);
    SetMenuRootFactory(4, MakeMenuObjSkill);
    SetMenuRootFactory(13, MakeMenuObjStatus);
    LoadMemberTables();
    // Items of every kind the screens treat apart: target flags, use types,
    // battle marks, wearers.
    std::vector<menu_if_test::ItemRow> rows;
    std::vector<std::array<int32_t, 3>> words;
    for (int32_t id : kItems) {
      // Ids 500 to 559 get kinds 3 to 7 by their tens: 510 gives 4, 530 gives 6, and 554 wraps
      // round to 3. Ids 656 to 699 get 9 and the rest 2.
      const int32_t kind = id >= 500 && id < 560 ? 3 + (id - 500) / 10 % 5 : id >= 656 && id < 700 ? 9 : 2;
      rows.push_back({id, 1, kind, {{0, id % 7 == 0 ? 16 : 8}, {2, id % 5}, {158, id % 2}}});
      words.push_back({id, 3, 1 + id % 3});
      // Spreads the ids over nine-bit values from 0 to 511: item 21 gives 777 % 512 = 265.
      words.push_back({id, 4, int32_t(id * 37 % 512)});
    }
    menu_if_test::LoadItems(rows, words);
    return true;
  }();
  (void)done;
}

// Aborting makes the fuzzer report a broken rule as a crash, in builds with asserts off as well.
void Fail() { std::abort(); }

void Check(CMenuObjManager* manager) {
  auto* top = static_cast<CMenuObjTop*>(manager->GetRoot(1));
  auto* item = static_cast<CMenuObjItem*>(manager->GetRoot(6));
  auto* equip = static_cast<CMenuObjEquip*>(manager->GetRoot(7));
  const int32_t count = MenuIF::GetPartyCount();
  // The top menu shows at most four members. In a party of six its cursor may be 0 to 3 and its
  // first shown member 0 to 2.
  const int32_t shown = std::min(count, 4);
  if (top->select->entry < 1000 || top->select->entry > 1008) Fail();
  // The max with 0 lets an empty party keep its cursor at 0.
  if (top->members->cursor < 0 || top->members->cursor > std::max(shown - 1, 0)) Fail();
  if (top->members->firstShown < 0 || top->members->firstShown > std::max(count - shown, 0)) Fail();
  if (top->select->memCard->entry < 1000 || top->select->memCard->entry > 1003) Fail();
  const auto& books = top->select->book->entries;
  // An empty book list has no valid cursor position, so its cursor is not checked.
  if (!books.empty() && (top->select->book->cursor < 0 || top->select->book->cursor >= int32_t(books.size()))) Fail();
  if (item->list->category < 0 || item->list->category > 11) Fail();
  if (item->members->cursor < 0 || item->members->cursor > std::max(count - 1, 0)) Fail();
  if (item->getMessage->page < 0 || item->getMessage->page > CMenuObjItemGetMessage::PageCount() - 1) Fail();
  if (equip->slots->cursor < 0 || equip->slots->cursor > 4) Fail();
  if (equip->candidates->sortIndex < 0 || equip->candidates->sortIndex > 4) Fail();
  auto* arts = static_cast<CMenuObjMagicArts*>(manager->GetRoot(3));
  auto* skill = static_cast<CMenuObjSkill*>(manager->GetRoot(4));
  auto* status = static_cast<CMenuObjStatus*>(manager->GetRoot(13));
  // These positions run over the whole party, not just the four members the top menu shows.
  for (int32_t position : {arts->param, skill->param, status->param})
    if (position < 0 || position > std::max(count - 1, 0)) Fail();
  if (arts->artsSet < 0 || arts->artsSet > 1) Fail();
  for (int32_t c : {arts->shortcuts->cursor, arts->partyShortcuts->cursor, arts->manual->slot})
    if (c < 0 || c > 3) Fail();
  if (arts->manual->mode < 0 || arts->manual->mode > 1) Fail();
  // The upper bound is inclusive, unlike the book cursor's: with two pages, 0, 1 and 2 all pass.
  if (arts->info->page < 0 || arts->info->page > int32_t(arts->info->pages.size())) Fail();
  if (arts->targets->selected < 0 || arts->targets->selected > std::max(count - 1, 0)) Fail();
  if (skill->list->category < 0 || skill->list->category > 5) Fail();
  if (status->names->cursor < 0 || status->names->cursor > 2) Fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  size_t at = 0;
  // Past the end of the input each read gives 0, so even an empty input completes the setup. Reads
  // are taken in a fixed order, so adding one to the setup shifts the meaning of all later bytes
  // in existing seeds.
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  GameDataReset();
  // Clears whatever party the reset leaves, so that the members come from the input alone.
  std::fill(std::begin(GetGameData().data.party), std::end(GetGameData().data.party), 0u);
  GetGameData().data.leader = 0;
  // The first byte is used twice: its remainder sets how many members are asked for, and its top
  // bit turns on the demo layout below. 0x80 asks for 128 % 9 + 1 = 3 members with the layout.
  const int32_t members = 1 + next() % 9;
  for (int32_t i = 0; i < members; ++i) GetGameData().PartyIn(1 + next() % 9);
  // The same id can be drawn twice, so the loop asks for the party's real count and doesn't rely
  // on the number requested.
  for (int32_t i = 0; i < MenuIF::GetPartyCount(); ++i)
    if (CPCStatus* pc = GetGameData().GetPartyMemberStatus(i)) pc->b.hp = next() % 3 == 0 ? 0 : 100;
  for (int32_t id : kItems) MenuIF::SetItemCount(id, next() % 4);
  MenuIF::SetItemCount(kArtsSetItem, next() % 2);
  for (int32_t c = 1; c <= 9; ++c) {
    CPCStatus* pc = GetPCStatus(c);
    // One byte covers twelve arts, and another twelve skills, by taking i % 8 as the bit: 0x02
    // teaches both 1 and 9, and bit 0 only 8.
    const uint8_t learned = next(), skills = next();
    for (int32_t i = 1; i <= 12; ++i) {
      if ((learned >> (i % 8)) & 1) pc->LearnArts(i, false);
      if ((skills >> (i % 8)) & 1) pc->LearnSkill(i == 5 ? 436 : i, false, false);
    }
    pc->AddArtsUseCount(1 + next() % 12, 1);
    pc->LearnTitle(2 + 50 * (c - 1));
    // Maximum and current points are drawn separately, so a current value above the maximum is
    // tried too.
    pc->SetMaxSkillPoints(next() % 20);
    pc->SetSkillPoints(next() % 20);
  }
  // System flags outlive an input, so they are cleared before and after each run to keep runs
  // independent.
  for (int flag : {2, 8, 28}) SetSystemFlag(flag, 0);
  auto manager = std::make_unique<CMenuObjManager>();
  // Every other run on the demo layout, so that the screens draw onto their
  // sprites.
  static const std::vector<uint8_t> layout = [] {
    tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
    tools::AddSystemMenuSets(&desc);
    tools::AddCampMenuSets(&desc);
    return tools::WriteMenuLayout(desc);
  }();
  if (size > 0 && (data[0] & 0x80) != 0) (void)manager->LoadMenuLayoutImage(layout);
  const int32_t roots[] = {1, 6, 7, 3, 4, 13};
  manager->SelectRoot(roots[next() % 6]);
  manager->ResetAll();
  manager->BeginFocused();
  // A run ends after 300 frames or when the bytes run out. A frame takes two bytes, or three for
  // operations 2 and 4.
  for (int frame = 0; frame < 300 && at < size; ++frame) {
    const uint8_t op = next(), arg = next();
    // Without clearing, a press would repeat in each later frame.
    gInput.pressed.clear();
    gInput.released.clear();
    gInput.repeat.clear();
    switch (op % 8) {
      case 0:
        manager->SelectRoot(roots[arg % 6]);
        // No ResetAll here, unlike at the start, so a screen is entered again with the state it
        // was left in.
        manager->BeginFocused();
        break;
      case 1: gInput.device = 1 + arg % 4; break;
      case 2:
        gInput.x = float(arg) * 5;
        gInput.y = float(next()) * 3;
        break;
      // The remainder picks the flag and bit 2 its value: arg 4 sets flag 8, while arg 1 clears
      // it.
      case 3: SetSystemFlag(arg % 3 == 0 ? 2 : arg % 3 == 1 ? 8 : 28, (arg >> 2) & 1); break;
      // The amount runs from -3 to 3, so negative counts are tried.
      case 4: MenuIF::SetItemCount(kItems[arg % 16], int32_t(next() % 7) - 3); break;
      case 5: static_cast<CMenuObjEquip*>(manager->GetRoot(7))->slots->SetPreselect(kItems[arg % 16]); break;
      default:
        // Bits 6 and 7 add a repeat of the same action and the release of another. 0xC4 is 196:
        // 196 % 24 = 4 presses and repeats Confirm, and 98 % 24 = 2 releases Left.
        gInput.pressed.push_back(kActions[arg % kActionCount]);
        if (arg & 0x40) gInput.repeat.push_back(kActions[arg % kActionCount]);
        if (arg & 0x80) gInput.released.push_back(kActions[(arg >> 1) % kActionCount]);
        break;
    }
    manager->InputFocused();
    manager->UpdateFocused();
    manager->DrawAll();
    // Input can leave the manager with no focus; the cursors are then not checked.
    if (manager->GetFocus()) Check(manager.get());
  }
  manager.reset();
  for (int flag : {2, 8, 28}) SetSystemFlag(flag, 0);
  return 0;
}
