// The common style and the system frame: state dispatch, placement on the
// screen anchors, the nine-slice frame and the list helpers.
#include "ui/window/window_style.h"

#include <cmath>

#include "engine/file/load_file.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/model/chara_ops.h"
#include "ui/window/window_services.h"
#include "ui/window/window_style_basic.h"

namespace {

using ui::window::WindowVertex;

// Holds the state, placement and size of window frames and turns them into triangle strips for the
// system frame, list bars and tiles. Update runs one state handler and then places the frame; Draw
// submits the nine-slice frame from kept vertices. The setters for position, offset, size, values
// and flags take a fresh geometry serial only on a real change, and that serial tells Draw when to
// rebuild. The anchors are the centres of a 3 x 3 grid on a 1280 x 720 screen, listed column by
// column.
constexpr Vec3 kAnchors[9] = {
    {1280.0f / 6, 120, 0},     {1280.0f / 6, 360, 0},     {1280.0f / 6, 600, 0},
    {3 * 1280.0f / 6, 120, 0}, {3 * 1280.0f / 6, 360, 0}, {3 * 1280.0f / 6, 600, 0},
    {5 * 1280.0f / 6, 120, 0}, {5 * 1280.0f / 6, 360, 0}, {5 * 1280.0f / 6, 600, 0},
};

// One quad: top-left, bottom-left, top-right, bottom-right.
SysPrimitiveVertex* PutQuad(SysPrimitiveVertex* v, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                            float v1) {
  *v++ = WindowVertex(x0, y0, u0, v0);
  *v++ = WindowVertex(x0, y1, u0, v1);
  *v++ = WindowVertex(x1, y0, u1, v0);
  *v++ = WindowVertex(x1, y1, u1, v1);
  return v;
}

// A row of three cells as one strip whose first and last vertices are
// doubled, so that rows join through degenerate triangles.
SysPrimitiveVertex* PutRow(SysPrimitiveVertex* out, const float xs[4], const float us[4], float y0, float y1, float v0,
                           float v1) {
  // The first slot is reserved for the doubled vertex and filled once the quads exist: 1 + 3 * 4 +
  // 1 = 14 vertices.
  SysPrimitiveVertex* first = out++;
  SysPrimitiveVertex* v = out;
  // Neighbouring quads share an edge position, so the strip passes from one to the next through
  // triangles of no area.
  for (int c = 0; c < 3; ++c) v = PutQuad(v, xs[c], y0, xs[c + 1], y1, us[c], v0, us[c + 1], v1);
  *first = out[0];
  *v = v[-1];
  return v + 1;
}

// Hands one strip of n vertices to the window services; the frame, bars and tiles drawn from here
// all go to queue 1.
void Submit(CSysTexObj* texture, int32_t priority, const SysPrimitiveVertex* v, int n) {
  ui::window::WindowStrip strip;
  strip.texture = texture;
  strip.queue = 1;
  strip.priority = priority;
  strip.vertices = v;
  strip.count = n;
  ui::window::SubmitWindowStrip(strip);
}

}  // namespace

// Index 5 is column 1, row 2, the point (640, 600). Callers must handle null.
const Vec3* GetScreenAnchor(int index) { return (index >= 0 && index <= 8) ? &kAnchors[index] : nullptr; }

namespace {
// Geometry serials are unique across all styles, so that strips built from
// one style never pass for those of another.
uint64_t gGeometrySerial = 0;
}  // namespace

// ---- CWindowStyle ---------------------------------------------------------------------

CWindowStyle::CWindowStyle() {
  values_[3] = 4;
  values_[4] = 1;
  flags_[1] = 1;
  flags_[5] = 1;
  // Matches value 3 = 4 above, the centre anchor.
  position_ = kAnchors[4];
  MarkGeometryChanged();
}

// Counts up before use, so the first serial is 1 and 0 stays free to mean "not built" in
// frameSerial_.
void CWindowStyle::MarkGeometryChanged() { serial_ = ++gGeometrySerial; }

void CWindowStyle::SetVector(Vec3* field, const Vec3& v) {
  // PlaceWindow sets the position on every update; without this test a still window would take a
  // new serial and rebuild its vertices each frame.
  if (field->x == v.x && field->y == v.y && field->z == v.z) return;
  *field = v;
  MarkGeometryChanged();
}

// Copies the record straight into the arrays and takes one serial at the end for all of it. A null
// record changes nothing, the state included.
bool CWindowStyle::Create(const WindowStyleParams* params) {
  if (!params) return false;
  if (params->options & 0x1) flags_[1] = 0;
  values_[3] = int32_t(params->placement);
  values_[4] = int32_t(params->tail);
  values_[6] = 0;
  // The lowest set bit of 4 to 7 wins and is stored as 1 to 4: options 0x60 has bits 5 and 6 and
  // gives 2. With none set, value 6 stays 0.
  for (int bit = 4; bit <= 7; ++bit) {
    if (params->options & (1u << bit)) {
      values_[6] = bit - 3;
      break;
    }
  }
  MarkGeometryChanged();
  state_ = kStyleCreated;
  return true;
}

// Runs one handler per call, chosen by the state on entry; a state the handler sets is acted on in
// the next update. A closed style answers 2 and is no longer placed.
int CWindowStyle::Update() {
  if (state_ == kStyleClosed) return 2;
  int result = 0;
  switch (state_) {
    case kStyleCreated: result = OnCreated(); break;
    case kStyleOpening: result = OnOpening(); break;
    case kStyleOpened: result = OnOpened(); break;
    case kStyleShown: result = OnShown(); break;
    case kStyleClosing: result = OnClosing(); break;
    case kStyleCloseDone: result = OnClosedNotify(); break;
    default: break;
  }
  // Placement follows the handler, so it sees sizes, values and flags the handler may have
  // changed.
  Place();
  return result;
}

int CWindowStyle::GetValue(int index) const { return (index >= 0 && index < kValueCount) ? values_[index] : 0; }
void CWindowStyle::SetValue(int index, int value) {
  // Writing the same value again keeps the serial, so callers may set values every frame without
  // forcing a rebuild.
  if (index < 0 || index >= kValueCount || values_[index] == value) return;
  values_[index] = value;
  MarkGeometryChanged();
}
bool CWindowStyle::GetFlag(int index) const { return index >= 0 && index < kFlagCount && flags_[index] != 0; }
void CWindowStyle::SetFlag(int index, bool on) {
  // Flags are stored as exactly 0 or 1, which this comparison relies on.
  if (index < 0 || index >= kFlagCount || flags_[index] == (on ? 1 : 0)) return;
  flags_[index] = on ? 1 : 0;
  MarkGeometryChanged();
}

void CWindowStyle::GetDrawPosition(Vec3* out) const {
  if (out) *out = Vec3{position_.x + offset_.x, position_.y + offset_.y, position_.z + offset_.z};
}
void CWindowStyle::GetBasePosition(Vec3* out) const {
  if (out) *out = position_;
}
void CWindowStyle::GetOffset(Vec3* out) const {
  if (out) *out = offset_;
}

// Also derives the speaker from the character; no character, or a person id outside 1 to 9, gives
// speaker 0.
void CWindowStyle::SetChara(uint64_t chara) {
  chara_ = chara;
  CharaHandle handle = chara;
  SetSpeaker(chara ? GetCharaPersonId(&handle) : 0);
}

// A record outside 0 to 2 reads as a shared record of zeros, so the getters need no range check of
// their own.
const CWindowStyle::SizeRecord& CWindowStyle::Size(int record) const {
  static const SizeRecord kNone;
  return (record >= 0 && record < 3) ? sizes_[record] : kNone;
}

void CWindowStyle::SetWidth(int record, float w) {
  if (record < 0 || record >= 3 || sizes_[record].width == w) return;
  sizes_[record].width = w;
  // The half size is stored along with the full one and must change with it, as drawing reads only
  // the halves.
  sizes_[record].halfWidth = w * 0.5f;
  MarkGeometryChanged();
}

void CWindowStyle::SetHeight(int record, float h) {
  if (record < 0 || record >= 3 || sizes_[record].height == h) return;
  sizes_[record].height = h;
  sizes_[record].halfHeight = h * 0.5f;
  MarkGeometryChanged();
}

void CWindowStyle::GetSize(int record, float* w, float* h) const {
  // Either output may be null and is then skipped.
  if (w) *w = Size(record).width;
  if (h) *h = Size(record).height;
}

void CWindowStyle::GetHalfSize(int record, float* hw, float* hh) const {
  if (hw) *hw = Size(record).halfWidth;
  if (hh) *hh = Size(record).halfHeight;
}

// ---- CWindowStyleSystem ---------------------------------------------------------------

CWindowStyleSystem::CWindowStyleSystem() {
  texture0_.Init("U_WINDOWFUKIDASHI10", nullptr);
  texture1_.Init("U_WINDOWFUKIDASHI11", nullptr);
  bound_ = true;
  // Value 5 is the priority Draw submits with; Create does not touch it, so 25 holds until someone
  // sets another.
  SetValue(5, 25);
}

// Release may already have been called by the owner; bound_ makes the second call do nothing.
CWindowStyleSystem::~CWindowStyleSystem() { CWindowStyleSystem::Release(); }

bool CWindowStyleSystem::Create(const WindowStyleParams* params) {
  if (!CWindowStyle::Create(params)) {
    DebugPrintf("CWindowStyleSystem::Init(): Failure (arg == %s)\n", "NULL");
    return false;
  }
  return true;
}

void CWindowStyleSystem::Release() {
  if (!bound_) return;
  texture0_.Release();
  texture1_.Release();
  bound_ = false;
}

// There is no opening animation: created goes straight to opened, and the next update goes on to
// shown.
int CWindowStyleSystem::OnCreated() {
  SetState(kStyleOpened);
  return 1;
}
int CWindowStyleSystem::OnOpening() {
  SetState(kStyleOpened);
  return 1;
}
int CWindowStyleSystem::OnOpened() {
  SetState(kStyleShown);
  return 0;
}
// Closes in one step without passing through kStyleCloseDone: this update answers 1 and the
// following ones 2.
int CWindowStyleSystem::OnClosing() {
  SetState(kStyleClosed);
  return 1;
}
int CWindowStyleSystem::OnClosedNotify() {
  SetState(kStyleClosed);
  return 2;
}

void CWindowStyleSystem::PlaceWindow() {
  const Vec3* anchor = GetScreenAnchor(GetValue(3));
  // A placement outside 0 to 8 falls back to the centre of the screen.
  Vec3 p = anchor ? *anchor : kAnchors[4];
  // With flag 8 the offset is part of the base position and is clamped with it; without the flag
  // it is added after the clamp, in GetDrawPosition.
  if (GetFlag(8)) {
    p.x += OffsetVector().x;
    p.y += OffsetVector().y;
    p.z += OffsetVector().z;
  }
  Vec2 c{p.x, p.y};
  // The clamp takes size record 1, while the frame is drawn with the half sizes of record 2. Depth
  // bypasses the clamp.
  ClampRectToScreen(&c, GetWidth(1), GetHeight(1));
  SetBasePosition(Vec3{c.x, c.y, p.z});
}

void CWindowStyleSystem::GetDrawPosition(Vec3* out) const {
  if (!out) return;
  // The base position already contains the offset here; adding it again would move the frame twice
  // as far.
  if (GetFlag(8))
    *out = Position();
  else
    CWindowStyle::GetDrawPosition(out);
}

Vec3 CWindowStyleSystem::FrameCentre() const {
  Vec3 c;
  GetDrawPosition(&c);
  return c;
}

void CWindowStyleSystem::Draw() {
  // The first update leaves the created state and also places the frame, so no frame appears at a
  // position not yet worked out.
  if (IsState(kStyleClosed) || IsState(kStyleCreated)) return;
  // One serial covers position, offset, sizes, values and flags, so a single comparison decides
  // whether frame_ still fits.
  if (frameSerial_ != GetGeometrySerial()) {
    frameCount_ = BuildSystemFrame(FrameCentre(), GetHalfWidth(2), GetHalfHeight(2), frame_);
    frameSerial_ = GetGeometrySerial();
  }
  Submit(&texture0_, GetValue(5), frame_, frameCount_);
}

void CWindowStyleSystem::DrawListRows(CSysTexObj* texture, int32_t priority, int count, float yOffset) {
  DrawListRows(FrameCentre(), GetHalfWidth(2), GetHalfHeight(2), texture, priority, count, yOffset, 0);
}

void CWindowStyleSystem::DrawListRows(const Vec3& centre, float halfWidth, float halfHeight, CSysTexObj* texture,
                                      int32_t priority, int count, float yOffset, int firstRow) {
  // Builds and submits each row anew on every call; CWindowStripCache is the way to keep them
  // between frames.
  for (int i = firstRow < 0 ? 0 : firstRow; i < count; ++i) {
    SysPrimitiveVertex v[kRowVertices];
    BuildListRows(centre, halfWidth, halfHeight, yOffset, i, 1, v);
    Submit(texture, priority, v, kRowVertices);
  }
}

void CWindowStyleSystem::BuildListRows(const Vec3& centre, float halfWidth, float halfHeight, float yOffset,
                                       int firstRow, int rows, SysPrimitiveVertex* out) {
  const float left = centre.x - halfWidth, right = centre.x + halfWidth, top = centre.y - halfHeight;
  for (int i = firstRow; i < firstRow + rows; ++i, out += kRowVertices) {
    // Rows are 36 high at a pitch of 40, below a 72 high head. With the frame's top at 160 and no
    // offset, row 2 spans 312 to 348. The index counts from the list's start, so skipping rows
    // leaves the others in place.
    float rowTop = top + 72 + yOffset + 40.0f * float(i);
    BuildListBar(left, right, rowTop, rowTop + 36, out);
  }
}

void CWindowStyleSystem::DrawListBar(CSysTexObj* texture, int32_t priority, int rows, float yOffset) {
  DrawListBar(FrameCentre(), GetHalfWidth(2), GetHalfHeight(2), texture, priority, rows, yOffset);
}

void CWindowStyleSystem::DrawListBar(const Vec3& centre, float halfWidth, float halfHeight, CSysTexObj* texture,
                                     int32_t priority, int rows, float yOffset) {
  SysPrimitiveVertex v[kRowVertices];
  if (BuildListBarOver(centre, halfWidth, halfHeight, rows, yOffset, v)) Submit(texture, priority, v, kRowVertices);
}

bool CWindowStyleSystem::BuildListBarOver(const Vec3& centre, float halfWidth, float halfHeight, int rows,
                                          float yOffset, SysPrimitiveVertex out[kRowVertices]) {
  if (rows <= 0) return false;
  float top = centre.y - halfHeight + 72 + yOffset;
  // The bar starts level with row 0 and ends 8 below the last row: three rows give a height of
  // 124, where the third row ends at 116.
  BuildListBar(centre.x - halfWidth, centre.x + halfWidth, top, top + 40.0f * float(rows) + 4, out);
  return true;
}

void CWindowStyleSystem::DrawTiledBackground(float x, float y, float width, float height, CSysTexObj* texture,
                                             int32_t priority) {
  SysPrimitiveVertex v[kTileCapacity];
  int n = BuildTiles(x, y, width, height, v, kTileCapacity);
  if (n > 0) Submit(texture, priority, v, n);
}

// Corners keep their size (64 wide, 64 high at the top, 48 at the bottom) and the middle pieces
// stretch. The edges stay in order from a size of 128 x 112 upwards.
int BuildSystemFrame(const Vec3& c, float hw, float hh, SysPrimitiveVertex out[42]) {
  const float l = c.x - hw, r = c.x + hw, t = c.y - hh, b = c.y + hh;
  const float xs[4] = {l, l + 64, r - 64, r};
  const float us[4] = {0.0035f, 0.25f, 0.28125f, 0.52775f};
  const float ys[4] = {t, t + 64, b - 48, b};
  const float vs[4] = {0.0035f, 0.5f, 0.5625f, 0.934f};
  SysPrimitiveVertex* v = out;
  // Each row has 14 vertices, an even number, so every quad starts at an odd index and the winding
  // stays the same across the joins.
  for (int row = 0; row < 3; ++row) v = PutRow(v, xs, us, ys[row], ys[row + 1], vs[row], vs[row + 1]);
  return int(v - out);
}

int BuildListBar(float left, float right, float top, float bottom, SysPrimitiveVertex out[14]) {
  // Two caps of 24 and a stretched middle: left 100 and right 500 give 132, 156, 444 and 468.
  const float xs[4] = {left + 32, left + 56, right - 56, right - 32};
  // The middle piece stretches texels of the left cap's end.
  SysPrimitiveVertex* v = out + 1;
  v = PutQuad(v, xs[0], top, xs[1], bottom, 0.5625f, 0.0625f, 0.6875f, 0.34375f);
  v = PutQuad(v, xs[1], top, xs[2], bottom, 0.65625f, 0.0625f, 0.6875f, 0.34375f);
  v = PutQuad(v, xs[2], top, xs[3], bottom, 0.6875f, 0.0625f, 0.78125f, 0.34375f);
  // Can only be copied once the first quad is written.
  out[0] = out[1];
  *v = v[-1];
  return int(v + 1 - out);
}

int BuildTiles(float x, float y, float width, float height, SysPrimitiveVertex* out, int capacity) {
  // The negated comparisons also turn away NaN, and infinity is refused before any size is
  // converted to int.
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return 0;
  auto count = [](float size) {
    // Only the whole part opens tiles: 300 gives 3, the last 44 wide, while 256.5 gives 2, the
    // last 128.5 wide. A size below 1 gives none.
    double whole = std::floor(double(size));
    double n = std::floor(whole / 128.0);
    return n + (std::fmod(whole, 128.0) != 0 ? 1 : 0);
  };
  const double cols = count(width), rows = count(height);
  // All or nothing: if the strip does not fit, nothing is written. 1280 x 720 needs 10 x 6 tiles
  // and 42 * 6 = 252 vertices. The product is taken in double, so huge sizes cannot overflow.
  if (cols < 1 || rows < 1 || (cols * 4 + 2) * rows > double(capacity)) return 0;
  SysPrimitiveVertex* v = out;
  for (int r = 0; r < int(rows); ++r) {
    float ty = y + 128.0f * float(r);
    float th = (r == int(rows) - 1) ? height - 128.0f * float(r) : 128.0f;
    SysPrimitiveVertex* first = v++;
    SysPrimitiveVertex* start = v;
    for (int c = 0; c < int(cols); ++c) {
      float tx = x + 128.0f * float(c);
      float tw = (c == int(cols) - 1) ? width - 128.0f * float(c) : 128.0f;
      // The last column and row are cut off rather than squeezed: a tile 80 high reads the texture
      // only down to 80 / 128 = 0.625.
      v = PutQuad(v, tx, ty, tx + tw, ty + th, 0, 0, tw / 128.0f, th / 128.0f);
    }
    *first = *start;
    *v = v[-1];
    // Steps past the doubled last vertex, so the next row's doubled first one joins on through
    // degenerate triangles.
    ++v;
  }
  return int(v - out);
}

// A shape other than 0 and 1 gives null, which the caller must expect.
std::unique_ptr<IWindowStyle> CreateWindowStyle(const WindowStyleParams& params) {
  std::unique_ptr<IWindowStyle> style;
  if (params.shape == 0) style = std::make_unique<CWindowStyleBasic>();
  if (params.shape == 1) style = std::make_unique<CWindowStyleSystem>();
  if (style) style->Create(&params);
  return style;
}
