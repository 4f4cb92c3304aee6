// Character attachments: an attachment record of the battle data's ATCH
// table, resolved for a model name, gives the gadgets (effect file, gadget
// name, bone) a character wears. The process-wide attachment system keeps
// the resolved sets with their effect files loaded in the battle data
// bank, and attaches, removes and re-binds their gadgets as extra parts of
// characters. Every gadget it attaches carries the group record id + 765.
//
// The table and the data bank belong to the battle framework, which
// installs the hooks below; without them there is no record and no file.
// Nesting is bounded: a record that names itself, or nests deeper than
// kMaxAttachDepth levels, resolves to no leaves.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/bytes.h"
#include "gfx/model/chara_attach_table.h"
#include "gfx/model/chara_extra_parts.h"

constexpr int kMaxAttachDepth = 8;
constexpr int32_t kAttachGroupBase = 765;

struct CharaAttachHooks {
  // The record of the current ATCH table (null when absent).
  const AttachRecord* (*getRecord)(int32_t id) = nullptr;
  // The battle data bank: load (id, 0 on failure), release, loaded flag,
  // the file's bytes.
  uint32_t (*bankLoad)(const char* path, bool synchronous) = nullptr;
  void (*bankRelease)(uint32_t id) = nullptr;
  bool (*bankIsLoaded)(uint32_t id) = nullptr;
  base::ByteView (*bankGetData)(uint32_t id) = nullptr;
  // Battle debug output (prints nothing in this build).
  void (*debugPrint)(const char* text) = nullptr;
};
void SetCharaAttachHooks(const CharaAttachHooks& hooks);

struct AttachLeaf {
  int32_t recordId = 0;
  int32_t boneId = 0;
  char name[kAttachNameSize] = {};
  char gadgetName[kAttachNameSize] = {};
  char effectFile[kAttachNameSize] = {};
};

// Table access.
int32_t GetAttachEntryCount(int32_t record, const char* string, bool byName);
const AttachEntry* GetAttachEntry(int32_t record, const char* string, int32_t n, bool byName);
int32_t CountMatchingAttachEntries(int32_t record, const char* name);
const AttachEntry* GetMatchingAttachEntry(int32_t record, const char* name, int32_t n);

class CCharaAttachment {
 public:
  struct GADGET_DATA {
    int32_t recordId = 0;
    int32_t boneId = 0;
    char gadgetName[kAttachNameSize] = {};
    char effectFile[kAttachNameSize] = {};
    uint32_t bankId = 0;
    GadgetEntry gadget;
  };
  struct ATTACH_DATA {
    int32_t recordId = 0;
    char name[36] = {};
    std::vector<std::unique_ptr<GADGET_DATA>> gadgets;
  };

  void Init();
  void Term();
  int32_t CountAttachLeaves(int32_t record, const char* name);
  bool HasAttachLeaves(int32_t record, const char* name);
  const AttachLeaf* FindAttachLeaf(int32_t record, const char* name, int32_t n);
  ATTACH_DATA* FindAttachData(int32_t record, const char* name);
  bool LoadAttachment(int32_t record, const char* name, bool mode);
  bool IsAttachmentLoaded(int32_t record, const char* name);
  bool AreAttachmentsLoaded();
  bool ReleaseAttachment(int32_t record, const char* name);
  void ReleaseGadgets(ATTACH_DATA* set);
  void ReleaseAllAttachments();
  bool Attach(int32_t record, const char* name, const CharaHandle* character);
  bool Detach(int32_t record, const char* name, const CharaHandle* character);
  bool DetachDuplicates(int32_t record, const char* name, const CharaHandle* character);
  bool Rebind(int32_t record, const char* name, const CharaHandle* character);
  bool AttachWithModelName(int32_t record, const CharaHandle* character);
  bool AttachGadget(const CharaHandle* character, const GADGET_DATA* gadget);
  bool RemoveAttachParts(const CharaHandle* character, int32_t record, const char* name, bool duplicatesOnly,
                         std::vector<uint64_t>* kept);
  bool RebindAttachParts(const CharaHandle* character, int32_t record, const char* name);
  std::unique_ptr<GADGET_DATA> CreateGadgetData(int32_t record, const char* name, bool mode, int32_t n);
  std::unique_ptr<ATTACH_DATA> CreateAttachData(int32_t record, const char* name, bool mode);
  int32_t SetCount() const { return int32_t(sets_.size()); }

 private:
  int32_t CountLeaves(int32_t record, const char* name, int depth);
  int FindNested(int32_t record, const char* level, const char* parentGadget, const char* parentFile, int32_t n,
                 int32_t k, int depth);

  std::vector<std::unique_ptr<ATTACH_DATA>> sets_;
  AttachLeaf leaf_;
  int32_t visits_ = 0;
};

CCharaAttachment* GetCharaAttachment();
void InitAttachmentSystem();
void TermAttachmentSystem();

void RemoveAttachmentGadgets(int32_t record, const CharaHandle* character);
void RemoveDuplicateAttachments(int32_t record, const CharaHandle* character);
bool MoveAttachmentsToFreeBone(int32_t record, const CharaHandle* character);
int32_t CountAttachments(int32_t record, const char* name);
const char* GetAttachmentName(int32_t record, const char* name, int32_t n);
const char* GetAttachmentFile(int32_t record, const char* name, int32_t n);
base::ByteView GetAttachmentData(int32_t record, const char* name, int32_t n);
