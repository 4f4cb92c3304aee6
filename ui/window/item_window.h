// The item window: items received or lost, one line per item with its
// category icon, name and count, under a title and between an optional
// header and footer, on the system frame. It pages and closes like the
// info window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "ui/window/window_base.h"
#include "ui/window/window_strip_cache.h"
#include "ui/window/window_text_block.h"

// One entry of the list handed to the window (four 32-bit words).
struct WindowItemEntry {
  int32_t itemId;  // INT_MAX: an entry that is not an item
  int32_t count;
  uint32_t word2, word3;
};

struct WindowItemRow {
  WindowItemEntry entry{};
  int32_t index = 0;
  std::string countText;
  int32_t digits = 1;
  int32_t category = 0;
  float u = 0, v = 0;
};

class CWindowItem : public CWindowBase {
 public:
  static constexpr int kSlots = 6;

  CWindowItem();
  ~CWindowItem() override;

  bool Create(const WindowCreateParams* params) override;
  void Release() override;
  bool Update() override;
  void Draw() override;
  CFontString* GetTextObject(int slot) override;
  const char* GetString(int slot, int language) const override;
  void SetString(int slot, const char* text, int language, bool apply, bool refresh) override;

  void SetItems(const WindowItemEntry* entries, int count);
  const std::vector<WindowItemRow>& GetRows() const { return rows_; }
  // The icon quads of the rows with a category (4 vertices each); the
  // vertices written.
  int BuildIcons(SysPrimitiveVertex* out, int capacity) const;

 private:
  float IconTop() const;
  void BuildIcon(const WindowItemRow& row, float top, SysPrimitiveVertex out[4]) const;

  WindowTextBlock slots_[kSlots];
  CSysTexObj barTexture_;
  CSysTexObj tileTexture_;
  // The list strips and the tiled background, kept between frames.
  CWindowStripCache barStrips_;
  CWindowStripCache tileStrips_;
  CSysTexObj iconTexture_;
  std::vector<WindowItemRow> rows_;
  bool released_ = false;
};
