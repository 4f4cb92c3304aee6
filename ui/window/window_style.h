// Frame styles: the common style (state, values, flags, position, offset,
// speaker and three size records), the system frame (a nine-slice frame on
// one of nine screen anchors that opens and closes at once) with the list
// bars and tiled backgrounds list windows draw inside it, and the style
// factory (frame shape 0 makes the speech balloon of window_style_basic.h).
//
// Style values 0-9 and flags 0-8 are checked: outside the range they read
// 0 or false and write nothing.
#pragma once
#include <cstdint>
#include <memory>

#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "ui/window/window_base.h"

class CWindowStyle : public IWindowStyle {
 public:
  static constexpr int kValueCount = 10;
  static constexpr int kFlagCount = 9;

  CWindowStyle();

  bool Create(const WindowStyleParams* params) override;
  int Update() override;
  bool IsState(int state) const override { return state_ == state; }
  int GetState() const override { return state_; }
  void SetState(int state) override { state_ = state; }
  int GetValue(int index) const override;
  void SetValue(int index, int value) override;
  bool GetFlag(int index) const override;
  void SetFlag(int index, bool on) override;
  void GetDrawPosition(Vec3* out) const override;
  void GetBasePosition(Vec3* out) const override;
  void SetBasePosition(const Vec3& p) override { SetVector(&position_, p); }
  void GetOffset(Vec3* out) const override;
  void SetOffset(const Vec3& p) override { SetVector(&offset_, p); }
  void SetOffsetXYZ(float x, float y, float z) override { SetVector(&offset_, Vec3{x, y, z}); }
  uint64_t GetChara() const override { return chara_; }
  void SetChara(uint64_t chara) override;
  int GetSpeaker() const override { return speaker_; }
  void SetSpeaker(int n) override { speaker_ = (n >= 1 && n <= 9) ? n : 0; }
  void SetSize(int record, float w, float h) override {
    SetWidth(record, w);
    SetHeight(record, h);
  }
  void SetWidth(int record, float w) override;
  void SetHeight(int record, float h) override;
  void GetSize(int record, float* w, float* h) const override;
  void GetHalfSize(int record, float* hw, float* hh) const override;
  float GetWidth(int record) const override { return Size(record).width; }
  float GetHalfWidth(int record) const override { return Size(record).halfWidth; }
  float GetHeight(int record) const override { return Size(record).height; }
  float GetHalfHeight(int record) const override { return Size(record).halfHeight; }
  uint64_t GetGeometrySerial() const override { return serial_; }

  virtual int GetStyleClass() const { return 0; }
  virtual int OnCreated() { return 0; }
  virtual int OnOpening() { return 0; }
  virtual int OnOpened() { return 0; }
  virtual int OnShown() { return 0; }
  virtual int OnClosing() { return 0; }
  virtual int OnClosedNotify() { return 0; }

 protected:
  struct SizeRecord {
    float width = 0, height = 0, halfWidth = 0, halfHeight = 0;
  };
  // Places the frame for this frame after the state handler ran.
  virtual void Place() {}
  const SizeRecord& Size(int record) const;
  const Vec3& Position() const { return position_; }
  const Vec3& OffsetVector() const { return offset_; }
  // Takes a fresh geometry serial (every setter that changes a stored
  // position, offset, size, value or flag calls it).
  void MarkGeometryChanged();

 private:
  void SetVector(Vec3* field, const Vec3& v);

  int state_ = 0;
  int32_t values_[kValueCount] = {};
  uint8_t flags_[kFlagCount] = {};
  uint64_t chara_ = 0;
  int speaker_ = 0;
  Vec3 position_{0, 0, 0};
  Vec3 offset_{0, 0, 0};
  SizeRecord sizes_[3];
  uint64_t serial_ = 0;
};

// Screen anchor 0-8 (column x 3 + row), null otherwise.
const Vec3* GetScreenAnchor(int index);

// The flat system frame.
class CWindowStyleSystem : public CWindowStyle {
 public:
  static constexpr int kFrameVertices = 42;
  static constexpr int kRowVertices = 14;
  static constexpr int kTileCapacity = 1024;

  CWindowStyleSystem();
  ~CWindowStyleSystem() override;

  bool Create(const WindowStyleParams* params) override;
  void Release() override;
  void Draw() override;
  void GetDrawPosition(Vec3* out) const override;
  int GetStyleClass() const override { return 1; }
  int OnCreated() override;
  int OnOpening() override;
  int OnOpened() override;
  int OnShown() override { return 0; }
  int OnClosing() override;
  int OnClosedNotify() override;

  void PlaceWindow();
  // The frame's centre: the base position, plus the offset unless flag 8.
  Vec3 FrameCentre() const;

  // List helpers, drawn after the frame; the common forms use the draw
  // position and size record 2's half sizes.
  void DrawListRows(CSysTexObj* texture, int32_t priority, int count, float yOffset);
  static void DrawListRows(const Vec3& centre, float halfWidth, float halfHeight, CSysTexObj* texture, int32_t priority,
                           int count, float yOffset, int firstRow);
  void DrawListBar(CSysTexObj* texture, int32_t priority, int rows, float yOffset);
  static void DrawListBar(const Vec3& centre, float halfWidth, float halfHeight, CSysTexObj* texture, int32_t priority,
                          int rows, float yOffset);
  static void DrawTiledBackground(float x, float y, float width, float height, CSysTexObj* texture, int32_t priority);
  // The vertices behind the list helpers: `rows` list rows from `firstRow`
  // (kRowVertices each), and the list bar over `rows` rows (false, nothing
  // written, for no rows).
  static void BuildListRows(const Vec3& centre, float halfWidth, float halfHeight, float yOffset, int firstRow,
                            int rows, SysPrimitiveVertex* out);
  static bool BuildListBarOver(const Vec3& centre, float halfWidth, float halfHeight, int rows, float yOffset,
                               SysPrimitiveVertex out[kRowVertices]);

  CSysTexObj* FrameTexture() { return &texture0_; }

 protected:
  void Place() override { PlaceWindow(); }

 private:
  CSysTexObj texture0_;
  CSysTexObj texture1_;
  bool bound_ = false;
  // The nine-slice frame as last built, and the geometry serial it was
  // built at (0: not built).
  SysPrimitiveVertex frame_[kFrameVertices] = {};
  int frameCount_ = 0;
  uint64_t frameSerial_ = 0;
};

// Vertex builders behind the drawing (each returns the vertices written).
// The nine-slice frame of a centre and half sizes: 42 vertices.
int BuildSystemFrame(const Vec3& centre, float halfWidth, float halfHeight, SysPrimitiveVertex out[42]);
// One three-slice list bar from `top` to `bottom` between L + 32 and R - 32:
// 14 vertices.
int BuildListBar(float left, float right, float top, float bottom, SysPrimitiveVertex out[14]);
// Tiles of 128 x 128 over the rectangle; writes at most `capacity`
// vertices (14 per row of up to three tiles, more for wider rows).
int BuildTiles(float x, float y, float width, float height, SysPrimitiveVertex* out, int capacity);

// The style of a frame shape (0 speech balloon, 1 system frame; others none), created with
// the record (its result is not tested, as creators do).
std::unique_ptr<IWindowStyle> CreateWindowStyle(const WindowStyleParams& params);
