// The shops a town's scripts declare: records of 157 words (id, name text,
// story-progress threshold, successor shop, goods), the selected shop with
// its successors followed as the story advances, and the shop-name label
// drawn on a framed plate over the field while the player stands at a shop.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/task.h"

constexpr int32_t kShopRecordWords = 157;
constexpr size_t kShopRecordSize = kShopRecordWords * 4;
constexpr int32_t kShopGoodsMax = 150;

struct ShopRecord {
  int32_t words[kShopRecordWords] = {};
  int32_t id() const { return words[0]; }
  int32_t nameText() const { return words[1]; }
  int32_t threshold() const { return words[4]; }
  int32_t successor() const { return words[5]; }
  int32_t goodsCount() const { return words[6]; }
  const int32_t* goods() const { return words + 7; }
};

class CShopDATA {
 public:
  // Appends a copy; false (nothing kept) for a record counting more than
  // 150 goods or fewer than none.
  bool AddRecord(const ShopRecord& record);
  // Appends an item to the first record with that id; false when there is
  // none or its 150 slots are full.
  bool AddItem(int32_t shopId, int32_t item);
  int32_t FindIndex(int32_t shopId) const;
  void Select(int32_t shopId, bool followSuccessors);
  // Follows successors while the story progress value has reached the
  // threshold; stops on a shop it has already visited.
  void CheckScenario(int32_t progress);
  const ShopRecord* GetSelected() const;
  int32_t selected() const { return selected_; }
  int32_t count() const { return int32_t(records_.size()); }
  void Clear();

 private:
  std::vector<ShopRecord> records_;
  int32_t selected_ = 0;
};

CShopDATA* GetShopData();
// SelectShop with the story progress value of the scenario work area.
void SelectShop(int32_t shopId, bool followSuccessors);
const ShopRecord* GetSelectedShop();
// The selected shop's name text, null when no record has the selected id.
const char* GetSelectedShopName();

// The shop-name label: shown at (x, y) of the 1280 x 720 layout with the
// text of `textId`; hidden when any window opens.
class CShopNameInfo {
 public:
  void Show(float x, float y, uint32_t textId);
  void Hide();
  bool IsShown() const;
  float x() const { return x_; }
  float y() const { return y_; }
  uint32_t textId() const { return textId_; }
  // One run of the draw task.
  void DrawFrame();

 private:
  float x_ = 0, y_ = 0;
  uint32_t textId_ = 0;
  TaskHandle task_ = 0;
  bool drawn_ = false;  // drawn since it was shown (logged once)
};
CShopNameInfo* GetShopNameInfo();

// What the label needs of the layers above (window manager, settings,
// events, drawing); missing ones read as "no window", "option on", "no
// event" and draw nothing.
struct ShopLabelHooks {
  bool (*hasWindows)() = nullptr;
  bool (*labelOption)() = nullptr;
  bool (*eventRunning)() = nullptr;
  // One of the plate's six pieces: rectangle and texture coordinates.
  void (*drawPiece)(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) = nullptr;
  // The name text's laid-out width, and the text drawn at (x, y).
  float (*measureText)(const char* text) = nullptr;
  // Whether the laid-out text runs to an extra line (the plate's top row
  // then starts 6 higher).
  bool (*extraLine)(const char* text) = nullptr;
  void (*drawText)(const char* text, float x, float y) = nullptr;
};
void SetShopLabelHooks(const ShopLabelHooks& hooks);

// set_shopdata (280) and set_shopitemdata (281).
void RegisterShopCommands();
