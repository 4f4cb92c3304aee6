// Writer of the field data files.
#include "tools/field_data_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/bytes.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"

namespace tools {

// The setters write into the row at a byte offset that must lie within the row size, and return
// the builder so that calls can be chained.
FieldRowBuilder& FieldRowBuilder::U8(size_t at, uint8_t v) {
  bytes_[at] = v;
  return *this;
}
FieldRowBuilder& FieldRowBuilder::U16(size_t at, uint16_t v) {
  base::StoreU16LE(&bytes_[at], v);
  return *this;
}
FieldRowBuilder& FieldRowBuilder::U32(size_t at, uint32_t v) {
  base::StoreU32LE(&bytes_[at], v);
  return *this;
}
FieldRowBuilder& FieldRowBuilder::U64(size_t at, uint64_t v) {
  base::StoreU64LE(&bytes_[at], v);
  return *this;
}
FieldRowBuilder& FieldRowBuilder::F32(size_t at, float v) {
  base::StoreF32LE(&bytes_[at], v);
  return *this;
}
// Writes nothing into the row yet. It notes offset, text and width, and FieldFileWriter::Table
// fills in the string offset once the row is in the file. An empty text is not noted, so its field
// stays as it is.
FieldRowBuilder& FieldRowBuilder::Str(size_t at, const std::string& text, bool wide) {
  if (!text.empty()) strings_.push_back({at, {text, wide}});
  return *this;
}

// The header starts zeroed, to be filled through Word as positions become known. The string area
// begins with a zero byte, which reserves offset 0 for no text.
FieldFileWriter::FieldFileWriter(const std::string& magic, size_t headerSize) : out_(headerSize, 0), strings_(1, 0) {
  // At most seven characters are copied, so byte 7 stays zero and ends the magic.
  std::memcpy(out_.data(), magic.c_str(), std::min<size_t>(magic.size(), 7));
}

void FieldFileWriter::Word(size_t at, uint32_t value) { base::StoreU32LE(&out_[at], value); }

// Returns the offset of the text within the string area, adding it on first use. Equal texts share
// one copy: "ab", "c", "ab" give 1, 4 and 1.
uint64_t FieldFileWriter::String(const std::string& text) {
  if (text.empty()) return 0;
  for (const auto& k : known_)
    if (k.first == text) return k.second;
  const uint64_t at = strings_.size();
  strings_.insert(strings_.end(), text.begin(), text.end());
  strings_.push_back(0);
  known_.push_back({text, at});
  return at;
}

// Appends the rows and returns the file position of the first. With no rows it returns the current
// end, which the next table may share.
uint32_t FieldFileWriter::Table(const std::vector<FieldRowBuilder>& rows) {
  const uint32_t at = uint32_t(out_.size());
  for (const FieldRowBuilder& r : rows) {
    // An index rather than a pointer, since the insert below can move the buffer.
    const size_t rowAt = out_.size();
    out_.insert(out_.end(), r.bytes().begin(), r.bytes().end());
    for (const auto& s : r.strings()) {
      const uint64_t offset = String(s.second.first);
      // A wide field takes eight bytes, a narrow one four. The choice has to match the space the
      // row layout leaves for it.
      if (s.second.second)
        base::StoreU64LE(&out_[rowAt + s.first], offset);
      else
        base::StoreU32LE(&out_[rowAt + s.first], uint32_t(offset));
    }
  }
  return at;
}

uint32_t FieldFileWriter::Raw(const Bytes& bytes) {
  const uint32_t at = uint32_t(out_.size());
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  return at;
}

// Stores the position of the string area in the header word given, then appends the strings. It
// works on a copy, so tables or texts added afterwards are not in the returned file.
Bytes FieldFileWriter::Finish(size_t stringAreaAt) {
  Bytes out = out_;
  base::StoreU32LE(&out[stringAreaAt], uint32_t(out.size()));
  out.insert(out.end(), strings_.begin(), strings_.end());
  return out;
}

namespace {
Bytes NameValueList(const char* magic, const std::vector<std::pair<std::string, std::string>>& rows) {
  FieldFileWriter w(magic, 24);
  std::vector<FieldRowBuilder> table;
  // The chained setters return a reference, so std::move is needed to move the temporary row
  // instead of copying it.
  for (const auto& r : rows) table.push_back(std::move(FieldRowBuilder(24).Str(0, r.first).Str(8, r.second)));
  // Table finishes growing the buffer before Word writes, because arguments are evaluated before
  // the call is entered.
  w.Word(12, w.Table(table));
  w.Word(16, uint32_t(rows.size()));
  return w.Finish(20);
}

// Shared by the common, NPC and enemy files, so a change to NpcParamSetRow alters all three.
std::vector<FieldRowBuilder> ParamRows(const std::vector<NpcParamSetDesc>& params) {
  std::vector<FieldRowBuilder> rows;
  for (const auto& p : params) rows.push_back(NpcParamSetRow(p));
  return rows;
}
std::vector<FieldRowBuilder> ReactionRows(const std::vector<NpcReactionSetDesc>& reactions) {
  std::vector<FieldRowBuilder> rows;
  for (const auto& r : reactions) rows.push_back(NpcReactionSetRow(r));
  return rows;
}
}  // namespace

Bytes WriteAiList(const std::vector<std::pair<std::string, std::string>>& rows) {
  return NameValueList("KZRAIFL", rows);
}
Bytes WriteNpcList(const std::vector<std::pair<std::string, std::string>>& rows) {
  return NameValueList("KZRNPCL", rows);
}

FieldRowBuilder NpcParamSetRow(const NpcParamSetDesc& d) {
  FieldRowBuilder r(68);
  r.Str(0, d.name).I16(8, d.walk).I16(10, d.run).I16(16, d.sightRange);
  r.U32(32, d.optionBits).U8(41, d.heightScale).I16(42, d.fixedHeight);
  return r;
}

FieldRowBuilder NpcReactionSetRow(const NpcReactionSetDesc& d) {
  FieldRowBuilder r(20);
  // The three chances are single bytes at 9, 10 and 11; byte 8 stays zero.
  r.Str(0, d.name).U8(9, d.chances[0]).U8(10, d.chances[1]).U8(11, d.chances[2]).U32(16, d.bits);
  return r;
}

Bytes WriteNpcCommon(const std::vector<NpcParamSetDesc>& params, const std::vector<NpcReactionSetDesc>& reactions) {
  FieldFileWriter w("KZRNPSF", 32);
  w.Word(12, w.Table(ParamRows(params)));
  w.Word(16, uint32_t(params.size()));
  // The pair for the second table is at 24 and 28, because word 20 holds the position of the
  // string area.
  w.Word(24, w.Table(ReactionRows(reactions)));
  w.Word(28, uint32_t(reactions.size()));
  return w.Finish(20);
}

// Gathers entries and variants in one pass, then writes them as two tables. An entry refers to its
// variants by index of the first and count, so the variants of all entries form one continuous
// list.
Bytes WriteNpcData(const std::vector<NpcEntryDesc>& entries, const std::vector<NpcParamSetDesc>& params,
                   int64_t totalVariants) {
  FieldFileWriter w("KZRNPCF", 40);
  std::vector<FieldRowBuilder> rows, variants;
  for (const auto& e : entries) {
    FieldRowBuilder r(36);
    r.I32(0, e.id).Str(4, e.name);
    // Read before this entry's variants are added, so the list size is the index of its first.
    // Entries with 2 and 3 variants get first 0 and 2. A non-negative first or count in the
    // description is stored instead of the computed one.
    r.U32(12, uint32_t(e.first >= 0 ? e.first : int64_t(variants.size())));
    r.U32(16, uint32_t(e.count >= 0 ? e.count : int64_t(e.variants.size())));
    rows.push_back(r);
    for (const auto& v : e.variants) {
      FieldRowBuilder b(176);
      b.U32(0, v.from).U32(4, v.to).Str(8, v.model).I32(16, v.x).I32(20, v.y).I32(24, v.z).U32(28, v.bits);
      b.I16(32, v.facing).Str(60, v.motionMode).Str(108, v.paramSet).Str(120, v.turnBase);
      b.Str(68, v.stayMotion).Str(76, v.walkMotion).Str(84, v.runMotion).Str(92, v.talkMotion).Str(128, v.backMotion);
      b.U16(34, v.drawDistance).U16(36, v.talkRadius).U16(38, v.talkValueB).I32(40, v.talkMode).Str(44, v.motionSet);
      b.F32(116, v.moveRadius);
      variants.push_back(b);
    }
  }
  w.Word(12, w.Table(rows));
  w.Word(16, uint32_t(entries.size()));
  w.Word(20, w.Table(variants));
  // A negative total means the real number of variants; any other value is stored as given.
  w.Word(24, uint32_t(totalVariants >= 0 ? totalVariants : int64_t(variants.size())));
  // Without parameter sets the position stays zero, while the count below is still written as 0.
  if (!params.empty()) w.Word(32, w.Table(ParamRows(params)));
  w.Word(36, uint32_t(params.size()));
  return w.Finish(28);
}

Bytes WriteNpcMessages(const std::vector<NpcMessageListDesc>& lists, int64_t totalMessages) {
  FieldFileWriter w("KZRNPCT", 32);
  std::vector<FieldRowBuilder> rows, messages;
  for (const auto& l : lists) {
    // As with NPC variants, the index of the first message is the number gathered so far, so the
    // row has to be built before the loop adds its own.
    rows.push_back(std::move(
        FieldRowBuilder(16).I32(0, l.id).U32(4, uint32_t(messages.size())).U32(8, uint32_t(l.messages.size()))));
    for (const auto& m : l.messages) {
      FieldRowBuilder b(72);
      b.U32(0, m.from).U32(4, m.to).U32(8, m.textId).U32(12, m.bits).I16(20, m.title).I16(22, m.flag);
      b.U8(19, m.leader);
      b.Str(32, m.first).Str(40, m.second);
      messages.push_back(b);
    }
  }
  w.Word(12, w.Table(rows));
  w.Word(16, uint32_t(lists.size()));
  w.Word(20, w.Table(messages));
  w.Word(24, uint32_t(totalMessages >= 0 ? totalMessages : int64_t(messages.size())));
  return w.Finish(28);
}

Bytes WriteEnemyData(const std::vector<EnemyEntryDesc>& entries, const std::vector<NpcParamSetDesc>& params,
                     const std::vector<NpcReactionSetDesc>& reactions, int64_t totalVariants) {
  FieldFileWriter w("KZREPCF", 48);
  std::vector<FieldRowBuilder> rows, variants;
  for (const auto& e : entries) {
    FieldRowBuilder r(36);
    // First index and count are computed here with no override; only the total at 24 can be given
    // from outside.
    r.I32(0, e.id).Str(4, e.name).U32(12, uint32_t(variants.size())).U32(16, uint32_t(e.variants.size()));
    r.I32(24, e.value).I32(28, e.area);
    rows.push_back(r);
    for (const auto& v : e.variants) {
      FieldRowBuilder b(152);
      b.U32(0, v.from).U32(4, v.to).Str(8, v.model).I32(16, v.x).I32(20, v.y).I32(24, v.z).U32(28, v.bits);
      b.I16(32, v.facing).I16(34, v.scale).U16(36, v.drawDistance).I16(38, v.weather).Str(80, v.paramSet);
      b.Str(88, v.reactionSet).I32(44, v.stage).I32(48, v.group).I32(52, v.appearance);
      b.I16(40, v.respawnTime).U16(42, v.respawnDistance);
      variants.push_back(b);
    }
  }
  w.Word(12, w.Table(rows));
  w.Word(16, uint32_t(entries.size()));
  w.Word(20, w.Table(variants));
  w.Word(24, uint32_t(totalVariants >= 0 ? totalVariants : int64_t(variants.size())));
  if (!params.empty()) w.Word(32, w.Table(ParamRows(params)));
  w.Word(36, uint32_t(params.size()));
  // Reaction sets use the last header pair, 40 and 44, and follow the same rule as the parameter
  // sets: no rows, no position.
  if (!reactions.empty()) w.Word(40, w.Table(ReactionRows(reactions)));
  w.Word(44, uint32_t(reactions.size()));
  return w.Finish(28);
}

Bytes WriteEnemyManage(const std::vector<EnemyManageRowDesc> (&tables)[3]) {
  FieldFileWriter w("KZREPMG", 40);
  for (int t = 0; t < 3; ++t) {
    std::vector<FieldRowBuilder> rows;
    for (const auto& d : tables[t])
      rows.push_back(std::move(FieldRowBuilder(20).Str(0, d.name).U8(8, d.length).I32(12, d.value)));
    // The three position and count pairs are at 16, 24 and 32, behind the string area word at 12.
    // An empty table still gets a position.
    w.Word(16 + 8 * t, w.Table(rows));
    w.Word(20 + 8 * t, uint32_t(tables[t].size()));
  }
  return w.Finish(12);
}

Bytes WriteMapObjects(const std::vector<MapObjectDesc>& objects) {
  FieldFileWriter w("KZRMOBJ", 32);
  std::vector<FieldRowBuilder> rows;
  Bytes positions;
  for (size_t i = 0; i < objects.size(); ++i) {
    const MapObjectDesc& o = objects[i];
    FieldRowBuilder r(68);
    // The row stores its own index at 12, and the position floats are collected in the same order
    // as the rows.
    r.Str(0, o.name).I32(8, o.id).U32(12, uint32_t(i)).U32(36, o.flags);
    for (int s = 0; s < 4; ++s) {
      r.U8(16 + s, o.slots[s].kind);
      // Kind 3 holds a text, the other kinds a number. Slots are four bytes apart, so the string
      // offset must be narrow: a wide one would run into the next slot, or for the last slot into
      // the flags at 36.
      if (o.slots[s].kind == 3)
        r.Str(20 + 4 * s, o.slots[s].text, false);
      else
        r.U32(20 + 4 * s, o.slots[s].number);
    }
    rows.push_back(r);
    for (float f : o.position) {
      // Makes room for one float, then writes into the last four bytes.
      positions.resize(positions.size() + 4);
      base::StoreF32LE(&positions[positions.size() - 4], f);
    }
  }
  w.Word(12, w.Table(rows));
  w.Word(16, uint32_t(objects.size()));
  w.Word(20, w.Raw(positions));
  return w.Finish(28);
}

Bytes WriteGraph(const GraphDesc& d) {
  FieldFileWriter w("KZRGRAF", 104);
  w.Word(8, d.version);
  // Makes n rows that hold nothing but their own index in the first word, which tells them apart
  // when read back.
  auto numbered = [](uint32_t n, size_t size) {
    std::vector<FieldRowBuilder> rows;
    for (uint32_t i = 0; i < n; ++i) rows.push_back(std::move(FieldRowBuilder(size).U32(0, i)));
    return rows;
  };
  w.Word(16, w.Table(numbered(d.nodes, 32)));
  w.Word(20, d.nodes);
  w.Word(24, w.Table(numbered(d.edges, 32)));
  w.Word(28, d.edges);
  w.Word(80, w.Table(numbered(d.records, 16)));
  w.Word(84, d.records);
  Bytes indexes(d.indexes.size() * 4);
  for (size_t k = 0; k < d.indexes.size(); ++k) base::StoreU32LE(&indexes[k * 4], d.indexes[k]);
  w.Word(88, w.Raw(indexes));
  w.Word(92, uint32_t(d.indexes.size()));
  // The name belongs to the header, not to a row, so it is entered into the string area directly.
  // Its 64-bit offset goes out as low word, then high word, the same bytes as one little-endian
  // value.
  const uint64_t name = w.String(d.name);
  w.Word(48, uint32_t(name));
  w.Word(52, uint32_t(name >> 32));
  // Word takes integers, so the float's bit pattern is passed unchanged.
  for (int k = 0; k < 2; ++k) w.Word(56 + 4 * k, std::bit_cast<uint32_t>(d.floats[k]));
  for (int k = 0; k < 4; ++k) w.Word(64 + 4 * k, d.values[k]);
  w.Word(100, d.flags);
  return w.Finish(40);
}

Bytes WriteNpcPack(const std::vector<Bytes>& files) {
  std::vector<Fps4Entry> entries(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    entries[i].name = "ENTRY" + std::to_string(i);
    // An empty file keeps its place as an entry without data, so later names still match their
    // index: with the second of three files empty, ENTRY1 has no data and the third file is still
    // ENTRY2. The others are compressed first.
    if (files[i].empty())
      entries[i].noData = true;
    else
      entries[i].data = WriteKwzcZlib(files[i]);
  }
  return WriteFps4(std::move(entries), Fps4Options{}).pack;
}

}  // namespace tools
