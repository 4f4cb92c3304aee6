// Writer of the field data files: an 8-byte magic, a header of 32-bit
// words (section offsets and counts), tables of fixed-size rows and a
// string area at the end, all little-endian. The string area starts with a
// NUL, so that a string offset of 0 reads as none; equal strings share one
// copy. Rows are built field by field; the format helpers below lay out
// each member of the family.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

class FieldRowBuilder {
 public:
  explicit FieldRowBuilder(size_t size) : bytes_(size, 0) {}
  FieldRowBuilder& U8(size_t at, uint8_t v);
  FieldRowBuilder& I16(size_t at, int16_t v) { return U16(at, uint16_t(v)); }
  FieldRowBuilder& U16(size_t at, uint16_t v);
  FieldRowBuilder& I32(size_t at, int32_t v) { return U32(at, uint32_t(v)); }
  FieldRowBuilder& U32(size_t at, uint32_t v);
  FieldRowBuilder& U64(size_t at, uint64_t v);
  FieldRowBuilder& F32(size_t at, float v);
  // A string of the file's string area; its offset goes to `at` as a u64
  // (or a u32 with `wide` false). An empty text leaves the field 0.
  FieldRowBuilder& Str(size_t at, const std::string& text, bool wide = true);
  const Bytes& bytes() const { return bytes_; }
  const std::vector<std::pair<size_t, std::pair<std::string, bool>>>& strings() const { return strings_; }

 private:
  Bytes bytes_;
  std::vector<std::pair<size_t, std::pair<std::string, bool>>> strings_;
};

class FieldFileWriter {
 public:
  // `magic`: seven letters; `headerSize`: bytes of the header (magic included).
  FieldFileWriter(const std::string& magic, size_t headerSize);
  void Word(size_t at, uint32_t value);
  // Appends a table of rows (their strings entered); returns its offset.
  uint32_t Table(const std::vector<FieldRowBuilder>& rows);
  // Appends raw bytes (a position table); returns their offset.
  uint32_t Raw(const Bytes& bytes);
  uint64_t String(const std::string& text);
  // The file, with the string area's offset written at header word
  // `stringAreaAt`.
  Bytes Finish(size_t stringAreaAt);

 private:
  Bytes out_;
  Bytes strings_;
  std::vector<std::pair<std::string, uint64_t>> known_;
  std::vector<std::pair<size_t, std::pair<std::string, bool>>> pending_;  // file position, text, wide
};

// ---- the members ----------------------------------------------------------------

// "KZRAIFL" and "KZRNPCL": name, value (map, pack) rows.
Bytes WriteAiList(const std::vector<std::pair<std::string, std::string>>& rows);
Bytes WriteNpcList(const std::vector<std::pair<std::string, std::string>>& rows);

// The 68-byte parameter set (name and a few channels) and the 20-byte
// reaction set.
struct NpcParamSetDesc {
  std::string name;
  int16_t walk = 0, run = 0, sightRange = 0;
  // An enemy's option bits, collision height scale (hundredths) and fixed
  // collision height.
  uint32_t optionBits = 0;
  uint8_t heightScale = 0;
  int16_t fixedHeight = 0;
};
FieldRowBuilder NpcParamSetRow(const NpcParamSetDesc& d);
struct NpcReactionSetDesc {
  std::string name;
  uint8_t chances[3] = {};
  uint32_t bits = 0;
};
FieldRowBuilder NpcReactionSetRow(const NpcReactionSetDesc& d);

// "KZRNPSF".
Bytes WriteNpcCommon(const std::vector<NpcParamSetDesc>& params, const std::vector<NpcReactionSetDesc>& reactions);

// "KZRNPCF": entries with their variants, then parameter sets.
struct NpcVariantDesc {
  uint32_t from = 0, to = 0xFFFFFFFF;
  std::string model;
  int32_t x = 0, y = 0, z = 0;
  uint32_t bits = 0x0C;  // day and night
  int16_t facing = 0;
  std::string motionMode = "STAY";
  std::string paramSet;
  std::string turnBase;
  // The motions played for "STAY", "WALK", "RUN", "TALK" and "BACK".
  std::string stayMotion, walkMotion, runMotion, talkMotion, backMotion;
  // Draw distance, talk radius and talk value B, talk-mode value, the
  // motion set and the move-area radius.
  uint16_t drawDistance = 0, talkRadius = 0, talkValueB = 0;
  int32_t talkMode = 0;
  std::string motionSet{};
  float moveRadius = 0.0f;
};
struct NpcEntryDesc {
  int32_t id = 0;
  std::string name;
  std::vector<NpcVariantDesc> variants;
  // Overrides of the variant range (tests of overlapping and bad ranges):
  // -1 keeps the written one.
  int64_t first = -1, count = -1;
};
Bytes WriteNpcData(const std::vector<NpcEntryDesc>& entries, const std::vector<NpcParamSetDesc>& params,
                   int64_t totalVariants = -1);

// "KZRNPCT": lists of messages by person id.
struct NpcMessageDesc {
  uint32_t from = 0, to = 0xFFFFFFFF;
  uint32_t textId = 0;
  uint32_t bits = 0x0C;
  std::string first, second;
  // The conditions: party leader (0 any, 1-9 one, 10 and 11 the two
  // leader groups), the leader's title and a game-progress flag bit (-1
  // none).
  uint8_t leader = 0;
  int16_t title = -1, flag = -1;
};
struct NpcMessageListDesc {
  int32_t id = 0;
  std::vector<NpcMessageDesc> messages;
};
Bytes WriteNpcMessages(const std::vector<NpcMessageListDesc>& lists, int64_t totalMessages = -1);

// "KZREPCF": entries (with their field area) and variants, parameter and
// reaction sets (an empty list writes offset 0: none).
struct EnemyVariantDesc {
  std::string model;
  int32_t x = 0, y = 0, z = 0;
  uint32_t bits = 0;
  int16_t weather = 1;
  std::string paramSet, reactionSet;
  // Facing in degrees, scale in hundredths, draw distance, encounter stage
  // and group, appearance value, story range and entry value at +24.
  int16_t facing = 0, scale = 100;
  uint16_t drawDistance = 0;
  int32_t stage = 0, group = 0, appearance = 0;
  uint32_t from = 0, to = 0xFFFFFFFF;
  // The encounter's respawn: seconds of rest (+40, with bits 0x10 and 0x1)
  // and the player's distance (+42, with bits 0x10 and 0x2).
  int16_t respawnTime = 0;
  uint16_t respawnDistance = 0;
};
struct EnemyEntryDesc {
  int32_t id = 0;
  std::string name;
  int32_t area = 0;
  std::vector<EnemyVariantDesc> variants;
  int32_t value = 0;  // +24: the removed-special value
};
Bytes WriteEnemyData(const std::vector<EnemyEntryDesc>& entries, const std::vector<NpcParamSetDesc>& params,
                     const std::vector<NpcReactionSetDesc>& reactions, int64_t totalVariants = -1);

// "KZREPMG": three tables of names (table 0 with its compare length and
// height offset).
struct EnemyManageRowDesc {
  std::string name;
  uint8_t length = 0;
  int32_t value = 0;
};
Bytes WriteEnemyManage(const std::vector<EnemyManageRowDesc> (&tables)[3]);

// "KZRMOBJ": rows with a position and four slots (kind, number or string).
struct MapObjectSlotDesc {
  uint8_t kind = 0;
  uint32_t number = 0;
  std::string text;
};
struct MapObjectDesc {
  std::string name;
  int32_t id = 0;
  float position[3] = {};
  MapObjectSlotDesc slots[4];
  uint32_t flags = 0;
};
Bytes WriteMapObjects(const std::vector<MapObjectDesc>& rows);

// "KZRGRAF": a navigation graph of the given version (its nodes, edges,
// records and index entries filled with their numbers), a name and the
// header values.
struct GraphDesc {
  uint32_t version = 11000;
  uint32_t nodes = 0, edges = 0, records = 0;
  std::vector<uint32_t> indexes;
  std::string name;
  float floats[2] = {};
  uint32_t values[4] = {};
  uint32_t flags = 0;
};
Bytes WriteGraph(const GraphDesc& d);

// "npc/npc.dat" and the per-map NPC packs: an FPS4 pack whose entries are
// the files packed with zlib ("KWZC"); an empty entry is marked absent.
Bytes WriteNpcPack(const std::vector<Bytes>& files);

}  // namespace tools
