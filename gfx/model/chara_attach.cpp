/*
 * Resolves an attachment record and a model name to leaves, loads a gadget for each leaf that can
 * be loaded, and hangs the gadgets on characters as effect parts. A depth-first walk of the table
 * finds the leaves; loading keeps the gadgets in sets that hold references to data bank files;
 * attaching stamps a group number on new parts, and removal and re-binding find the parts again by
 * that group. The hooks must be set first, then Init, LoadAttachment, and Attach once the bank
 * reports the files loaded. Lookups share one leaf buffer and one visit counter, so a found leaf
 * lasts until the next search.
 */
#include "gfx/model/chara_attach.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gfx/model/chara_ops.h"
#include "gfx/model/skeleton.h"

namespace {

CharaAttachHooks gHooks;
CCharaAttachment gAttachment;

// Entries one leaf search may visit; deeper or wider data resolves to none.
constexpr int32_t kVisitBudget = 4096;

// Without the hook every id gives null, which the callers treat as a record with no entries.
const AttachRecord* Record(int32_t id) { return gHooks.getRecord ? gHooks.getRecord(id) : nullptr; }

// The pattern is expanded with the name and the result compared with that same name, so "%s"
// accepts any name that fits the buffer, and "H*RO" accepts both HERO and HARO. A pattern that
// cannot be expanded matches nothing, and neither does a null name.
bool Matches(const AttachEntry& entry, const char* name) {
  char formatted[kAttachNameSize];
  return FormatAttachPattern(formatted, entry.namePattern, name) && AttachNameMatch(formatted, name);
}

// The name a nested entry passes down: the name itself when the pattern
// matches it as it stands, else the pattern expanded with it.
void LevelName(char (&out)[kAttachNameSize], const AttachEntry& entry, const char* name) {
  // For HERO, "H*RO" matches as text and HERO itself goes down, so the star is not passed on; "%s"
  // does not match as text and is expanded to HERO.
  if (AttachNameMatch(entry.namePattern, name))
    std::snprintf(out, sizeof out, "%s", name);
  else
    FormatAttachPattern(out, entry.namePattern, name);
}

// Null becomes an empty string, and text beyond 63 characters is cut.
void Copy(char (&out)[kAttachNameSize], const char* text) { std::snprintf(out, sizeof out, "%s", text ? text : ""); }

void Print(const char* format, const char* argument) {
  // The format must contain a single %s and no other conversion, because one string is the sole
  // argument passed.
  if (!gHooks.debugPrint) return;
  char text[160];
  std::snprintf(text, sizeof text, format, argument);
  gHooks.debugPrint(text);
}

// Without the hook no file counts as loaded, so nothing can be attached.
bool BankLoaded(uint32_t id) { return gHooks.bankIsLoaded && gHooks.bankIsLoaded(id); }

bool Contains(const std::vector<uint64_t>& list, uint64_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Sets hold ids given out by the bank hooks and are released through the hooks in place at that
// moment, so change the hooks only while no sets are held.
void SetCharaAttachHooks(const CharaAttachHooks& hooks) { gHooks = hooks; }

// By name, the stored pattern text itself is compared: "H*RO" finds the entry written that way,
// and HERO does not find it.
int32_t GetAttachEntryCount(int32_t record, const char* string, bool byName) {
  const AttachRecord* r = Record(record);
  if (!r) return 0;
  if (!byName) return int32_t(r->entries.size());
  if (!string) return 0;
  return int32_t(std::count_if(r->entries.begin(), r->entries.end(),
                               [&](const AttachEntry& e) { return std::strcmp(e.namePattern, string) == 0; }));
}

const AttachEntry* GetAttachEntry(int32_t record, const char* string, int32_t n, bool byName) {
  const AttachRecord* r = Record(record);
  if (!r || n < 0) return nullptr;
  if (!byName) return size_t(n) < r->entries.size() ? &r->entries[size_t(n)] : nullptr;
  if (!string) return nullptr;
  // The name is tested first, so n counts down on equal patterns alone and reaches zero at the
  // wanted one.
  for (const AttachEntry& e : r->entries)
    if (std::strcmp(e.namePattern, string) == 0 && n-- == 0) return &e;
  return nullptr;
}

// Counts entries of this one record; a matching nested entry counts as one, however many leaves
// lie below it.
int32_t CountMatchingAttachEntries(int32_t record, const char* name) {
  const AttachRecord* r = Record(record);
  if (!r) return 0;
  return int32_t(
      std::count_if(r->entries.begin(), r->entries.end(), [&](const AttachEntry& e) { return Matches(e, name); }));
}

const AttachEntry* GetMatchingAttachEntry(int32_t record, const char* name, int32_t n) {
  const AttachRecord* r = Record(record);
  if (!r || n < 0) return nullptr;
  for (const AttachEntry& e : r->entries)
    if (Matches(e, name) && n-- == 0) return &e;
  return nullptr;
}

// ---- leaves -----------------------------------------------------------

int32_t CCharaAttachment::CountLeaves(int32_t record, const char* name, int depth) {
  // The record first asked for has depth 0, so nine records in a row are still read and a tenth is
  // refused.
  if (depth > kMaxAttachDepth) return -1;
  const AttachRecord* r = Record(record);
  if (!r) return 0;
  int32_t sum = 0;
  for (const AttachEntry& e : r->entries) {
    // Entries that do not match are charged too, and all levels share the counter. This ends a
    // walk that stays shallow but branches widely.
    if (++visits_ > kVisitBudget) return -1;
    if (!Matches(e, name)) continue;
    int32_t c = e.IsLeaf() ? 1 : CountLeaves(e.child, name, depth + 1);
    // A refusal below discards what was already counted, so a good leaf beside a looping entry is
    // not counted either. CountAttachLeaves turns the refusal into 0.
    if (c < 0) return -1;
    sum += c;
  }
  return sum;
}

int32_t CCharaAttachment::CountAttachLeaves(int32_t record, const char* name) {
  // The counter is a member and keeps its value between calls, so each search has to start it
  // again.
  visits_ = 0;
  return std::max(CountLeaves(record, name ? name : "", 0), 0);
}

bool CCharaAttachment::HasAttachLeaves(int32_t record, const char* name) {
  return record != -1 && CountAttachLeaves(record, name) > 0;
}

// 1 found (in leaf_), 0 not in this record, -1 refused (too deep or wide).
int CCharaAttachment::FindNested(int32_t record, const char* level, const char* parentGadget, const char* parentFile,
                                 int32_t n, int32_t k, int depth) {
  // Refusal must differ from 0, because on 0 the caller moves on to its next entry.
  if (depth > kMaxAttachDepth) return -1;
  const AttachRecord* r = Record(record);
  if (!r) return 0;
  for (const AttachEntry& e : r->entries) {
    if (++visits_ > kVisitBudget) return -1;
    if (!Matches(e, level)) continue;
    if (!e.IsLeaf()) {
      char nextLevel[kAttachNameSize], nextGadget[kAttachNameSize], nextFile[kAttachNameSize];
      LevelName(nextLevel, e, level);
      FormatAttachPattern(nextGadget, e.gadgetName, parentGadget);
      FormatAttachPattern(nextFile, e.effectFile, parentFile);
      int found = FindNested(e.child, nextLevel, nextGadget, nextFile, n, k, depth + 1);
      if (found != 0) return found;
      // k went down by value, so the leaves passed inside the child are unknown here. They are
      // counted again and added, which keeps the numbering the same as in one flat depth-first
      // list.
      int32_t c = CountLeaves(e.child, nextLevel, depth + 1);
      if (c < 0) return -1;
      k += c;
    } else if (k == n) {
      leaf_ = AttachLeaf();
      // The record that holds the leaf is stored, not the one asked for. It later decides the
      // group of the attached part: a leaf found in record 1 by way of record 0 gets group 766.
      leaf_.recordId = record;
      leaf_.boneId = e.child;
      FormatAttachPattern(leaf_.name, e.namePattern, level);
      FormatAttachPattern(leaf_.gadgetName, e.gadgetName, parentGadget);
      FormatAttachPattern(leaf_.effectFile, e.effectFile, parentFile);
      return 1;
    } else {
      ++k;
    }
  }
  return 0;
}

const AttachLeaf* CCharaAttachment::FindAttachLeaf(int32_t record, const char* name, int32_t n) {
  // Counting first gives null for a number out of range and for a refused record. The count uses
  // up visits, hence the reset below.
  if (!name || n < 0 || n >= CountAttachLeaves(record, name)) return nullptr;
  visits_ = 0;
  const AttachRecord* r = Record(record);
  if (!r) return nullptr;
  int32_t k = 0;
  for (const AttachEntry& e : r->entries) {
    if (++visits_ > kVisitBudget) return nullptr;
    if (!Matches(e, name)) continue;
    if (!e.IsLeaf()) {
      char level[kAttachNameSize];
      LevelName(level, e, name);
      // The top entry's strings go down unexpanded as arguments: gadget "GLOVE" put into the
      // child's "%s_L" gives GLOVE_L, and file "fx_%s" put into "%s_l" gives "fx_%s_l", since an
      // argument is not expanded again.
      int found = FindNested(e.child, level, e.gadgetName, e.effectFile, n, k, 1);
      if (found > 0) return &leaf_;
      if (found < 0) return nullptr;
      int32_t c = CountLeaves(e.child, name, 1);
      if (c < 0) return nullptr;
      k += c;
    } else if (k == n) {
      leaf_ = AttachLeaf();
      leaf_.recordId = record;
      leaf_.boneId = e.child;
      // A leaf directly in the record takes the name asked for and its own strings as written,
      // because there is no parent to expand them with.
      Copy(leaf_.name, name);
      Copy(leaf_.gadgetName, e.gadgetName);
      Copy(leaf_.effectFile, e.effectFile);
      return &leaf_;
    } else {
      ++k;
    }
  }
  return nullptr;
}

// ---- sets -------------------------------------------------------------

void CCharaAttachment::Init() {
  // Drops the sets without giving their files back to the bank, so call Term first if any set is
  // still held.
  sets_.clear();
  leaf_ = AttachLeaf();
}

void CCharaAttachment::Term() { ReleaseAllAttachments(); }

std::unique_ptr<CCharaAttachment::GADGET_DATA> CCharaAttachment::CreateGadgetData(int32_t record, const char* name,
                                                                                  bool mode, int32_t n) {
  const AttachLeaf* leaf = FindAttachLeaf(record, name, n);
  if (!leaf) return nullptr;
  auto g = std::make_unique<GADGET_DATA>();
  // The leaf lies in the shared buffer that the next search overwrites, so its values are copied
  // into the gadget.
  g->recordId = leaf->recordId;
  g->boneId = leaf->boneId;
  Copy(g->gadgetName, leaf->gadgetName);
  Copy(g->effectFile, leaf->effectFile);
  char path[96];
  std::snprintf(path, sizeof path, "effect/%s.dat", g->effectFile);
  g->bankId = gHooks.bankLoad ? gHooks.bankLoad(path, mode) : 0;
  const auto& effects = GetCharaEffectHooks();
  // On success the gadget keeps the bank reference, and ReleaseGadgets gives it back later.
  if (g->bankId && effects.findGadgetEntry && effects.findGadgetEntry(&g->gadget, g->gadgetName)) return g;
  if (!g->bankId)
    Print("ガジェットデータ読み込み失敗(%s)\n", g->effectFile);
  else
    Print("エフェクト定義データ取得失敗(%s)\n", g->gadgetName);
  // The file was loaded but has no such gadget. No set will own the reference, so it is returned
  // here.
  if (g->bankId && gHooks.bankRelease) gHooks.bankRelease(g->bankId);
  return nullptr;
}

std::unique_ptr<CCharaAttachment::ATTACH_DATA> CCharaAttachment::CreateAttachData(int32_t record, const char* name,
                                                                                  bool mode) {
  auto set = std::make_unique<ATTACH_DATA>();
  set->recordId = record;
  std::snprintf(set->name, sizeof set->name, "%s", name ? name : "");
  // Leaves that fail to load are left out, so gadget numbers can differ from leaf numbers: if
  // leaves 0 and 1 fail, leaf 2 becomes gadget 0.
  const int32_t leaves = CountAttachLeaves(record, name);
  for (int32_t n = 0; n < leaves; ++n)
    if (auto g = CreateGadgetData(record, name, mode, n)) set->gadgets.push_back(std::move(g));
  return set;
}

CCharaAttachment::ATTACH_DATA* CCharaAttachment::FindAttachData(int32_t record, const char* name) {
  // A star on either side matches, so the first fitting set in load order is returned. The pointer
  // stays valid while other sets are added, since each set has its own allocation, and ends when
  // this set is released.
  for (auto& set : sets_)
    if (set->recordId == record && AttachNameMatch(set->name, name)) return set.get();
  return nullptr;
}

bool CCharaAttachment::IsAttachmentLoaded(int32_t record, const char* name) {
  // With no leaves there is nothing to wait for, which counts as loaded. A set whose gadgets all
  // failed also counts as loaded, because its list is empty.
  if (!HasAttachLeaves(record, name)) return true;
  const ATTACH_DATA* set = FindAttachData(record, name);
  if (!set) return false;
  return std::all_of(set->gadgets.begin(), set->gadgets.end(), [](const auto& g) { return BankLoaded(g->bankId); });
}

bool CCharaAttachment::AreAttachmentsLoaded() {
  for (const auto& set : sets_) {
    // Sets are resolved again in the current table; one whose record no longer gives leaves does
    // not hold up the answer.
    if (!HasAttachLeaves(set->recordId, set->name)) continue;
    for (const auto& g : set->gadgets)
      if (!BankLoaded(g->bankId)) return false;
  }
  return true;
}

bool CCharaAttachment::LoadAttachment(int32_t record, const char* name, bool mode) {
  if (!HasAttachLeaves(record, name)) return true;
  if (FindAttachData(record, name)) {
    // A call with mode false keeps an existing set even while its files are pending. With mode
    // true a pending set is released and built again, so that one set remains.
    if (!mode || IsAttachmentLoaded(record, name)) return true;
    ReleaseAttachment(record, name);
  }
  sets_.push_back(CreateAttachData(record, name, mode));
  return true;
}

void CCharaAttachment::ReleaseGadgets(ATTACH_DATA* set) {
  // Every gadget made its own load call, so every gadget releases once, even when two share a
  // file. The list is then cleared so that a second call releases nothing.
  for (const auto& g : set->gadgets)
    if (g->bankId && gHooks.bankRelease) gHooks.bankRelease(g->bankId);
  set->gadgets.clear();
}

bool CCharaAttachment::ReleaseAttachment(int32_t record, const char* name) {
  ATTACH_DATA* set = FindAttachData(record, name);
  if (!set) return false;
  // Destroying a set does not release its files, so this has to come before the erase, after which
  // the set pointer is dead.
  ReleaseGadgets(set);
  sets_.erase(std::find_if(sets_.begin(), sets_.end(), [&](const auto& s) { return s.get() == set; }));
  return true;
}

void CCharaAttachment::ReleaseAllAttachments() {
  for (auto& set : sets_) ReleaseGadgets(set.get());
  sets_.clear();
}

// ---- characters -------------------------------------------------------

bool CCharaAttachment::AttachGadget(const CharaHandle* character, const GADGET_DATA* g) {
  // The part is built from the file's bytes, so a file still loading refuses the attach.
  if (!IsCharaValid(character) || !g->bankId || !BankLoaded(g->bankId)) return false;
  uint64_t effect = 0;
  base::ByteView data = gHooks.bankGetData ? gHooks.bankGetData(g->bankId) : base::ByteView();
  SetCharaKK(character, &effect, g->boneId, &g->gadget, true, false, data);
  const auto& effects = GetCharaEffectHooks();
  if (effect && effects.setScriptFlag) effects.setScriptFlag(effect, 1);
  // Success is judged by the effect being alive afterwards. A part that did not start gets no
  // group, so the group searches do not find it.
  if (!CharaEffectIsActive(effect)) return false;
  if (effects.setGroup) effects.setGroup(effect, g->recordId + kAttachGroupBase);
  return true;
}

// Stops at the first gadget that fails and leaves the earlier ones attached. Having no set is not
// an error, and a second call attaches everything again.
bool CCharaAttachment::Attach(int32_t record, const char* name, const CharaHandle* character) {
  if (!IsCharaValid(character)) return false;
  const ATTACH_DATA* set = FindAttachData(record, name);
  if (!set) return true;
  for (const auto& g : set->gadgets)
    if (!AttachGadget(character, g.get())) return false;
  return true;
}

namespace {

// The character's live extra parts in an attachment group.
std::vector<uint64_t> PartsInGroup(const CharaHandle* character, int32_t group) {
  // Returns a copied list, so callers can delete or re-bind parts without disturbing the iterator.
  std::vector<uint64_t> parts;
  const auto& effects = GetCharaEffectHooks();
  CharaPartIterator it;
  for (CharaPartIterator::Init(&it, character); !CharaPartIterator::IsEnd(&it); CharaPartIterator::Next(&it)) {
    uint64_t effect = 0;
    CharaPartIterator::Get(&it, &effect);
    if (CharaEffectIsActive(effect) && effects.getGroup && effects.getGroup(effect) == group) parts.push_back(effect);
  }
  return parts;
}

// Parts without a name are equal to nothing, so they are not taken for duplicates.
bool SameName(uint64_t a, uint64_t b) {
  const auto& effects = GetCharaEffectHooks();
  const char* na = effects.getName ? effects.getName(a) : nullptr;
  const char* nb = effects.getName ? effects.getName(b) : nullptr;
  return na && nb && std::strcmp(na, nb) == 0;
}

}  // namespace

// Selection goes by group, and the group depends on the record alone, so parts attached under
// another model name from the same record are included.
bool CCharaAttachment::RemoveAttachParts(const CharaHandle* character, int32_t record, const char* name,
                                         bool duplicatesOnly, std::vector<uint64_t>* kept) {
  if (!IsCharaValid(character)) return false;
  std::vector<uint64_t> local;
  if (!kept) kept = &local;
  std::vector<uint64_t> marked;
  const int32_t leaves = CountAttachLeaves(record, name);
  for (int32_t n = 0; n < leaves; ++n) {
    const AttachLeaf* leaf = FindAttachLeaf(record, name, n);
    if (!leaf) continue;
    for (uint64_t part : PartsInGroup(character, leaf->recordId + kAttachGroupBase)) {
      // Two leaves of one record share a group, so the second leaf lists the same parts again.
      // This check prevents a double delete.
      if (Contains(marked, part)) continue;
      if (!duplicatesOnly) {
        marked.push_back(part);
        continue;
      }
      bool duplicate = false;
      // A part met again through a later leaf must not count as its own duplicate, hence the
      // handle test. With four parts of one name the first is kept and the other three are marked.
      for (uint64_t other : *kept)
        if (other != part && SameName(other, part)) duplicate = true;
      if (duplicate)
        marked.push_back(part);
      else if (!Contains(*kept, part))
        kept->push_back(part);
    }
  }
  const auto& effects = GetCharaEffectHooks();
  for (uint64_t part : marked) {
    // The part is taken off the character before its effect is released.
    DeleteCharaKK(character, part);
    if (effects.release) effects.release(part, false);
  }
  return true;
}

bool CCharaAttachment::RebindAttachParts(const CharaHandle* character, int32_t record, const char* name) {
  Skeleton* skeleton = IsCharaValid(character) ? GetCharaSkeleton(character) : nullptr;
  if (!skeleton) return false;
  // Leaf bone ids start at 4096, so -1 can stand for no usable bone found yet.
  int32_t bone = -1;
  std::vector<uint64_t> parts;
  const int32_t leaves = CountAttachLeaves(record, name);
  for (int32_t n = 0; n < leaves; ++n) {
    const AttachLeaf* leaf = FindAttachLeaf(record, name, n);
    if (!leaf) continue;
    if (bone == -1) {
      int index = skeleton->FindBone(uint32_t(leaf->boneId), -1);
      // A bone the skeleton does not have counts as free, because it cannot be hidden. The first
      // such leaf in order wins.
      if (index < 0 || !skeleton->IsBoneHidden(index)) bone = leaf->boneId;
    }
    for (uint64_t part : PartsInGroup(character, leaf->recordId + kAttachGroupBase))
      if (!Contains(parts, part)) parts.push_back(part);
  }
  // All collected parts move to this one bone, whatever bone they had. If every leaf's bone is
  // hidden they stay where they are, and the call still returns true.
  if (bone != -1)
    for (uint64_t part : parts) SetCharaKKPartId(character, bone, part);
  return true;
}

bool CCharaAttachment::Detach(int32_t record, const char* name, const CharaHandle* character) {
  return RemoveAttachParts(character, record, name, false, nullptr);
}
bool CCharaAttachment::DetachDuplicates(int32_t record, const char* name, const CharaHandle* character) {
  return RemoveAttachParts(character, record, name, true, nullptr);
}
bool CCharaAttachment::Rebind(int32_t record, const char* name, const CharaHandle* character) {
  return RebindAttachParts(character, record, name);
}
// Finds a set only if one was loaded under a name that matches the character's model name.
bool CCharaAttachment::AttachWithModelName(int32_t record, const CharaHandle* character) {
  return Attach(record, GetCharaModelName(character), character);
}

// ---- the process-wide system ------------------------------------------

CCharaAttachment* GetCharaAttachment() { return &gAttachment; }
void InitAttachmentSystem() { gAttachment.Init(); }
void TermAttachmentSystem() { gAttachment.Term(); }

void RemoveAttachmentGadgets(int32_t record, const CharaHandle* character) {
  if (IsCharaValid(character)) gAttachment.Detach(record, GetCharaModelName(character), character);
}
void RemoveDuplicateAttachments(int32_t record, const CharaHandle* character) {
  if (IsCharaValid(character)) gAttachment.DetachDuplicates(record, GetCharaModelName(character), character);
}
bool MoveAttachmentsToFreeBone(int32_t record, const CharaHandle* character) {
  return IsCharaValid(character) && gAttachment.RebindAttachParts(character, record, GetCharaModelName(character));
}

namespace {
// The number counts loaded gadgets, not leaves of the table.
const CCharaAttachment::GADGET_DATA* Gadget(int32_t record, const char* name, int32_t n) {
  const CCharaAttachment::ATTACH_DATA* set = gAttachment.FindAttachData(record, name);
  if (!set || n < 0 || size_t(n) >= set->gadgets.size()) return nullptr;
  return set->gadgets[size_t(n)].get();
}
}  // namespace

int32_t CountAttachments(int32_t record, const char* name) {
  const CCharaAttachment::ATTACH_DATA* set = gAttachment.FindAttachData(record, name);
  return set ? int32_t(set->gadgets.size()) : 0;
}
// The text belongs to the set and ends with its release.
const char* GetAttachmentName(int32_t record, const char* name, int32_t n) {
  const auto* g = Gadget(record, name, n);
  return g ? g->gadgetName : nullptr;
}
const char* GetAttachmentFile(int32_t record, const char* name, int32_t n) {
  const auto* g = Gadget(record, name, n);
  return g ? g->effectFile : nullptr;
}
base::ByteView GetAttachmentData(int32_t record, const char* name, int32_t n) {
  const auto* g = Gadget(record, name, n);
  return g && gHooks.bankGetData ? gHooks.bankGetData(g->bankId) : base::ByteView();
}
