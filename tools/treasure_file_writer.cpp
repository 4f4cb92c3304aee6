// Writers of the treasure-box and search-point files.
#include "tools/treasure_file_writer.h"

#include "tools/field_data_writer.h"

namespace tools {

namespace {

FieldRowBuilder ItemRow(const TreasureItemDesc& d) {
  // The setters chain on a temporary builder, so std::move lets the finished row be moved into the
  // return value instead of copied.
  return std::move(FieldRowBuilder(8).I32(0, d.itemId).U32(4, d.amount));
}

// A negative override keeps the written number; 0 and above replace it, and the result is cut to
// 32 bits. Range(-1, 5) gives 5, Range(0, 5) gives 0.
uint32_t Range(int64_t override, size_t written) { return uint32_t(override >= 0 ? uint64_t(override) : written); }

std::vector<FieldRowBuilder> NameRows(const std::vector<std::string>& names) {
  std::vector<FieldRowBuilder> rows;
  for (const std::string& n : names) rows.push_back(std::move(FieldRowBuilder(8).Str(0, n)));
  return rows;
}

std::vector<FieldRowBuilder> IdRows(const std::vector<int32_t>& ids) {
  std::vector<FieldRowBuilder> rows;
  for (int32_t id : ids) rows.push_back(std::move(FieldRowBuilder(4).I32(0, id)));
  return rows;
}

}  // namespace

Bytes WriteTreasureBoxes(const std::vector<TreasureBoxDesc>& boxes, int64_t totalItems) {
  FieldFileWriter w("KZRTREF", 32);
  std::vector<FieldRowBuilder> rows, items;
  for (const TreasureBoxDesc& b : boxes) {
    FieldRowBuilder r(64);
    r.I32(0, b.id).U32(4, b.from).U32(8, b.to).I32(12, b.kind).U32(16, b.bits);
    r.I32(20, b.x).I32(24, b.y).I32(28, b.z).I32(32, b.angle).I32(36, b.viewDistance);
    r.U32(40, b.weatherMask).U32(44, b.trapGroup).U32(48, b.trapStage).I32(52, b.reported);
    // The range must be taken before the box's own items are appended, while items.size() is still
    // the index of its first one. Boxes with 2, 0 and 3 items get (0, 2), (2, 0) and (2, 3) as
    // first and count. An override changes only the written numbers, so later boxes keep their
    // true ranges.
    r.U32(56, Range(b.first, items.size())).U32(60, Range(b.count, b.items.size()));
    for (const TreasureItemDesc& it : b.items) items.push_back(ItemRow(it));
    rows.push_back(r);
  }
  w.Word(12, w.Table(rows));
  w.Word(16, uint32_t(rows.size()));
  w.Word(20, w.Table(items));
  w.Word(24, Range(totalItems, items.size()));
  return w.Finish(28);
}

Bytes WriteSearchPoints(const std::vector<SearchPointDesc>& points, int64_t totalGroups, int64_t totalItems) {
  FieldFileWriter w("KZRSEAF", 40);
  std::vector<FieldRowBuilder> rows, groups, items;
  for (const SearchPointDesc& p : points) {
    FieldRowBuilder r(64);
    r.I32(0, p.id).U32(4, p.from).U32(8, p.to).I32(12, p.kind).U32(16, p.bits);
    r.I32(20, p.x).I32(24, p.y).I32(28, p.z).I16(32, p.angle).I16(34, p.chance).I32(36, p.viewDistance);
    r.U32(40, p.weatherMask).U32(44, p.trapGroup).U32(48, p.trapStage).I16(52, p.maxUses).I16(54, p.scopeHeight);
    r.U32(56, Range(p.first, groups.size())).U32(60, Range(p.count, p.groups.size()));
    for (const SearchGroupDesc& g : p.groups) {
      FieldRowBuilder gr(16);
      // Group ranges index one item table shared by all points, so items.size() is read before the
      // loop below grows it. A point with groups of 2 and 1 items, then a point with one group of
      // 4, gives points (0, 2) and (2, 1) and groups (0, 2), (2, 1) and (3, 4).
      gr.U32(0, g.weight).U32(4, Range(g.first, items.size())).U32(8, Range(g.count, g.items.size()));
      for (const TreasureItemDesc& it : g.items) items.push_back(ItemRow(it));
      groups.push_back(gr);
    }
    rows.push_back(r);
  }
  w.Word(12, w.Table(rows));
  w.Word(16, uint32_t(rows.size()));
  w.Word(20, w.Table(groups));
  w.Word(24, Range(totalGroups, groups.size()));
  w.Word(28, w.Table(items));
  w.Word(32, Range(totalItems, items.size()));
  return w.Finish(36);
}

Bytes WriteTreasureManage(const TreasureManageDesc& d) {
  FieldFileWriter w("KZRTREM", 40);
  w.Word(12, d.valueA);
  w.Word(16, d.valueB);
  w.Word(20, w.Table(NameRows(d.names)));
  w.Word(24, uint32_t(d.names.size()));
  // The ids go out in the order given, so an ascending list has to come in ascending.
  w.Word(32, w.Table(IdRows(d.ids)));
  w.Word(36, uint32_t(d.ids.size()));
  // Offset 28 is left out of the Word calls above and handed to Finish instead.
  return w.Finish(28);
}

Bytes WriteSearchManage(const SearchManageDesc& d) {
  FieldFileWriter w("KZRSEAM", 44);
  w.Word(12, d.value);
  w.Word(16, w.Table(NameRows(d.names)));
  w.Word(20, uint32_t(d.names.size()));
  std::vector<FieldRowBuilder> rows;
  for (const SearchManageRowDesc& r : d.rows)
    rows.push_back(std::move(FieldRowBuilder(16).I32(0, r.itemId).I32(4, r.from).I32(8, r.to)));
  w.Word(24, w.Table(rows));
  w.Word(28, uint32_t(d.rows.size()));
  w.Word(36, w.Table(IdRows(d.ids)));
  w.Word(40, uint32_t(d.ids.size()));
  return w.Finish(32);
}

}  // namespace tools
