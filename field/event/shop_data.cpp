// Shop records, the selected shop and the shop-name label.
#include "field/event/shop_data.h"

#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/map/field_system.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "ui/text/string_dic.h"

namespace {

// Script commands append shop records to one list, selection finds a shop in it by id, and a task
// draws the name label. The selection is kept as an id and looked up again on each request, so it
// may name a shop without a record. The label does not follow the selection: its caller passes
// position and text id to Show, and an open window or Hide ends its task.
CShopDATA gShops;
CShopNameInfo gLabel;
ShopLabelHooks gLabelHooks;

constexpr int kLabelQueue = 6;
constexpr int kLabelPriority = 128;

void LabelTask(TaskHandle) { gLabel.DrawFrame(); }

// A closed gate skips just this run. The task stays alive, so the label comes back by itself once
// the gates open.
bool LabelMayDraw() {
  if (!GetSystemFlag(kFlagGameRunning) || GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagNoAutoResume) ||
      GetSystemFlag(kFlagControlLock))
    return false;
  if (gLabelHooks.eventRunning && gLabelHooks.eventRunning()) return false;
  return !gLabelHooks.labelOption || gLabelHooks.labelOption();
}

using script::commands::InImage;
using script::commands::IntArg;
using script::commands::PointerArg;
using script::commands::Readable;

uint64_t SetShopData(ScriptCall* call) {
  const uint64_t address = PointerArg(call, 1);
  const uint8_t* p = Readable(call, address, kShopRecordSize);
  // All 628 bytes are checked before any word is read. The command returns 0 whether or not a
  // record was kept, so the script cannot tell the difference.
  if (p == nullptr) return 0;
  const bool bigEndian = InImage(call, address);
  ShopRecord record;
  for (int32_t i = 0; i < kShopRecordWords; ++i)
    record.words[i] = int32_t(bigEndian ? base::LoadU32BE(p + i * 4) : base::LoadU32LE(p + i * 4));
  gShops.AddRecord(record);
  return 0;
}

uint64_t SetShopItemData(ScriptCall* call) {
  gShops.AddItem(IntArg(call, 0), IntArg(call, 1));
  return 0;
}

}  // namespace

bool CShopDATA::AddRecord(const ShopRecord& record) {
  if (record.goodsCount() < 0 || record.goodsCount() > kShopGoodsMax) return false;
  records_.push_back(record);
  return true;
}

bool CShopDATA::AddItem(int32_t shopId, int32_t item) {
  const int32_t i = FindIndex(shopId);
  if (i < 0) return false;
  ShopRecord& r = records_[size_t(i)];
  // With 149 goods the new one lands in word 156, the last of the record; with 150 it would be
  // word 157, past the array.
  if (r.words[6] >= kShopGoodsMax) return false;
  r.words[7 + r.words[6]] = item;
  ++r.words[6];
  return true;
}

int32_t CShopDATA::FindIndex(int32_t shopId) const {
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].id() == shopId) return int32_t(i);
  return -1;
}

void CShopDATA::Select(int32_t shopId, bool followSuccessors) {
  selected_ = shopId;
  if (!followSuccessors) return;
  int32_t progress = 0;
  std::memcpy(&progress, ScenarioWorkArea(), sizeof progress);
  CheckScenario(progress);
}

void CShopDATA::CheckScenario(int32_t progress) {
  std::vector<bool> visited(records_.size(), false);
  for (;;) {
    const int32_t i = FindIndex(selected_);
    // Each record is marked once, so the walk ends even on a cycle, and it may end on an id
    // without a record. With thresholds 100 and 200 on shops 1 and 2, progress 199 moves shop 1 to
    // 2 and stops there.
    if (i < 0 || visited[size_t(i)]) return;
    visited[size_t(i)] = true;
    const ShopRecord& r = records_[size_t(i)];
    if (r.threshold() == 0 || progress < r.threshold()) return;
    selected_ = r.successor();
  }
}

// The pointer leads into the vector, so a later AddRecord or Clear can invalidate it.
const ShopRecord* CShopDATA::GetSelected() const {
  const int32_t i = FindIndex(selected_);
  return i < 0 ? nullptr : &records_[size_t(i)];
}

void CShopDATA::Clear() {
  records_.clear();
  selected_ = 0;
}

CShopDATA* GetShopData() { return &gShops; }
void SelectShop(int32_t shopId, bool followSuccessors) { gShops.Select(shopId, followSuccessors); }
const ShopRecord* GetSelectedShop() { return gShops.GetSelected(); }
const char* GetSelectedShopName() {
  const ShopRecord* r = gShops.GetSelected();
  return r ? GetTextById(uint32_t(r->nameText())) : nullptr;
}

void CShopNameInfo::Show(float x, float y, uint32_t textId) {
  if (IsShown()) return;
  x_ = x;
  y_ = y;
  textId_ = textId;
  drawn_ = false;
  if (!TaskCreate(&task_, kLabelQueue, LabelTask, kLabelPriority, this, "CShopNameInfo::SNIDraw")) task_ = 0;
  if (task_ != 0) DebugPrintf("shop label: text %u shown at (%.0f, %.0f)\n", textId, x, y);
}

void CShopNameInfo::Hide() {
  TaskKill(&task_);
  task_ = 0;
}

bool CShopNameInfo::IsShown() const { return task_ != 0 && TaskIsAlive(&task_); }

void CShopNameInfo::DrawFrame() {
  if (!LabelMayDraw()) return;
  if (gLabelHooks.hasWindows && gLabelHooks.hasWindows()) {
    DebugPrintf("shop label: hidden by a window\n");
    Hide();
    return;
  }
  if (!gLabelHooks.measureText || !gLabelHooks.drawText || !gLabelHooks.drawPiece) return;
  const char* found = GetTextById(textId_);
  const char* text = found ? found : "";
  const float c = y_ - 23;
  const float w = gLabelHooks.measureText(text);
  // The plate is the text width plus a 48 wide cap at each end, centred on x. For x 300 and width
  // 204 the columns start at 150, 198 and 402, and the plate ends at 450.
  const float l = x_ - (w + 96) / 2;
  const float cols[4] = {l, l + 48, l + 48 + w, l + 96 + w};
  const float us[4] = {0, 0.375f, 0.4375f, 0.8125f};
  const float top = gLabelHooks.extraLine && gLabelHooks.extraLine(text) ? c - 6 : c;
  for (int col = 0; col < 3; ++col) {
    // The rows overlap from c + 30 to c + 46. An extra text line moves only the upper edge of the
    // top row, which stretches it from 46 to 52 high.
    gLabelHooks.drawPiece(cols[col], top, cols[col + 1], c + 46, us[col], 0, us[col + 1], 0.3125f);
    gLabelHooks.drawPiece(cols[col], c + 30, cols[col + 1], c + 54, us[col], 0.375f, us[col + 1], 0.5625f);
  }
  gLabelHooks.drawText(text, l + 48, c - 5);
  if (!drawn_) DebugPrintf("shop label: \"%s\" drawn on a plate from x %.0f to %.0f\n", text, l, cols[3]);
  drawn_ = true;
}

CShopNameInfo* GetShopNameInfo() { return &gLabel; }
void SetShopLabelHooks(const ShopLabelHooks& hooks) { gLabelHooks = hooks; }

void RegisterShopCommands() {
  script::RegisterCommand(280, SetShopData);
  script::RegisterCommand(281, SetShopItemData);
}
