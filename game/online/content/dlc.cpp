// Downloadable content: the scan, the parser, the wiring and the grants.
#include "game/online/content/dlc.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/bytes.h"
#include "engine/file/file_request.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "game/save/flow/save_flow.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"

namespace {

using game::online::DLCItem;

// lock guards both other members. arenaUsed is only a running total of record sizes, since the
// items themselves live in the vector; AddItem raises it and UpdateDLC resets it together with the
// items, so the two must change together.
struct List {
  std::mutex lock;
  std::vector<DLCItem> items;
  size_t arenaUsed = 0;
};
List& L() {
  // Allocated once and never freed, so the list stays usable while other static objects are being
  // destroyed at exit.
  static List& list = *new List;
  return list;
}

game::online::DLCHooks gHooks;
// An entry's position is the number given to registerRedirect and later passed back to DLCBridge,
// so entries are only appended between two wirings.
std::vector<game::online::DLCBridgeEntry> gBridges;
TaskHandle gScanTask = 0;
TaskHandle gNetworkTask = 0;

// Charges 33 bytes on top of the text and rounds up to a multiple of 16: 100 characters give 148 /
// 16 * 16 = 144, and an empty text 48.
size_t RecordSize(size_t textLength) { return (textLength + 33 + 15) / 16 * 16; }

// Adds a parsed item when the arena still has room for it.
void AddItem(DLCItem item, size_t textLength, const char* name) {
  std::lock_guard<std::mutex> g(L().lock);
  const size_t need = RecordSize(textLength);
  // The subtraction cannot wrap, because arenaUsed grows only by amounts that passed this test. A
  // dropped item does not end the scan, so a smaller one may still fit.
  if (need > game::online::kDLCArenaSize - L().arenaUsed) {
    DebugPrintf("DLC: %s does not fit, dropped\n", name);
    return;
  }
  L().arenaUsed += need;
  L().items.push_back(std::move(item));
}

void ReadInfoFile(const char* name) {
  char path[300];
  std::snprintf(path, sizeof path, "%s\\DLCINFO\\%s", game::online::kDLCRoot, name);
  const int64_t fd = VX::File::Open(path, 1, 3, 0, 0);
  if (fd < 0) return;
  const int64_t size = VX::File::GetSize(int32_t(fd));
  std::vector<char> text;
  // The sign is tested before the cast, as a negative size would turn into a huge unsigned one.
  // The limit is exclusive, as in ParseDLCInfo.
  bool ok = size >= 0 && size_t(size) < game::online::kDLCInfoMax;
  if (ok) {
    text.assign(size_t(size), 0);
    // An empty file counts as read without calling Read; a short read is a failure.
    ok = size == 0 || VX::File::Read(int32_t(fd), text.data(), uint32_t(size)) == size;
  }
  // Closed before any of the returns below, so a refused file does not keep its handle.
  VX::File::Close(int32_t(fd));
  if (!ok) {
    DebugPrintf("DLC: %s refused: %lld bytes, not a readable info text\n", name, static_cast<long long>(size));
    return;
  }
  base::Result<DLCItem> item = game::online::ParseDLCInfo(text.data(), text.size());
  if (!item.ok()) {
    DebugPrintf("DLC: %s\n", item.error().In(name).ToString().c_str());
    return;
  }
  AddItem(std::move(*item), text.size(), name);
}

void Scan() {
  VX::File::FileInformation info{};
  char pattern[64];
  std::snprintf(pattern, sizeof pattern, "%s\\DLCINFO\\*", game::online::kDLCRoot);
  const int64_t find = VX::File::FindFirst(pattern, &info);
  if (find < 0) return;
  // FindFirst has already filled info with the first entry, so the body runs before FindNext is
  // asked for another.
  do {
    if (!(info.attributes & VX::File::kAttrFolder) && info.name[0]) ReadInfoFile(info.name);
  } while (VX::File::FindNext(int32_t(find), &info) == 0);
  VX::File::FindClose(int32_t(find));
}

// A missing value is skipped silently and a refused one is logged; neither takes up a bridge
// number. The entry stores the key, not the path, and DLCBridge looks the value up again when the
// file is opened.
void Redirect(const char* prefix, int32_t item, const char* key, const char* value) {
  if (!value) return;
  if (!game::online::IsSafeDLCFileName(value)) {
    DebugPrintf("DLC: item %d: %s value \"%s\" refused\n", int(item), key, value);
    return;
  }
  // Appended before the hook is called, so size() - 1 is this entry's own index: the first
  // accepted file gets bridge 0.
  gBridges.push_back(game::online::DLCBridgeEntry{item, key});
  const std::string path = std::string(prefix) + value;
  if (gHooks.registerRedirect) gHooks.registerRedirect(path.c_str(), int32_t(gBridges.size() - 1));
}

void Wire() {
  gBridges.clear();
  std::vector<DLCItem> items;
  {
    // The items are copied under the lock and wired from the copy, so the hooks run without the
    // lock held.
    std::lock_guard<std::mutex> g(L().lock);
    items = L().items;
  }
  DebugPrintf("DLC: %zu items\n", items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const DLCItem& item = items[i];
    const char* format = item.Find("FORMAT");
    // Item numbers start at 1, because ItemAt treats 0 and below as no item.
    const int32_t number = int32_t(i + 1);
    if (format && std::strcmp(format, "MODEL") == 0) {
      if (gHooks.registerCharaPack) gHooks.registerCharaPack(game::online::BuildCharaPack(item));
      Redirect("chara/", number, "FILE", item.Find("FILE"));
    } else if (format && std::strcmp(format, "CHAT") == 0) {
      Redirect("chat/", number, "FILE_J", item.Find("FILE_J"));
      Redirect("chat/", number, "FILE_US", item.Find("FILE_US"));
    }
  }
}

void WorkUpdateTask(TaskHandle self) {
  Wire();
  TaskKill(&self);
}

void BusyUpdateTask(TaskHandle) {
  Scan();
  // The second stage stores its handle in the same gScanTask, so IsDLCScanRunning goes on to cover
  // the wiring.
  TaskCreate(&gScanTask, 1, WorkUpdateTask, 200, nullptr, "TaskWorkUpdate");
}

// A number of an item table row, or -1.
int32_t ItemNumber(const char* text) {
  if (!text) return -1;
  const long n = std::strtol(text, nullptr, 10);
  // Text without leading digits converts to 0 and fails n > 0, so it gives -1 just like a missing
  // value or an id beyond the table.
  return n > 0 && n < game::state::kItemIds ? int32_t(n) : -1;
}

void Grant(int32_t id) {
  if (id < 0) return;
  CGameData& g = GetGameData();
  g.SetItemDelivered(id, true);
  // ApplyDLCItems can run many times, so the count is set only for an item not yet reported as
  // held; otherwise each pass would put it back to 1.
  if (!g.IsItemEverHeld(id)) g.SetItemCount(id, 1);
}

const DLCItem* ItemAt(int32_t number) {
  // While a scan runs each lookup fails, so handles and iterators see an empty list rather than
  // one being filled. The pointer returned is good only until UpdateDLC clears the items.
  if (number <= 0 || IsDLCScanRunning() || size_t(number) > L().items.size()) return nullptr;
  return &L().items[size_t(number - 1)];
}

bool Matches(const DLCItem& item, const std::string& key, const std::string& value, bool hasValue) {
  const char* v = item.Find(key.c_str());
  // Without a value the mere presence of the key matches; with one, the text must be equal.
  return v && (!hasValue || value == v);
}

void NetworkTask(TaskHandle) { ApplyDLCItems(); }

}  // namespace

namespace game::online {

// If a key occurs twice, the row that came first in the file wins. The text belongs to the item.
const char* DLCItem::Find(const char* key) const {
  for (const auto& row : rows)
    if (row.first == key) return row.second.c_str();
  return nullptr;
}

// Either end-of-line character closes a line and empty lines are skipped, so "A=1\r\nB=2" gives
// two rows. One bad line refuses the whole text, while an empty text gives an item without rows.
base::Result<DLCItem> ParseDLCInfo(const char* text, size_t size) {
  if (size >= kDLCInfoMax) return base::Error::At("info text of " + std::to_string(size) + " bytes is too long", 0);
  DLCItem item;
  size_t pos = 0;
  while (pos < size) {
    size_t end = pos;
    while (end < size && text[end] != '\n' && text[end] != '\r') ++end;
    if (end > pos) {
      const std::string line(text + pos, end - pos);
      const size_t eq = line.find('=');
      // A second '=' is an error too, so a value cannot contain that character.
      if (eq == std::string::npos || line.find('=', eq + 1) != std::string::npos)
        return base::Error::At("line is not one KEY=VALUE pair", pos);
      std::string value;
      for (size_t i = eq + 1; i < line.size(); ++i) {
        // A backslash followed by n becomes a line break; a backslash before anything else, or at
        // the end of the line, is kept.
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
          value += '\n';
          ++i;
        } else if (line[i] != '\0') {
          value += line[i];
        }
      }
      std::string key = line.substr(0, eq);
      // The key ends at its first NUL, whereas a value only loses its NUL bytes, so c_str() yields
      // either one in full.
      key.erase(std::find(key.begin(), key.end(), '\0'), key.end());
      item.rows.emplace_back(std::move(key), std::move(value));
    }
    pos = end + 1;
  }
  return item;
}

// Accepts a bare file name of at most 200 characters. Path separators, a colon and two dots in a
// row are refused anywhere, so "a..b" fails as well.
bool IsSafeDLCFileName(const char* value) {
  if (!value || !*value || std::strlen(value) > 200) return false;
  const std::string v(value);
  if (v.find_first_of("/\\:") != std::string::npos) return false;
  return v != "." && v != ".." && v.find("..") == std::string::npos;
}

bool MakeDLCDataPath(const char* value, char* out, size_t size) {
  if (!IsSafeDLCFileName(value) || !out || !size) return false;
  std::string name(value);
  const size_t dot = name.rfind('.');
  // Only the last extension is replaced: "pack.v2.bin" becomes "pack.v2.dat". A name without a dot
  // stays as it is.
  if (dot != std::string::npos) name = name.substr(0, dot) + ".dat";
  const int n = std::snprintf(out, size, "%s/DLCDATA/%s", kDLCRoot, name.c_str());
  // snprintf returns the length the full path needs, so a path cut to fit the buffer is reported
  // as a failure.
  return n > 0 && size_t(n) < size;
}

DLCCharaPack BuildCharaPack(const DLCItem& item) {
  DLCCharaPack pack;
  auto text = [&](const char* key) { return std::string(item.Find(key) ? item.Find(key) : ""); };
  pack.name = text("CHR_NAME");
  pack.base = text("CHR_BASE");
  pack.bone = text("CHR_BONE");
  char key[32];
  for (int i = 0; i < 24; ++i) {
    std::snprintf(key, sizeof key, "CHR_%d", i);
    // Numbering must have no gaps: with CHR_0, CHR_1 and CHR_3 only the first two become parts.
    if (!item.Find(key)) break;
    pack.parts.push_back(item.Find(key));
  }
  for (int i = 0; i < 16; ++i) {
    std::snprintf(key, sizeof key, "CHR_KK_BONE%d", i);
    if (!item.Find(key)) break;
    DLCCharaPack::Attachment a{"", int32_t(std::strtol(item.Find(key), nullptr, 10))};
    // Reuses the key buffer, which is possible because the bone number has already been converted.
    // A missing gadget leaves an empty name and does not end the loop.
    std::snprintf(key, sizeof key, "CHR_KK_GDT%d", i);
    if (item.Find(key)) a.gadget = item.Find(key);
    pack.attachments.push_back(std::move(a));
  }
  return pack;
}

void SetDLCHooks(const DLCHooks& hooks) { gHooks = hooks; }
const DLCHooks& GetDLCHooks() { return gHooks; }

size_t DLCItemCount() {
  std::lock_guard<std::mutex> g(L().lock);
  return IsDLCScanRunning() ? 0 : L().items.size();
}

const std::vector<DLCBridgeEntry>& DLCBridges() { return gBridges; }

}  // namespace game::online

// A handle holds only a number and looks the item up at each call, so it turns invalid during a
// scan and may name another item after one.
bool DLItemHandle::IsValid() const { return ItemAt(number_) != nullptr; }

const char* DLItemHandle::GetRow(int32_t index, const char** key) const {
  const DLCItem* item = ItemAt(number_);
  if (!item || index < 0 || size_t(index) >= item->rows.size()) return nullptr;
  if (key) *key = item->rows[size_t(index)].first.c_str();
  return item->rows[size_t(index)].second.c_str();
}

const char* DLItemHandle::Find(const char* key) const {
  const DLCItem* item = ItemAt(number_);
  return item && key ? item->Find(key) : nullptr;
}

int32_t DLItemHandle::GetRowCount() const {
  const DLCItem* item = ItemAt(number_);
  return item ? int32_t(item->rows.size()) : 0;
}

// Tests the position only, not the match; it relies on Seek having stopped at a matching item or
// past the last one.
bool DLItemIterator::IsEnd() const { return !ItemAt(position_); }

void DLItemIterator::Seek() {
  while (const DLCItem* item = ItemAt(position_)) {
    // Stays put if the current item already matches, which is why Next steps forward before
    // calling Seek.
    if (Matches(*item, key_, value_, hasValue_)) return;
    ++position_;
  }
}

void DLItemIterator::Next() {
  if (IsEnd()) return;
  ++position_;
  Seek();
}

DLItemIterator FindDLItems(const char* key, const char* value) {
  DLItemIterator it(key, value);
  it.Seek();
  return it;
}

void UpdateDLC(bool synchronous) {
  {
    std::lock_guard<std::mutex> g(L().lock);
    // A background request made while a scan is alive is dropped and the list is left alone.
    if (!synchronous && TaskIsAlive(&gScanTask)) return;
    L().items.clear();
    L().arenaUsed = 0;
  }
  if (synchronous) {
    // The lock was released at the end of the block above; AddItem and Wire take it themselves,
    // and the mutex is not recursive.
    Scan();
    Wire();
    return;
  }
  TaskCreate(&gScanTask, 2, BusyUpdateTask, 128, nullptr, "TaskBusyUpdate");
}

bool IsDLCScanRunning() { return TaskIsAlive(&gScanTask); }

// In phase 0 it writes the data path to buffer, so a FILE value of "abc.bin" gives a path ending
// in DLCDATA/abc.dat. Other phases only log, and accept a null buffer. An unknown bridge, or an
// item that cannot be looked up, returns false.
bool DLCBridge(char* buffer, size_t size, int32_t phase, int32_t bridge) {
  const auto& bridges = game::online::DLCBridges();
  if (bridge < 0 || size_t(bridge) >= bridges.size()) return false;
  const DLItemHandle item(bridges[size_t(bridge)].item);
  if (!item.IsValid()) return false;
  if (phase == 0) {
    if (!game::online::MakeDLCDataPath(item.Find(bridges[size_t(bridge)].key.c_str()), buffer, size)) return false;
    DebugPrintf("open bridge %s\n", buffer);
  } else {
    DebugPrintf("close bridge %s\n", buffer ? buffer : "");
  }
  return true;
}

void StartNetworkTask() {
  if (!TaskIsAlive(&gNetworkTask)) TaskCreate(&gNetworkTask, 1, NetworkTask, 129, nullptr, "NetWrok");
}

void StopNetworkTask() { TaskKill(&gNetworkTask); }

void ApplyDLCItems() {
  if (IsDLCScanRunning()) return;
  static const char* const kCodes[] = {"ENG", "ENG", "BRA", "FRA", "ITA", "DEU", "ESP", "ESN", "RUS", "KOR", "ZHT"};
  const int32_t language = gHooks.textLanguage ? gHooks.textLanguage() : 1;
  // Index 0 and any number outside 0-10 fall back to ENG; language 3 gives FRA and so the keys
  // NAME_FRA and EXPL_FRA.
  const char* code = kCodes[language >= 0 && language <= 10 ? language : 1];
  for (DLItemIterator it = FindDLItems("FORMAT", "MODEL"); !it.IsEnd(); it.Next()) {
    const DLItemHandle h = it.Get();
    Grant(ItemNumber(h.Find("ITEM_ID")));
    char nameKey[16], explKey[16];
    std::snprintf(nameKey, sizeof nameKey, "NAME_%s", code);
    std::snprintf(explKey, sizeof explKey, "EXPL_%s", code);
    char pack[16] = {};
    // Cuts the pack name to 15 characters plus the terminator.
    std::snprintf(pack, sizeof pack, "%s", h.Find("CHR_NAME") ? h.Find("CHR_NAME") : "");
    const int32_t fame = h.Find("FAME_ID") ? int32_t(std::strtol(h.Find("FAME_ID"), nullptr, 10)) : 0;
    const int32_t chara = h.Find("CHARA") ? int32_t(std::strtol(h.Find("CHARA"), nullptr, 10)) : 0;
    // Texts whose key is missing reach the hook as null, and the others point into the item's
    // rows.
    if (gHooks.applyTitle)
      gHooks.applyTitle(fame, chara, h.Find("NAME_JPN"), h.Find(nameKey), h.Find("EXPL_JPN"), h.Find(explKey), pack);
  }
  for (DLItemIterator it = FindDLItems("FORMAT", "CONST"); !it.IsEnd(); it.Next())
    Grant(ItemNumber(it.Get().Find("NUMBER")));
}

// Returns false as soon as the save marks an item of kind 11 as delivered that no installed
// content supplies. Call it after the scan: while one runs the installed list comes out empty. A
// save without the PARTY_DATA block passes.
bool AreSaveDLCItemsInstalled() {
  if (GetSystemFlag(8)) return true;
  std::vector<int32_t> installed;
  for (DLItemIterator it = FindDLItems("FORMAT", "MODEL"); !it.IsEnd(); it.Next())
    installed.push_back(ItemNumber(it.Get().Find("ITEM_ID")));
  for (DLItemIterator it = FindDLItems("FORMAT", "CONST"); !it.IsEnd(); it.Next())
    installed.push_back(ItemNumber(it.Get().Find("NUMBER")));
  const uint8_t* block = nullptr;
  uint32_t length = 0;
  if (!FindSaveBlock("PARTY_DATA", &block, &length, GetSaveImage(), GetSaveImageUsed())) return true;
  const size_t bits = offsetof(game::state::PartyData, deliveredBits);
  for (int32_t id = 1; id < game::state::kItemIds; ++id) {
    // The bits lie in 32-bit words: id 100 is bit 4 of word 3, 12 bytes into the field. Words
    // beyond the block's length count as not delivered.
    const size_t word = bits + size_t(id / 32) * 4;
    if (word + 4 > length || !((base::LoadU32LE(block + word) >> (id % 32)) & 1)) continue;
    game::state::ItemColumns c;
    if (!game::state::GetItemColumns(id, &c) || c.kind != 11) continue;
    // These two ids are exempt and never make the result false.
    if (id == 1750 || id == 1751) continue;
    if (std::find(installed.begin(), installed.end(), id) == installed.end()) return false;
  }
  return true;
}
