// The people's data files: the map's NPC pack (an FPS4 pack of the per-map
// files), the NPC list ("KZRNPCL": each map's pack name), the NPC common
// settings ("KZRNPSF": named parameter and reaction sets), the NPC data of a
// map ("KZRNPCF": people with their variants and the map's parameter sets)
// and its messages ("KZRNPCT": message lists by person id).
#pragma once
#include <cstddef>
#include <cstdint>

#include "field/object/field_data_file.h"
#include "field/object/field_row.h"

// The 68-byte behaviour parameter set that three files keep by name.
constexpr size_t kNpcParamSetSize = 68;
// The 20-byte reaction set.
constexpr size_t kNpcReactionSetSize = 20;

// The three switches of a reaction set's bits (+16). For each, the clearing
// bit is tested first; with neither bit the switch keeps its value.
struct NpcReactionSwitches {
  bool sightIgnoresHeight = false;      // NPC flag 1033: bit 0 clears, bit 3 sets
  bool hearingIgnoresHeight = false;    // NPC flag 1034: bit 2 clears, bit 3 sets
  bool territoryIgnoresHeight = false;  // NPC flag 1036: bit 4 clears, bit 5 sets
};
void ApplyNpcReactionBits(uint32_t bits, NpcReactionSwitches* switches);

class NpcPackFile : public AIPackFile {};

class NpcListFile : public AIFileBase {
 public:
  static constexpr char kMagic[8] = "KZRNPCL";
  static constexpr size_t kRowSize = 24;
  ~NpcListFile() override { Release(); }
  void Clear() override;
  bool CheckMagic(const void* data, size_t size) const override;
  const char* GetPackName(const char* mapName) const;
  bool HasMap(const char* mapName) const { return GetPackName(mapName) != nullptr; }
  const char* GetMapName(uint32_t i) const;
  uint32_t GetRowCount() const;

 protected:
  bool Bind() override;

 private:
  FieldRowTable rows_;
};

class NpcCommonFile : public AIFileBase {
 public:
  static constexpr char kMagic[8] = "KZRNPSF";
  ~NpcCommonFile() override { Release(); }
  void Clear() override;
  bool CheckMagic(const void* data, size_t size) const override;
  FieldRow FindParamSetByName(const char* name) const;
  FieldRow FindReactionSetByName(const char* name) const;
  // Table 0: parameter sets, 1: reaction sets, any other: 0.
  uint32_t GetCount(int32_t table) const;
  FieldRow GetParamSet(uint32_t i) const;
  FieldRow GetReactionSet(uint32_t i) const;
  const char* GetString(uint64_t offset) const { return StringAt(offset); }

 protected:
  bool Bind() override;

 private:
  FieldRowTable params_, reactions_;
};

// Variant bits (+28) of a person.
constexpr uint32_t kNpcVariantByDay = 1u << 2;
constexpr uint32_t kNpcVariantAtNight = 1u << 3;
// Whether a variant's bits let it be used by day (night false) or at night.
bool NpcVariantUsedAt(FieldRow variant, bool night);

class NpcDataFile : public AIFileBase {
 public:
  static constexpr char kMagic[8] = "KZRNPCF";
  static constexpr size_t kEntrySize = 36;
  static constexpr size_t kVariantSize = 176;
  ~NpcDataFile() override { Release(); }
  void Clear() override;
  bool CheckMagic(const void* data, size_t size) const override;
  uint32_t GetCount() const;
  FieldRow GetEntry(int32_t i) const;
  FieldRow FindById(int32_t id) const;
  FieldRow FindByName(const char* name) const;
  // Entry i's variant count; -1 gives the header's total.
  int64_t GetVariantCount(int32_t i) const;
  FieldRow GetSubEntryByIndex(int32_t i, int32_t j) const;
  FieldRow GetSubEntry(int32_t id, int32_t j) const;
  FieldRow GetSubEntryByName(const char* name, int32_t j) const;
  FieldRow GetParamSet(int32_t i) const;
  FieldRow FindParamSetByName(const char* name) const;
  FieldRow GetVariantParamSet(int32_t i, int32_t j) const;
  const char* GetString(uint64_t offset) const { return StringAt(offset); }
  // The turn motions of a variant (+120 with "_TURN_R" or "_TURN_L"); false
  // (out untouched) when the variant names none or the room is too small.
  bool GetTurnMotionName(FieldRow variant, bool right, char* out, size_t room) const;

 protected:
  bool Bind() override;

 private:
  FieldRow Variant(FieldRow entry, int32_t j) const;
  FieldRowTable entries_, params_;
  const uint8_t* variants_ = nullptr;
};

class NpcMessageFile : public AIFileBase {
 public:
  static constexpr char kMagic[8] = "KZRNPCT";
  static constexpr size_t kListSize = 16;
  static constexpr size_t kMessageSize = 72;
  ~NpcMessageFile() override { Release(); }
  void Clear() override;
  bool CheckMagic(const void* data, size_t size) const override;
  uint32_t GetCount() const;
  FieldRow GetList(int32_t i) const;
  FieldRow FindById(int32_t id) const;
  // List i's message count; -1 gives the header's total.
  int64_t GetMessageCount(int32_t i) const;
  FieldRow GetListMessage(int32_t i, int32_t j) const;
  FieldRow GetMessage(int32_t id, int32_t j) const;
  const char* GetString(uint64_t offset) const { return StringAt(offset); }

 protected:
  bool Bind() override;

 private:
  FieldRow Message(FieldRow list, int32_t j) const;
  FieldRowTable lists_;
  const uint8_t* messages_ = nullptr;
};
