// Item and craft windows on random item tables and random lists: the item
// table is built from the input's records (any ids, categories, material
// lists, place and skill ids), then an item window takes random entries
// and a craft window random records, and both lay out, page and draw. Ids
// without records take the fallbacks; nothing reads outside a record.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "game/state/item_data.h"
#include "ui/window/craft_window.h"
#include "ui/window/item_window.h"
#include "ui/window/window_services.h"
#include "ui/window/window_style.h"

namespace {

struct Reader : fuzz::FuzzInput {
  // Mostly small ids so that lists meet the table's items.
  int32_t Id() {
    const uint8_t b = Byte();
    return b < 240 ? b % 12 : Int();
  }
};

void Put(std::vector<uint8_t>* records, int row, uint32_t offset, int32_t v) {
  std::memcpy(&(*records)[size_t(row) * 740 + offset], &v, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    ui::window::SetWindowStripSink([](const ui::window::WindowStrip&) {});
    return true;
  }();
  (void)once;
  Reader r{{data, size}};
  game::state::ItemTableImage image;
  image.rows = 1 + r.Byte() % 8;
  image.records.assign(size_t(image.rows) * 740, 0);
  image.sortIds.assign(size_t(image.rows) * 6, 0);
  for (int row = 0; row < image.rows; ++row) {
    Put(&image.records, row, 0, r.Id());
    Put(&image.records, row, 24, r.Byte() % 2 ? r.Int() : r.Byte() % 24);
    Put(&image.records, row, 540, r.Byte() % 2 ? r.Int() : r.Byte() % 8);
    for (uint32_t j = 0; j < 6; ++j) {
      Put(&image.records, row, 492 + 8 * j, r.Id());
      Put(&image.records, row, 496 + 8 * j, r.Int());
    }
    for (uint32_t offset : {136u, 144u, 152u, 676u, 680u}) Put(&image.records, row, offset, r.Id());
  }
  GetItemData().Build(std::move(image));

  WindowStyleParams style;
  style.shape = 1;
  style.placement = 4;
  WindowCreateParams params;
  std::vector<WindowItemEntry> entries(r.Byte() % 6);
  for (WindowItemEntry& e : entries) e = {r.Byte() == 0 ? 0x7FFFFFFF : r.Id(), r.Int(), 0, 0};
  {
    CWindowItem item;
    item.Create(&params);
    item.SetStyle(CreateWindowStyle(style).release());
    item.SetItems(entries.data(), int(entries.size()));
    for (const WindowItemRow& row : item.GetRows()) CHECK(row.category >= 0 && !row.countText.empty());
    for (int i = 0; i < 8; ++i) item.Update();
    item.Draw();
  }
  std::vector<CraftRecord> records(r.Byte() % 5);
  for (CraftRecord& c : records) c = {r.Id(), {}};
  {
    CWindowCraft craft;
    craft.Create(&params);
    craft.SetStyle(CreateWindowStyle(style).release());
    craft.SetRows(records.data(), int(records.size()));
    CHECK(craft.GetPageCount() == int(records.size()));
    for (int i = 0; i < 8 && r.size > 0; ++i) {
      const uint8_t op = r.Byte() % 3;
      if (op == 0) craft.NextPage(r.Byte() & 1);
      if (op == 1) craft.PrevPage(r.Byte() & 1);
      craft.Update();
      craft.Draw();
      CHECK(records.empty() || (craft.GetCursor() >= 0 && craft.GetCursor() < craft.GetPageCount()));
    }
  }
  GetItemData().Release();
  return 0;
}
