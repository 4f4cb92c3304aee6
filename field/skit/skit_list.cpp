// The skit list: checking and indexing "chat/chat.dat", the downloadable
// records, the queries by label, the seen flags and the completion rate.
#include "field/skit/skit_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "field/skit/skit_selection.h"
#include "field/skit/skit_world.h"
#include "game/online/content/dlc.h"
#include "game/state/game_data.h"
#include "ui/text/string_dic.h"

using base::LoadU16LE;
using base::LoadU32LE;
using base::LoadU64LE;

// The getters read little-endian fields at fixed byte offsets of the 72-byte record and do not
// test p. Callers check the record's bool first, since Find and Record return an empty one for a
// miss.
uint16_t ChatRecord::Order() const { return LoadU16LE(p + 16); }
uint16_t ChatRecord::SubNumber() const { return LoadU16LE(p + 18); }
uint32_t ChatRecord::FirstProgress() const { return LoadU32LE(p + 20); }
uint32_t ChatRecord::LastProgress() const { return LoadU32LE(p + 24); }
int32_t ChatRecord::Kind() const { return int32_t(LoadU32LE(p + 28)); }
uint32_t ChatRecord::PartyMask() const { return LoadU32LE(p + 32); }
uint32_t ChatRecord::Flags() const { return LoadU32LE(p + 36); }
uint64_t ChatRecord::FirstSet() const { return LoadU64LE(p + 40); }
uint32_t ChatRecord::SetCount() const { return LoadU32LE(p + 48); }
int32_t ChatRecord::SeenNumber() const { return int32_t(LoadU32LE(p + 52)); }
uint64_t ChatRecord::LabelOffset() const { return LoadU64LE(p + 56); }
uint32_t ChatRecord::TitleText() const { return LoadU32LE(p + 64); }
uint32_t ChatRecord::ExplanationText() const { return LoadU32LE(p + 68); }

// The length test runs only on a character that is not the terminator, so 63 characters pass and a
// 64th ends the scan with false. An empty string falls through to the last line and fails there.
bool IsChatLabelUsable(const char* label) {
  if (label == nullptr) return false;
  size_t n = 0;
  for (; label[n] != '\0'; ++n) {
    if (n >= kChatLabelMax) return false;
    const char ch = label[n];
    const bool ok =
        (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
    if (!ok) return false;
  }
  return n > 0;
}

namespace {

// Checks that [index, index + count) lies in a table of `size` entries;
// index none is allowed with any count (the walk ends there).
bool RangeFits(uint64_t index, uint64_t count, size_t size) {
  if (index == kChatNone) return true;
  return index < size && count <= size - index;
}

}  // namespace

// The index holds raw pointers into the image and into the downloaded entries, so all three are
// dropped together. ChatRecord views and label pointers handed out earlier are invalid after this.
void FileMap::Clear() {
  index_.clear();
  downloaded_.clear();
  image_.clear();
  count_ = 0;
  records_ = setArea_ = conditionArea_ = scheduleArea_ = candidateArea_ = strings_ = 0;
  sets_ = conditions_ = schedules_ = candidates_ = 0;
}

// Offsets count from the start of the string area, and the search for the terminator stops at the
// end of the image. An offset equal to the area's size is refused, as no byte is left to read.
const char* FileMap::Text(uint64_t offset) const {
  if (image_.empty() || offset >= image_.size() - strings_) return nullptr;
  const uint8_t* start = image_.data() + strings_ + offset;
  const void* end = std::memchr(start, 0, image_.size() - strings_ - offset);
  return end != nullptr ? reinterpret_cast<const char*>(start) : nullptr;
}

// The work runs in three stages: place the tables from the header, check the entries through the
// normal accessors, then index the labels. Clear comes first, so even an early return leaves
// nothing of the previous list, its downloaded records included.
base::Status FileMap::Build(std::vector<uint8_t> image) {
  Clear();
  const size_t size = image.size();
  if (size < kChatHeaderSize) return base::Error::At("header shorter than 56 bytes", 0, "chat/chat.dat");
  const uint8_t* h = image.data();
  const uint32_t n = LoadU32LE(h + 12);
  // The six areas in file order; each table runs to the next area.
  const size_t offsets[6] = {LoadU32LE(h + 16), LoadU32LE(h + 24), LoadU32LE(h + 32),
                             LoadU32LE(h + 40), LoadU32LE(h + 48), LoadU32LE(h + 52)};
  static const char* const kNames[6] = {"record table",   "condition-set table", "condition table",
                                        "schedule table", "candidate table",     "string area"};
  static const size_t kSizes[5] = {kChatRecordSize, kChatSetSize, kChatConditionSize, kChatScheduleSize,
                                   kChatCandidateSize};
  size_t counts[5] = {};
  for (int a = 0; a < 6; ++a) {
    // An offset equal to the file size is allowed and describes an empty area at the end of the
    // file.
    if (offsets[a] < kChatHeaderSize || offsets[a] > size)
      return base::Error::At(std::string(kNames[a]) + " offset outside the file", 16 + 4 * size_t(a), "chat/chat.dat");
    if (a == 5) break;
    // A table ends at the nearest offset above its own, whatever order the areas stand in. When
    // two areas share an offset, the one listed first gets no entries and the later one gets the
    // bytes.
    size_t end = size;
    for (int b = 0; b < 6; ++b) {
      if (b == a) continue;
      if (offsets[b] > offsets[a] || (offsets[b] == offsets[a] && b > a)) end = std::min(end, offsets[b]);
    }
    // A partial entry at the end is not counted. Records from 56 with the next area at 272 give
    // (272 - 56) / 72 = 3 entries; a next area at 300 still gives 3.
    counts[a] = (end - offsets[a]) / kSizes[a];
  }
  // The header's count may be smaller than the room in the table, and only that many records are
  // used. A larger one would let Record read into the next area.
  if (n > counts[0]) return base::Error::At("record count past the record table", 12, "chat/chat.dat");
  // The members are set before the entry checks because Record, Set, Condition, Schedule,
  // Candidate and Text all work from them. From here on a refusal has to go through fail, which
  // empties the map again.
  records_ = offsets[0];
  setArea_ = offsets[1];
  conditionArea_ = offsets[2];
  scheduleArea_ = offsets[3];
  candidateArea_ = offsets[4];
  strings_ = offsets[5];
  sets_ = counts[1];
  conditions_ = counts[2];
  schedules_ = counts[3];
  candidates_ = counts[4];
  count_ = n;
  image_ = std::move(image);
  auto fail = [&](const std::string& what, size_t at) {
    Clear();
    return base::Error::At(what, at, "chat/chat.dat");
  };
  for (uint32_t i = 0; i < count_; ++i) {
    const ChatRecord r = Record(i);
    const size_t at = records_ + size_t(i) * kChatRecordSize;
    if (r.Kind() < 0 || r.Kind() > 7) return fail("record kind outside 0-7", at + 28);
    // A seen number of -1 is accepted as well; IsChatSeen answers false for it.
    if (r.SeenNumber() < -1 || r.SeenNumber() > 1023) return fail("seen number outside 0-1023", at + 52);
    if (!RangeFits(r.FirstSet(), r.SetCount(), sets_)) return fail("condition sets outside their table", at + 40);
    if (Text(r.LabelOffset()) == nullptr) return fail("label not terminated inside the string area", at + 56);
  }
  for (size_t s = 0; s < sets_; ++s) {
    uint64_t first = 0;
    uint32_t count = 0;
    Set(s, &first, &count);
    if (!RangeFits(first, count, conditions_))
      return fail("conditions outside their table", setArea_ + s * kChatSetSize);
  }
  for (size_t c = 0; c < conditions_; ++c) {
    const ChatCondition cond = Condition(c);
    // For these four kinds the field a is an offset into the string area, taken as unsigned.
    // Checking it here means that Text will not return null for it later.
    const bool text = cond.kind == 2 || cond.kind == 3 || cond.kind == 4 || cond.kind == 51;
    if (text && Text(uint32_t(cond.a)) == nullptr)
      return fail("text argument not terminated inside the string area", conditionArea_ + c * kChatConditionSize + 4);
  }
  for (size_t s = 0; s < schedules_; ++s) {
    uint32_t first = 0, last = 0, count = 0;
    uint64_t candidate = 0;
    Schedule(s, &first, &last, &candidate, &count);
    if (!RangeFits(candidate, count, candidates_))
      return fail("candidates outside their table", scheduleArea_ + s * kChatScheduleSize + 8);
  }
  for (size_t c = 0; c < candidates_; ++c) {
    const uint64_t index = Candidate(c);
    // An empty candidate slot holds kChatNone; any other value has to be the index of a record in
    // this list.
    if (index != kChatNone && index >= count_)
      return fail("candidate names no record", candidateArea_ + c * kChatCandidateSize);
  }
  // Indexing waits until every check has passed. Records that are flagged unindexed or have an
  // unusable label are left out of the index but can still be reached by number through Record and
  // the candidates.
  for (uint32_t i = 0; i < count_; ++i) {
    const ChatRecord r = Record(i);
    if (r.Flags() & kChatFlagUnindexed) continue;
    const char* label = Text(r.LabelOffset());
    if (!IsChatLabelUsable(label)) continue;
    index_[label] = r.p;  // a later record with the same label replaces the earlier one
  }
  return {};
}

ChatRecord FileMap::Find(const char* label) const {
  if (label == nullptr) return {};
  auto it = index_.find(label);
  return it == index_.end() ? ChatRecord{} : ChatRecord{it->second};
}

// Labels already in use are refused, so a downloaded skit cannot replace one from the list, and
// each downloaded entry owns its key in the index. RemoveDownloaded depends on this.
bool FileMap::Insert(const char* label, const uint8_t* record, uint64_t item) {
  if (label == nullptr || record == nullptr || !IsChatLabelUsable(label) || index_.count(label) != 0) return false;
  Downloaded d;
  std::memcpy(d.record, record, kChatRecordSize);
  d.label = label;
  d.item = item;
  downloaded_.push_back(std::move(d));
  // The pointer is taken from the stored entry, not from the local d. A std::list keeps its
  // elements in place as it grows, so earlier pointers in the index stay valid; a vector would
  // move them.
  index_[label] = downloaded_.back().record;
  return true;
}

void FileMap::RemoveDownloaded() {
  while (!downloaded_.empty()) {
    // The label is copied and its key erased before the entry goes, so the index never points at a
    // freed record.
    const std::string label = downloaded_.front().label;
    index_.erase(label);
    downloaded_.pop_front();
  }
}

ChatRecord FileMap::Record(uint64_t index) const {
  if (index >= count_) return {};
  return ChatRecord{image_.data() + records_ + size_t(index) * kChatRecordSize};
}

// When i is outside the table the outputs are not written, so the caller must test the result or
// preset them, as Build does.
bool FileMap::Set(uint64_t i, uint64_t* first, uint32_t* count) const {
  if (i >= sets_) return false;
  const uint8_t* p = image_.data() + setArea_ + size_t(i) * kChatSetSize;
  *first = LoadU64LE(p);
  *count = LoadU32LE(p + 8);
  return true;
}

// An index outside the table gives a condition with all fields zero, which cannot be told apart
// from a stored one of that content. Compare with ConditionCount where that matters.
ChatCondition FileMap::Condition(uint64_t i) const {
  ChatCondition c;
  if (i >= conditions_) return c;
  const uint8_t* p = image_.data() + conditionArea_ + size_t(i) * kChatConditionSize;
  c.kind = int16_t(LoadU16LE(p));
  c.op = int16_t(LoadU16LE(p + 2));
  c.a = int32_t(LoadU32LE(p + 4));
  c.b = int32_t(LoadU32LE(p + 8));
  c.c = int32_t(LoadU32LE(p + 12));
  return c;
}

bool FileMap::Schedule(uint64_t i, uint32_t* first, uint32_t* last, uint64_t* candidate, uint32_t* count) const {
  if (i >= schedules_) return false;
  const uint8_t* p = image_.data() + scheduleArea_ + size_t(i) * kChatScheduleSize;
  *first = LoadU32LE(p);
  *last = LoadU32LE(p + 4);
  *candidate = LoadU64LE(p + 8);
  *count = LoadU32LE(p + 16);
  return true;
}

// An index past the table gives the same value as an empty slot, so a caller needs only one test
// for both.
uint64_t FileMap::Candidate(uint64_t i) const {
  if (i >= candidates_) return kChatNone;
  return LoadU64LE(image_.data() + candidateArea_ + size_t(i) * kChatCandidateSize);
}

// Downloaded records are matched by address first. GetDLContents leaves their label offset at 0,
// so reading it through Text would give whatever string starts the image's string area.
const char* FileMap::Label(ChatRecord record) const {
  if (!record) return nullptr;
  for (const Downloaded& d : downloaded_)
    if (d.record == record.p) return d.label.c_str();
  return Text(record.LabelOffset());
}

FileMap& GetChatFileMap() {
  static FileMap map;
  return map;
}

void ChatListLoad() {
  uint32_t size = 0;
  // A failed load also clears the list that was there before, so old skits do not stay available.
  base::Result<void*> image = LoadFileWithReason("chat/chat.dat", &size, true, false);
  if (!image) {
    DebugPrintf("skit list refused: %s\n", image.error().In("chat/chat.dat").ToString().c_str());
    ChatListClear();
    return;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(image.value());
  // The map keeps its own copy of the bytes, so the loader's buffer can be freed before set-up.
  std::vector<uint8_t> copy(bytes, bytes + size);
  MemFree(image.value());
  ChatListSetup(std::move(copy));
}

bool ChatListSetup(std::vector<uint8_t> image) {
  base::Status s = GetChatFileMap().Build(std::move(image));
  // The selection is reset even when the image is refused, because Build has dropped the old
  // records by then. Downloaded skits are gone too and come back only with another GetDLContents.
  ResetChatSelection();
  if (!s) {
    DebugPrintf("skit list refused: %s\n", s.error().ToString().c_str());
    return false;
  }
  DebugPrintf("skit list: %u records, %zu labels\n", GetChatFileMap().RecordCount(), GetChatFileMap().LabelCount());
  return true;
}

void ChatListClear() {
  GetChatFileMap().Clear();
  ResetChatSelection();
}

namespace {
ChatRecord Find(const char* label) { return GetChatFileMap().Find(label); }
}  // namespace

// The queries below go through Find, so a null or unknown label is a miss and not an error. A miss
// gives null for texts, -1 for the seen number and 0 for the other numbers. As 0 can also be a
// stored value, ChatExists is the way to tell the two apart.
bool ChatExists(const char* label) { return bool(Find(label)); }
const char* GetChatTitleText(const char* label) {
  const ChatRecord r = Find(label);
  return r ? GetTextById(r.TitleText()) : nullptr;
}
const char* GetChatExplanationText(const char* label) {
  const ChatRecord r = Find(label);
  return r ? GetTextById(r.ExplanationText()) : nullptr;
}
int32_t GetChatSeenNumber(const char* label) {
  const ChatRecord r = Find(label);
  return r ? r.SeenNumber() : -1;
}
int32_t GetChatKind(const char* label) {
  const ChatRecord r = Find(label);
  return r ? r.Kind() : 0;
}
int32_t GetChatOrder(const char* label) {
  const ChatRecord r = Find(label);
  return r ? r.Order() : 0;
}
int32_t GetChatSubNumber(const char* label) {
  const ChatRecord r = Find(label);
  return r ? r.SubNumber() : 0;
}
uint32_t GetChatPartyMask(const char* label) {
  const ChatRecord r = Find(label);
  return r ? r.PartyMask() : 0;
}
uint32_t GetChatFlags(const char* label) {
  const ChatRecord r = Find(label);
  return r ? r.Flags() : 0;
}
uint32_t GetChatFirstProgress(const char* label) {
  const ChatRecord r = Find(label);
  return r ? r.FirstProgress() : 0;
}
uint32_t GetChatLastProgress(const char* label) {
  const ChatRecord r = Find(label);
  return r ? r.LastProgress() : 0;
}
bool IsChatMarked(const char* label) { return (GetChatFlags(label) & kChatFlagMarked) != 0; }
bool IsChatDownloaded(const char* label) { return (GetChatFlags(label) & kChatFlagDownloaded) != 0; }

int32_t GetChatEntryCount() { return int32_t(GetChatFileMap().RecordCount()); }
int32_t GetDownloadedChatCount() { return int32_t(GetChatFileMap().DownloadedList().size()); }

// The entry is reached by walking the list, so the cost grows with i. On a bad index handle is not
// written, and the returned text lives only as long as the entry.
const char* GetDownloadedChat(int32_t i, uint64_t* handle) {
  const auto& list = GetChatFileMap().DownloadedList();
  if (i < 0 || size_t(i) >= list.size()) return nullptr;
  auto it = list.begin();
  std::advance(it, i);
  if (handle != nullptr) *handle = it->item;
  return it->label.c_str();
}

bool IsChatSeen(int32_t n) {
  if (n < 0 || n > 1023) return false;
  return GetGameData().IsChatSeen(n);
}

void SetChatSeen(int32_t n, bool on) {
  // -1 passes here because it addresses all flags at once, while IsChatSeen rejects it.
  if (n < -1 || n > 1023) return;
  GetGameData().SetChatSeen(n, on);
}

float GetChatCompletionRate() {
  const FileMap& map = GetChatFileMap();
  if (!map.Loaded()) return 0.0f;
  // The total starts from the distinct labels of the image, without the downloaded ones, while the
  // loop below walks records. Two records with one label therefore add one to the total but are
  // both visited.
  int64_t total = int64_t(map.LabelCount()) - int64_t(map.DownloadedList().size());
  if (total <= 0) return 0.0f;
  int32_t remembered = -1;
  int64_t seen = 0;
  for (uint32_t i = 0; i < map.RecordCount(); ++i) {
    const ChatRecord r = map.Record(i);
    if (r.Flags() & kChatFlagUnindexed) continue;
    if (r.Kind() == 7) {
      // A record with the number counted last shares its flag, so it leaves the total instead of
      // counting twice. Numbers 5, 5, 9 with only 5 seen give 1 of 2, or 50 %. With nothing seen
      // no number is remembered and the total stays 3.
      --total;
    } else if (r.SeenNumber() == remembered) {
      --total;
    } else if (IsChatSeen(r.SeenNumber())) {
      ++seen;
      remembered = r.SeenNumber();
    }
  }
  // The total can reach 0 with something seen: one label on a seen record and again on a kind-7
  // record gives total 1 - 1 = 0 and seen 1, which is 100 %.
  if (total <= 0) return seen > 0 ? 100.0f : 0.0f;
  // The cap is needed for repeated labels. Three records under two labels with three different
  // seen numbers give 3 / 2, which is cut to 1 before scaling.
  return std::min(1.0f, float(seen) / float(total)) * 100.0f;
}

uint32_t GetChatStoryProgress() { return uint32_t(GetChatWorld().Get(ChatFact::StoryProgress)); }

const char* ChatPackSuffix(int32_t key) { return key >= 1 && key <= 10 ? "US" : "J"; }

namespace {
// The downloadable items of kind "CHAT" as the DLC scan listed them.
std::vector<ChatDLItem> LiveDLItems() {
  std::vector<ChatDLItem> out;
  for (DLItemIterator it = FindDLItems("FORMAT", "CHAT"); !it.IsEnd(); it.Next()) {
    const DLItemHandle h = it.Get();
    auto row = [&](const char* key) {
      // A missing row becomes an empty string. For the label or the unique id this makes
      // GetDLContents skip the item; a missing number reads as 0.
      const char* v = h.Find(key);
      return std::string(v != nullptr ? v : "");
    };
    ChatDLItem item;
    item.handle = uint64_t(uint32_t(h.number()));
    item.valid = h.IsValid();
    item.label = row("CHT_LABEL");
    item.number = row("CHT_NO");
    item.subNumber = row("CHT_SUB");
    item.uniqueId = row("CHT_UNIQUEID");
    item.nameJ = row("NAME_JPN");
    item.nameE = row("NAME_ENG");
    item.explJ = row("EXPL_JPN");
    item.explE = row("EXPL_ENG");
    out.push_back(std::move(item));
  }
  return out;
}
const ChatDLSource kLiveDLSource{IsDLCScanRunning, LiveDLItems};
ChatDLSource gDLSource = kLiveDLSource;
}  // namespace

// A source without an items function selects the live scan, so SetChatDLSource({}) undoes an
// earlier replacement.
void SetChatDLSource(const ChatDLSource& source) { gDLSource = source.items != nullptr ? source : kLiveDLSource; }
const ChatDLSource& GetChatDLSource() { return gDLSource; }

// Nothing is added while a scan runs, so a caller has to come back after it. Repeated calls are
// harmless because labels already indexed are skipped, and call it after the list is set up, since
// Build drops what was added.
void GetDLContents() {
  if (gDLSource.items == nullptr) return;
  if (gDLSource.scanRunning != nullptr && gDLSource.scanRunning()) return;
  FileMap& map = GetChatFileMap();
  for (const ChatDLItem& item : gDLSource.items()) {
    if (!item.valid || !IsChatLabelUsable(item.label.c_str()) || map.Find(item.label.c_str())) continue;
    char* end = nullptr;
    const long unique = std::strtol(item.uniqueId.c_str(), &end, 10);
    // The empty test is separate because strtol gives 0 for an empty string and stops at its
    // terminator, which would pass as id 0. Text such as "12x" fails because parsing stops before
    // the end.
    if (item.uniqueId.empty() || *end != '\0' || unique < 0 || unique > 1023) continue;
    // Fields not set below stay 0, among them the kind, the party mask, the progress range and the
    // label offset.
    uint8_t record[kChatRecordSize] = {};
    base::StoreU16LE(record + 16, uint16_t(std::atoi(item.number.c_str())));
    base::StoreU16LE(record + 18, uint16_t(std::atoi(item.subNumber.c_str())));
    // This is kChatFlagDownloaded, kChatFlagMarked and kChatFlagNeverOffered: 0x100000 + 0x10 +
    // 0x2.
    base::StoreU32LE(record + 36, 0x100012);
    base::StoreU64LE(record + 40, kChatNone);
    base::StoreU32LE(record + 52, uint32_t(unique));
    // The unique id is the seen number and also selects both text ids. Id 900 gives 255900 for the
    // title and 305900 for the explanation; with the limit of 1023 the ranges end at 256023 and
    // 306023.
    base::StoreU32LE(record + 64, 255000 + uint32_t(unique));
    base::StoreU32LE(record + 68, 305000 + uint32_t(unique));
    AddText(255000 + uint32_t(unique), item.nameJ.c_str(), item.nameE.c_str());
    AddText(305000 + uint32_t(unique), item.explJ.c_str(), item.explE.c_str());
    map.Insert(item.label.c_str(), record, item.handle);
  }
}
