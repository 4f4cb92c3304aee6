// The speech-balloon style: model sets by frame kind, the pop, morph and
// shrink state handlers, the fit of the balloon to the speaker and the
// screen, the body and tail matrices, and the drawing order of the models.
#include "ui/window/window_style_basic.h"

#include <algorithm>
#include <cmath>

#include "engine/file/load_file.h"
#include "engine/math.h"
#include "engine/sysflag.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/skeleton.h"
#include "ui/window/window_resources.h"
#include "ui/window/window_services.h"

namespace {

// Safe rectangle of the balloon fit (the layout safe area of the screen).
constexpr float kSafeLeft = 64, kSafeRight = 1216, kSafeTop = 36, kSafeBottom = 684;

// In each pair the first index is the front model and the second the back one; LoadModels copies
// them into roles in that order.
struct KindModels {
  int body[2];
  int tail[2];
};
// Resource model indices by frame kind 0-4 (others use kind 0's).
constexpr KindModels kKindModels[5] = {
    {{0, 1}, {10, 11}}, {{2, 3}, {10, 11}}, {{4, 5}, {10, 11}}, {{0, 1}, {8, 9}}, {{6, 7}, {10, 11}},
};

// Size range that maps to shape weights: w0 and h0 give weight 0, w1 and h1 give weight 1. The
// floors are the smallest weights allowed, and tail is the distance PlaceBalloon keeps between the
// balloon point and the tail.
struct ShapeRange {
  float w0, w1, h0, h1, wFloor, hFloor, tail;
};
constexpr ShapeRange kShapes[5] = {
    {40, 380, 40, 120, 0.4f, 0.3f, 50}, {40, 380, 50, 100, 0.4f, 0.001f, 50}, {40, 380, 55, 130, 0.4f, 0.005f, 50},
    {40, 380, 40, 120, 0.4f, 0.3f, 50}, {40, 340, 55, 84, 0.4f, 0.001f, 50},
};

// PlaceBalloon compares these with the scene hook's storyValue. The first widens the side margin
// to 350, but only with system flag 2 set; the second turns direction 3 into 1 with a margin of
// 255.
constexpr int kStoryBattleWide = 1170035, kStoryRightTail = 1195030;

// Kinds outside 0-4, including the -1 the constructor sets, read row 0, which matches the model
// fallback in LoadModels.
const ShapeRange& Shape(int kind) { return kShapes[(kind >= 0 && kind <= 4) ? kind : 0]; }

Matrix4 Scaling(float x, float y, float z) {
  Matrix4 m;
  MtxScaling(&m, x, y, z);
  return m;
}
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 m;
  MtxMultiply(&m, &a, &b);
  return m;
}

}  // namespace

// The limits depend on which part of the balloon the point marks. In direction 1 it is the middle
// of the bottom edge, so a 300 x 160 balloon allows x 214 to 1066 and y 196 to 684; the point
// (100, 100) becomes (214, 196) and the result is 1 | 4 = 5.
uint32_t FitBalloonToScreen(Vec3* point, int direction, float w, float h) {
  if (!point) return 0;
  float minX, maxX, minY, maxY;
  switch (direction) {
    case 1: minX = kSafeLeft + w / 2, maxX = kSafeRight - w / 2, minY = kSafeTop + h, maxY = kSafeBottom; break;
    case 2: minX = kSafeLeft + w / 2, maxX = kSafeRight - w / 2, minY = kSafeTop, maxY = kSafeBottom - h; break;
    case 3: minX = kSafeLeft, maxX = kSafeRight - w, minY = kSafeTop + h, maxY = kSafeBottom; break;
    case 4: minX = kSafeLeft + w, maxX = kSafeRight, minY = kSafeTop + h, maxY = kSafeBottom; break;
    case 5: minX = kSafeLeft, maxX = kSafeRight - w, minY = kSafeTop, maxY = kSafeBottom - h; break;
    case 6: minX = kSafeLeft + w, maxX = kSafeRight, minY = kSafeTop, maxY = kSafeBottom - h; break;
    default:
      minX = kSafeLeft + w / 2, maxX = kSafeRight - w / 2, minY = kSafeTop + h / 2, maxY = kSafeBottom - h / 2;
      break;
  }
  uint32_t hit = 0;
  if (point->x < minX) point->x = minX, hit |= 1;
  // The right and bottom limits are tested after the left and top ones, so they win when the
  // balloon is larger than the safe rectangle, and both bits of that axis can then be set.
  if (point->x > maxX) point->x = maxX, hit |= 2;
  if (point->y < minY) point->y = minY, hit |= 4;
  if (point->y > maxY) point->y = maxY, hit |= 8;
  return hit;
}

namespace {

// The bone's world point of a ready character with a skeleton (bone 0 for
// a bone it does not have).
bool SpeakerBonePoint(uint64_t chara, uint32_t boneId, Vec3* out) {
  const ui::window::WindowSceneHooks& scene = ui::window::GetWindowSceneHooks();
  // An installed hook replaces the whole lookup, including the readiness test, and its result is
  // passed on unchanged.
  if (scene.speakerPoint) return scene.speakerPoint(chara, boneId, out);
  CharaHandle handle = chara;
  Skeleton* skeleton = IsCharaModelReady(&handle) ? GetCharaSkeleton(&handle) : nullptr;
  if (!skeleton) return false;
  int bone = skeleton->FindBone(boneId, -1);
  return GetCharaPosition(&handle, out, bone < 0 ? 0 : bone);
}

}  // namespace

bool IsTailBelow(int d) { return d == 2 || d == 5 || d == 6 || d == 8; }

CWindowStyleBasic::CWindowStyleBasic() {
  SetValue(3, 10);
  SetValue(4, 1);
  SetValue(5, 0);
  SetValue(6, 0);
  SetValue(7, 4118);
  SetValue(8, 4116);
  SetValue(9, 0);
  SetFlag(2, false);
  SetFlag(6, false);
  SetFrameKind(0, -1);
  tailStop_ = TailLength();
  const Vec3* centre = GetScreenAnchor(4);
  SetBasePosition(*centre);
  balloon_ = tail_ = *centre;
  MtxIdentity(&bodyMatrix_);
  MtxIdentity(&tailMatrix_);
}

// Harmless after Release: ReleaseModels returns at once when loaded_ is false.
CWindowStyleBasic::~CWindowStyleBasic() { ReleaseModels(); }

// The base class checks params first; they are read here only after it has accepted them. Scale
// starts at zero so that the pop grows the balloon from nothing.
bool CWindowStyleBasic::Create(const WindowStyleParams* params) {
  if (!CWindowStyle::Create(params)) {
    DebugPrintf("CWindowStyleBasic::Init(): Error (arg == %s)\n", "NULL");
    return false;
  }
  SetFrameKind(int(params->shape), int(params->kind));
  // Flag 2 swaps the two lean weights in PlaceBalloon.
  if (params->options & 0x100) SetFlag(2, true);
  pulseAngle_ = 0;
  scale_[0] = scale_[1] = scale_[2] = 0;
  tail_ = Vec3{0, 0, 0};
  return true;
}

void CWindowStyleBasic::Release() {
  ReleaseModels();
  loaded_ = false;
}

int CWindowStyleBasic::Update() { return CWindowStyle::Update(); }

// In mode 4 (value 6) record 2 is pinned to 480 x 142 whatever the caller asks for. FitBalloon
// reserves 480 x 242 for that mode, the same height plus 100 for the tail side.
void CWindowStyleBasic::SetWidth(int record, float w) {
  CWindowStyle::SetWidth(record, (record == 2 && GetValue(6) == 4) ? 480 : w);
}
void CWindowStyleBasic::SetHeight(int record, float h) {
  CWindowStyle::SetHeight(record, (record == 2 && GetValue(6) == 4) ? 142 : h);
}

// Models are loaded again only when the kind changes. Loading has to come before the tail values
// are set, because TailLength reads the new front tail model and the speeds must reach the new
// instances.
void CWindowStyleBasic::SetFrameKind(int shape, int kind) {
  int old = GetValue(2);
  SetValue(1, shape);
  SetValue(2, kind);
  if (kind != old) LoadModels();
  if (kind == 2) {
    // Kind 2 overshoots: it grows to 1.3, then IsPopDone sets the target back to 1.
    target_[0] = target_[1] = 1.3f;
    target_[2] = 1;
    tailSpeed_ = 1;
    tailStop_ = TailLength();
  } else if (kind == 3) {
    target_[0] = target_[1] = target_[2] = 1;
    tailSpeed_ = 2.5f;
    tailStop_ = 0.85f * TailLength();
  } else {
    target_[0] = target_[1] = target_[2] = 1;
    tailSpeed_ = 1;
    tailStop_ = TailLength();
  }
  models_[kTailFront].SetSpeed(tailSpeed_);
  models_[kTailBack].SetSpeed(tailSpeed_);
}

void CWindowStyleBasic::LoadModels() {
  ReleaseModels();
  int kind = GetValue(2);
  const KindModels& set = kKindModels[(kind >= 0 && kind <= 4) ? kind : 0];
  const int indices[kModelCount] = {set.body[0], set.body[1], set.tail[0], set.tail[1]};
  WindowResourceSet& resources = GetWindowResourceSet();
  for (int role = 0; role < kModelCount; ++role) {
    // A missing resource leaves the role without a model; it draws nothing.
    CSysModelData* data = resources.IsModelIndexValid(indices[role]) ? resources.GetModelData(indices[role]) : nullptr;
    if (data) (void)models_[role].Create(data);
  }
  // Set even if no resource was found, so loaded_ does not prove that a role has a model; code
  // that needs one tests instance() as well.
  loaded_ = true;
  ++loads_;
}

// The frame that drew the models last may still be on the draw thread: the
// instances are freed once that frame has been drawn.
void CWindowStyleBasic::ReleaseModels() {
  if (!loaded_) return;
  for (CSysModelObj& m : models_) {
    if (m.instance()) m.Release();
  }
  loaded_ = false;
}

float CWindowStyleBasic::TailLength() const {
  return models_[kTailFront].instance() ? models_[kTailFront].GetEndFrame() : 0;
}

// Steps one model. A tail is held at tailStop_ once it passes it, while the body models run on.
void CWindowStyleBasic::AdvanceModel(int role) {
  CSysModelObj& m = models_[role];
  if (!m.instance()) return;
  m.Update();
  if ((role == kTailFront || role == kTailBack) && m.currentTime() > tailStop_) m.SetFrame(tailStop_);
}

// Linear position of the text width in the kind's range, with a floor but no upper clamp. For kind
// 0 a width of 210 gives (210 - 40) / 340 = 0.5, a width of 40 gives the floor 0.4, and 480 gives
// about 1.29.
float CWindowStyleBasic::GetWidthWeight() const {
  const ShapeRange& s = Shape(GetValue(2));
  return std::max(s.wFloor, (GetWidth(2) - s.w0) / (s.w1 - s.w0));
}
float CWindowStyleBasic::GetHeightWeight() const {
  const ShapeRange& s = Shape(GetValue(2));
  return std::max(s.hFloor, (GetHeight(2) - s.h0) / (s.h1 - s.h0));
}

// ---- states -----------------------------------------------------------------------------

int CWindowStyleBasic::OnCreated() {
  // Start and target are made equal, and so are the previous and current sizes, so the first pop
  // shows the final shape and only the scale changes.
  startWeight_[0] = targetWeight_[0] = GetWidthWeight();
  startWeight_[1] = targetWeight_[1] = GetHeightWeight();
  morphSize_[0] = prevSize_[0] = GetWidth(2);
  morphSize_[1] = prevSize_[1] = GetHeight(2);
  t_ = 0;
  popping_ = true;
  // Flag 4 stays clear until the pop ends; Draw uses it to hold back the tail while opening.
  SetFlag(4, false);
  SetState(kStyleOpening);
  if (GetValue(2) == 3 && loaded_) {
    AdvanceModel(kTailFront);
    AdvanceModel(kTailBack);
  }
  return 1;
}

// For kind 3 the stop frame depends on the drawn height in record 0, counted in lines of 50 and at
// least one: a height of 120 gives 2 lines and stops the tail at 0.67 of its length. Other kinds
// play to the end.
void CWindowStyleBasic::AdjustTailStop() {
  float factor = 1;
  if (GetValue(2) == 3) {
    float h = GetHeight(0);
    int lines = h <= 0 ? 1 : std::max(1, int(h / 50));
    factor = lines == 1 ? 0.68f : lines == 2 ? 0.67f : 0.65f;
  }
  tailStop_ = TailLength() * factor;
}

// Not a pure test: when kind 2 reaches its overshoot this turns the pop round, sets the target to
// 1 and clears growing_. It therefore reports done only after the way back.
bool CWindowStyleBasic::IsPopDone() {
  bool reached = growing_ ? (scale_[0] >= target_[0] && scale_[1] >= target_[1])
                          : (scale_[0] <= target_[0] && scale_[1] <= target_[1]);
  if (GetValue(2) == 2 && growing_) {
    if (reached) {
      target_[0] = target_[1] = target_[2] = 1;
      growing_ = false;
    }
    return false;
  }
  return reached;
}

// Runs two animations. With popping_ set, the scale steps toward target_; with it clear, t_ runs
// from 0 to 1 and PlaceBalloon blends the size and shape weights with it.
int CWindowStyleBasic::OnOpening() {
  if (!popping_) {
    // A size change during the morph restarts it toward the new size. The size last aimed at
    // becomes the starting size, while startWeight_ is kept from the last finished morph.
    if (GetWidth(2) != morphSize_[0] || GetHeight(2) != morphSize_[1]) {
      targetWeight_[0] = GetWidthWeight();
      targetWeight_[1] = GetHeightWeight();
      prevSize_[0] = morphSize_[0];
      prevSize_[1] = morphSize_[1];
      morphSize_[0] = GetWidth(2);
      morphSize_[1] = GetHeight(2);
      t_ = 0;
    }
    t_ += step_;
    if (t_ < 1) return 0;
    // The finished shape becomes the start of the next morph, and t_ is cut back to exactly 1
    // because the last step can pass it.
    startWeight_[0] = targetWeight_[0];
    startWeight_[1] = targetWeight_[1];
    prevSize_[0] = GetWidth(2);
    prevSize_[1] = GetHeight(2);
    t_ = 1;
    // Kind 2 ends a morph with a second, smaller pop: scale jumps to 1.3 and comes back in steps
    // of 0.05, so the state stays opening for now.
    if (GetValue(2) == 2) {
      scale_[0] = scale_[1] = 1.3f;
      scale_[2] = 1;
      step_ = 0.05f;
      popping_ = true;
      return 0;
    }
    SetState(kStyleOpened);
    return 1;
  }
  AdjustTailStop();
  if (GetValue(2) == 3 && loaded_ && models_[kTailFront].instance()) {
    AdvanceModel(kTailFront);
    AdvanceModel(kTailBack);
    return 0;
  }
  // An axis may pass its target by less than one step; the next call puts it back on the target.
  for (int i = 0; i < 2; ++i) {
    if (growing_)
      scale_[i] = scale_[i] < target_[i] ? scale_[i] + step_ : target_[i];
    else
      scale_[i] = scale_[i] > target_[i] ? scale_[i] - step_ : target_[i];
  }
  if (!IsPopDone()) return 0;
  SetState(kStyleOpened);
  popping_ = false;
  // From here on the tail is drawn even if the style goes back to opening for a morph. The scale
  // is set to exactly 1 to drop any overshoot from the steps.
  SetFlag(4, true);
  scale_[0] = scale_[1] = scale_[2] = 1;
  // The next morph then takes eight updates, as 8 x 0.125 = 1.
  if (GetValue(2) == 2) step_ = 0.125f;
  return 1;
}

int CWindowStyleBasic::OnOpened() {
  for (int role = 0; role < kModelCount; ++role) AdvanceModel(role);
  return 0;
}
int CWindowStyleBasic::OnShown() { return OnOpened(); }

// Both axes lose 0.1 per call, so a full-size balloon is gone after about ten. Rounding can leave
// a scale just below zero, hence the <= test.
int CWindowStyleBasic::OnClosing() {
  for (int i = 0; i < 2; ++i) scale_[i] = scale_[i] > 0 ? scale_[i] - 0.1f : 0;
  if (scale_[0] <= 0 && scale_[1] <= 0) {
    SetState(kStyleCloseDone);
    return 1;
  }
  return 0;
}

int CWindowStyleBasic::OnClosedNotify() {
  SetState(kStyleClosed);
  return 2;
}

// ---- placement ---------------------------------------------------------------------------

void CWindowStyleBasic::GetSpeakerPoint(Vec3* out) {
  CharaHandle handle = GetChara();
  speakerInWorld_ = false;
  // With a speakerPoint hook the character is not validated, but a zero handle still counts as no
  // speaker.
  if (handle == 0 || (!ui::window::GetWindowSceneHooks().speakerPoint && !IsCharaValid(&handle))) {
    // No speaker: the screen centre without a tail, for good.
    if (GetValue(3) == 10 || GetValue(3) == 11) SetValue(3, 4);
    // Direction 0 also makes Draw leave out the tail.
    SetValue(4, 0);
    SetAnchorFactors(out, 4, 0);
    return;
  }
  bool below = IsTailBelow(GetValue(4));
  uint32_t boneId = uint32_t(GetValue(below ? 8 : 7));
  Vec3 p{0, 0, 0};
  if (!SpeakerBonePoint(GetChara(), boneId, &p)) {
    // A speaker not ready yet: the screen centre for now.
    SetAnchorFactors(out, 4, 0);
    return;
  }
  // Raises the point by 20 in world units, before projection, and only when the balloon is above
  // the speaker.
  if (!below && GetSpeaker() == 9) p.y += 20;
  *out = p;
  // Tells FitBalloon that the point still has to be projected; the fallback anchors above are used
  // as they are.
  speakerInWorld_ = true;
}

// Finds the balloon point in balloon_ and returns the direction actually used. Values 3 and 4 must
// be read after GetSpeakerPoint, which may change both when there is no speaker.
int CWindowStyleBasic::FitBalloon() {
  Vec3 p{0, 0, 0};
  GetSpeakerPoint(&p);
  const ui::window::WindowSceneHooks& scene = ui::window::GetWindowSceneHooks();
  if (speakerInWorld_) {
    Vec3 screen{0, 0, 0};
    if (scene.worldToScreen && scene.worldToScreen(p, &screen)) {
      p = screen;
    } else {
      SetAnchorFactors(&p, 4, 0);
    }
  }
  p.z = std::max(0.0f, p.z);
  // Kept before the offset and the fit, so the tail leans toward where the speaker really is, not
  // toward the moved balloon.
  projected_ = p;
  // With flag 8 the offset is added before the fit and stays subject to the screen limits; without
  // it PlaceBalloon adds the offset afterwards.
  if (GetFlag(8)) {
    Vec3 o;
    GetOffset(&o);
    p.x += o.x, p.y += o.y, p.z += o.z;
  }
  int mode = GetValue(6);
  float w, h;
  if (mode == 1 || mode == 4) {
    w = 480, h = 242;
  } else if (mode == 2) {
    w = GetWidth(2), h = GetHeight(2) + 100;
  } else {
    w = GetWidth(1), h = GetHeight(1) + 100;
  }
  w = std::trunc(w), h = std::trunc(h);
  p = Vec3{std::trunc(p.x), std::trunc(p.y), std::trunc(p.z)};
  int d = GetValue(4);
  // Directions 7 and 8 choose a side themselves: they try the centred 1 or 2 first and turn to a
  // corner if a side limit was hit.
  int dir = d == 7 ? 1 : d == 8 ? 2 : d;
  Vec3 fitted = p;
  if (mode != 3) {
    uint32_t hit = FitBalloonToScreen(&fitted, dir, w, h);
    if (d == 7 || d == 8) {
      int turned = dir;
      // With direction 7 and a 300 wide balloon at x = 100, the centred fit hits the left limit of
      // 214. Direction 3 lets the balloon extend to the right, so its limit is 64 and x can stay
      // 100. If both sides were hit, the right one decides.
      if (hit & 1) turned = d == 7 ? 3 : 5;
      if (hit & 2) turned = d == 7 ? 4 : 6;
      if (turned != dir) {
        dir = turned;
        // The second fit starts from the unfitted point, since the first has already moved fitted.
        fitted = p;
        FitBalloonToScreen(&fitted, dir, w, h);
      }
    }
  }
  int placement = GetValue(3);
  // Storing the resolved direction means later calls no longer see 7 or 8 and do not choose a side
  // again.
  if (placement == 11) SetValue(4, dir);
  if (placement == 10) {
    balloon_ = fitted;
  } else if (placement == 11) {
    // Placement 11 takes its point once; flag 3 then keeps the balloon there even if the speaker
    // moves.
    if (!GetFlag(3)) {
      balloon_ = Vec3{fitted.x, fitted.y, 0};
      SetFlag(3, true);
    }
  } else {
    Vec3 a = fitted;
    SetAnchorFactors(&a, placement, dir);
    if (GetFlag(8)) {
      Vec3 o;
      GetOffset(&o);
      a.x += o.x, a.y += o.y, a.z += o.z;
    }
    if (mode != 3) FitBalloonToScreen(&a, dir, w, h);
    balloon_ = a;
  }
  return dir;
}

// Turns the fitted point into everything Draw needs: the blended size in record 0, the two
// matrices and the morph weights. FitBalloon must run first, as it sets balloon_ and projected_.
void CWindowStyleBasic::PlaceBalloon() {
  int dir = FitBalloon();
  const Vec3 b = balloon_;
  // Halfway through a morph from width 200 to 300 (t_ = 0.5) this gives 250. Only record 0 gets
  // the blended size; the text size in record 2 stays the goal.
  float s0w = prevSize_[0] + (GetWidth(2) - prevSize_[0]) * t_;
  float s0h = prevSize_[1] + (GetHeight(2) - prevSize_[1]) * t_;
  CWindowStyle::SetWidth(0, s0w);
  CWindowStyle::SetHeight(0, s0h);
  weight_[0] = startWeight_[0] + (targetWeight_[0] - startWeight_[0]) * t_;
  weight_[1] = startWeight_[1] + (targetWeight_[1] - startWeight_[1]) * t_;
  // The breath moves between 1.00 and 1.02 and its angle stands still during the pop and the
  // closing.
  if (IsState(kStyleOpened) || IsState(kStyleShown)) pulseAngle_ += 0.1f;
  float pulse = 1.01f + 0.01f * std::sin(pulseAngle_);

  Vec3 q = b;
  if (!GetFlag(8)) {
    Vec3 o;
    GetOffset(&o);
    q.x += o.x, q.y += o.y, q.z += o.z;
  }
  float margin = 64;
  const ui::window::WindowSceneHooks& scene = ui::window::GetWindowSceneHooks();
  int32_t story = scene.storyValue ? scene.storyValue() : 0;
  if (GetSystemFlag(2) && story == kStoryBattleWide) margin = 350;
  if (story == kStoryRightTail && dir == 3) dir = 1, margin = 255;
  // w1 is the room needed on one side of a corner tail, h1 the room on either side of a centred
  // one. A width of 300 with a half width of 150 and margin 64 gives 364 and 182, so a centred
  // balloon keeps x within 182 to 1098.
  float w1 = GetWidth(1) + margin, h1 = GetHalfWidth(1) + margin / 2;
  if (dir == 1 || dir == 2) {
    q.x = std::max(q.x, h1);
    q.x = std::min(q.x, 1280 - h1);
  } else if (dir == 3 || dir == 5) {
    if (q.x + w1 > 1280) q.x = 1280 - w1;
  } else if (dir == 4 || dir == 6) {
    if (q.x - w1 < 0) q.x = w1;
  }

  const float tailDistance = Shape(GetValue(2)).tail;
  float hw0 = GetHalfWidth(0), hh0 = GetHalfHeight(0);
  Vec3 tail = q, body = q;
  bool flip = false;
  // The tail sits tailDistance from the point and the body starts at the tail. In direction 3 with
  // q (400, 500), distance 50 and half sizes 150 and 40, the tail is at (415, 450) and the body
  // centre at (550, 410), so its left edge lies on q.x. Directions 1, 3 and 4 put the body above
  // the point and mirror both parts vertically.
  switch (dir) {
    case 1: tail = {q.x, q.y - tailDistance, 0}, body = {tail.x, tail.y - hh0, 0}, flip = true; break;
    case 2: tail = {q.x, q.y + tailDistance, 0}, body = {tail.x, tail.y + hh0, 0}; break;
    case 3: tail = {q.x + 15, q.y - tailDistance, 0}, body = {tail.x - 15 + hw0, tail.y - hh0, 0}, flip = true; break;
    case 4: tail = {q.x - 15, q.y - tailDistance, 0}, body = {tail.x + 15 - hw0, tail.y - hh0, 0}, flip = true; break;
    case 5: tail = {q.x + 15, q.y + tailDistance, 0}, body = {tail.x - 15 + hw0, tail.y + hh0, 0}; break;
    case 6: tail = {q.x - 15, q.y + tailDistance, 0}, body = {tail.x + 15 - hw0, tail.y + hh0, 0}; break;
    default: break;
  }
  body.z = 0, tail.z = 0;
  SetBasePosition(body);
  // The matrices are built again only when what they are made of changed.
  const float breath = (GetFlag(1) && GetValue(2) != 2) ? pulse : 1.0f;
  // Anything that goes into the matrix must also be in this key, or a change to it would not show.
  // The initial NaN values equal nothing, so the first call builds the matrix.
  const MatrixInputs bodyKey{{scale_[0], flip ? -scale_[1] : scale_[1], scale_[2], breath, body.x, body.y}};
  if (!(bodyKey == bodyInputs_)) {
    Matrix4 move;
    MtxTranslation(&move, body.x, body.y, 0);
    bodyMatrix_ = Multiply(Multiply(Scaling(scale_[0], bodyKey.v[1], scale_[2]), Scaling(breath, breath, 1)), move);
    bodyInputs_ = bodyKey;
  }
  tail_ = tail;
  // Only the mirroring and the position matter here: the tail follows neither the pop scale nor
  // the breath.
  const MatrixInputs tailKey{{flip ? -1.0f : 1.0f, tail.x, tail.y, 0, 0, 0}};
  if (!(tailKey == tailInputs_)) {
    Matrix4 move;
    MtxTranslation(&move, tail.x, tail.y, 0);
    tailMatrix_ = Multiply(Scaling(1, tailKey.v[0], 1), move);
    tailInputs_ = tailKey;
  }

  float lean;
  // Flag 6 without flag 7 takes the lean from value 9 in percent, so 50 gives lean_[0] = 0.5; flag
  // 2 has no effect on this path.
  if (GetFlag(6) && !GetFlag(7)) {
    lean = std::clamp(float(GetValue(9)) / 100.0f, -1.0f, 1.0f);
    lean_[0] = lean > 0 ? lean : 0;
    lean_[1] = lean > 0 ? 0 : -lean;
  } else {
    // Full lean is reached at 500 pixels between balloon and speaker: q.x 640 with the speaker at
    // 390 gives 0.5. One of the two weights is always zero.
    lean = std::clamp((q.x - projected_.x) / 500.0f, -1.0f, 1.0f);
    bool mirror = GetFlag(2);
    if (lean > 0) {
      lean_[0] = mirror ? 0 : lean;
      lean_[1] = mirror ? lean : 0;
    } else {
      lean_[0] = mirror ? -lean : 0;
      lean_[1] = mirror ? 0 : -lean;
    }
  }
  models_[kBodyFront].SetMorphWeight("SHAPEID00Shape", weight_[0]);
  models_[kBodyFront].SetMorphWeight("SHAPEID01Shape", weight_[1]);
  models_[kBodyBack].SetMorphWeight("SHAPEID10Shape", weight_[0]);
  models_[kBodyBack].SetMorphWeight("SHAPEID11Shape", weight_[1]);
  models_[kTailFront].SetMorphWeight("SHAPEID00Shape", lean_[0]);
  models_[kTailFront].SetMorphWeight("SHAPEID01Shape", lean_[1]);
  models_[kTailBack].SetMorphWeight("SHAPEID10Shape", lean_[0]);
  models_[kTailBack].SetMorphWeight("SHAPEID11Shape", lean_[1]);
}

// ---- drawing -----------------------------------------------------------------------------

void CWindowStyleBasic::Draw() {
  int state = GetState();
  if (state == kStyleClosed || state == kStyleCreated) return;
  // Opening counts as open only once flag 4 is set, that is, for a morph after the first pop. For
  // kinds other than 3 the tail disappears as soon as closing starts.
  bool open = state == kStyleOpened || state == kStyleShown || (state == kStyleOpening && GetFlag(4));
  bool withTail = GetValue(4) != 0 && GetFlag(5);
  int32_t priority = GetValue(5);
  auto draw = [&](int role, const Matrix4& m) {
    CSysModelObj& obj = models_[role];
    // A role whose resource was missing is skipped, and the other parts are still drawn.
    if (!obj.instance()) return;
    obj.SetMatrix(m);
    obj.Draw(1, priority);
  };
  // The order of the calls matters: the front tail goes between the back and front body. Kind 3
  // draws both tail models after the body instead, and shows them while opening without waiting
  // for flag 4.
  if (GetValue(2) != 3) {
    if (open && withTail) draw(kTailBack, tailMatrix_);
    draw(kBodyBack, bodyMatrix_);
    if (open && withTail) draw(kTailFront, tailMatrix_);
    draw(kBodyFront, bodyMatrix_);
  } else {
    draw(kBodyBack, bodyMatrix_);
    draw(kBodyFront, bodyMatrix_);
    if (state != kStyleClosed && state != kStyleClosing && state != kStyleCloseDone && withTail) {
      draw(kTailBack, tailMatrix_);
      draw(kTailFront, tailMatrix_);
    }
  }
}
