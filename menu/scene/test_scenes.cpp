/*
 * Three pad-driven scenes exercise font textures, the 2D primitive batcher and the bare scene
 * frame. Constructors raise system flags that the destructors lower, Update turns pad bits into
 * state and returns true to close, and the font and sprite scenes draw from that state. The font
 * scene reloads its texture as soon as the font row changes, but new colors reach the sample only
 * through ApplySample. The selected row, texture offset and scroll are file globals, so they carry
 * over from one scene object to the next.
 */
#include "menu/scene/test_scenes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "input/input.h"
#include "menu/framework/menu_spr.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/font/font_string.h"
#include "ui/text/text_slots.h"

namespace {

constexpr uint32_t kUp = 0x1, kDown = 0x2, kLeft = 0x4, kRight = 0x8, kCancel = 0x2000;
constexpr const char* kSamplePath = "develop/UI/ui_utf8_test.txt";

int32_t gRow = 0;
float gOffset = 0.0f;
float gScroll = 0.0f;

// Indexed by fontRow_, so the order must match the file numbers LoadFontRow works out: index 7 is
// FONTTEX10 and goes with FontTex10.
const char* const kFontRowNames[13] = {"FONTTEXDUMMY", "FONTTEX00", "FONTTEX01", "FONTTEX02", "FONTTEX03",
                                       "FONTTEX04",    "FONTTEX05", "FONTTEX10", "FONTTEX11", "FONTTEX12",
                                       "FONTTEX13",    "FONTTEX14", "FONTTEX15"};
const char* const kSizeNames[3] = {"SMALL", "MIDDLE", "LARGE"};
const char* const kRowLabels[6] = {"FONT", "SIZE", "RED", "GREEN", "BLUE", "APPLY"};

const CSysInput& Pad() { return CSysInput::GetInstance(); }
// Tests the held bits, so a cancel button already down when the scene opens closes it at its first
// Update.
bool CancelHeld() { return (Pad().GetHeld(-1) & kCancel) != 0; }

void PostText(CFontString& text) { PostMenuText(text, 1, 16); }

MenuQuadPost Quad(float x, float y, float w, float h, uint32_t color) { return MenuRectQuad(1, 16, x, y, w, h, color); }

}  // namespace

int32_t GetFontTestRow() { return gRow; }

// ---- font test ----

CTestSceFont::CTestSceFont(CSceneManager* manager)
    : CSceneBase(manager), sampleText_(std::make_unique<CFontString>()), cursorText_(std::make_unique<CFontString>()) {
  for (auto& l : labels_) l = std::make_unique<CFontString>();
  for (auto& v : values_) v = std::make_unique<CFontString>();
  SetSystemFlag(9, 1);
  SetSystemFlag(3, 1);
  uint32_t size = 0;
  // A file that cannot be loaded leaves sample_ empty, and the scene runs with an empty sample.
  if (void* data = LoadFile(kSamplePath, &size, false, false)) {
    // The text ends at the first zero byte or at size, whichever comes first, so the file needs no
    // terminator. The bytes are copied before the buffer is freed.
    sample_.assign(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size));
    MemFree(data);
  }
}

CTestSceFont::~CTestSceFont() {
  SetSystemFlag(9, 0);
  SetSystemFlag(3, 0);
}

void CTestSceFont::LoadFontRow() {
  // Row 0 is the dummy set, rows 1-6 FontTex00-05, rows 7-12 FontTex10-15;
  // the texture takes the current language's place, so its glyph map lays
  // the sample out.
  CFontManager& fonts = GetFontManager();
  fonts.ReleaseTextures();
  char header[40], data[40];
  if (fontRow_ == 0) {
    std::snprintf(header, sizeof header, "sim:/UI/FontDummy.txm");
    std::snprintf(data, sizeof data, "sim:/UI/FontDummy.txv");
  } else {
    // Row 1 gives 0 and row 6 gives 5; row 7 gives 10 + 7 - 7 = 10 and row 12 gives 15, so the
    // numbering jumps from 05 to 10 between rows 6 and 7.
    const int number = fontRow_ <= 6 ? fontRow_ - 1 : 10 + fontRow_ - 7;
    std::snprintf(header, sizeof header, "sim:/UI/FontTex%02d.txm", number);
    std::snprintf(data, sizeof data, "sim:/UI/FontTex%02d.txv", number);
  }
  fonts.LoadFontTexture(header, data, kFontRowNames[fontRow_], std::max(fonts.GetCurrentRow(), 0));
}

void CTestSceFont::ApplySample() {
  // Alpha is always full; the starting 75, 40, 40 packs to 0xFF4B2828. Each channel must stay
  // within 0-255, as the clamp in Update ensures, or it would spill into the neighboring byte.
  const uint32_t c = 0xFF000000u | uint32_t(color_[0]) << 16 | uint32_t(color_[1]) << 8 | uint32_t(color_[2]);
  sampleText_->colors = {c, c, c, c};
  sampleText_->SetText(sample_.c_str());
  sampleText_->SetPosition(100, 260, 0);
}

void CTestSceFont::Begin() {
  color_[0] = 75;
  color_[1] = 40;
  color_[2] = 40;
  fontRow_ = 0;
  sizeIndex_ = 0;
  ApplySample();
  LoadFontRow();
}

bool CTestSceFont::Update() {
  const uint32_t pressed = Pad().GetPressed(-1), repeat = Pad().GetRepeat(-1);
  // Up and down act once per press and stop at the ends, while left and right use the repeat bits,
  // so holding them keeps changing the value.
  if (pressed & kUp) gRow = std::max(gRow - 1, 0);
  if (pressed & kDown) gRow = std::min(gRow + 1, 5);
  // If both directions arrive in one frame, left is applied first: a mid-range value ends where it
  // began, but font row 0 stays at 0 and then moves to 1.
  for (int step : {-1, 1}) {
    if (!(repeat & (step < 0 ? kLeft : kRight))) continue;
    switch (gRow) {
      case 0: {
        const int32_t row = std::clamp(fontRow_ + step, 0, 12);
        // At either end the clamp returns the same row, and the texture is not loaded again.
        if (row != fontRow_) {
          fontRow_ = row;
          LoadFontRow();
        }
        break;
      }
      case 1: sizeIndex_ = std::clamp(sizeIndex_ + step, 0, 2); break;
      case 2:
      case 3:
      // Rows 2-4 map to channels 0-2. Going up from 40 reaches 250, then 260 is clamped to 255,
      // and the next step down gives 245.
      case 4: color_[gRow - 2] = std::clamp(color_[gRow - 2] + 10 * step, 0, 255); break;
      default: ApplySample(); break;
    }
  }
  if (repeat & 0x1000) sampleText_->anchorMode = 1;
  cursorText_->SetText(">>");
  cursorText_->SetPosition(50, 30.0f * float(gRow) + 20, 0);
  char value[32];
  // Rebuilt after the input is handled, so Draw shows this frame's values. Row i sits at y = 30 *
  // i + 20, the same formula as the cursor: row 4 is at 140.
  for (int i = 0; i < 6; ++i) {
    labels_[i]->SetText(kRowLabels[i]);
    labels_[i]->SetPosition(80, 30.0f * float(i) + 20, 0);
    if (i == 0) {
      std::snprintf(value, sizeof value, "%s", kFontRowNames[fontRow_]);
    } else if (i == 1) {
      std::snprintf(value, sizeof value, "%s", kSizeNames[sizeIndex_]);
    } else if (i < 5) {
      std::snprintf(value, sizeof value, "%d", int(color_[i - 2]));
    } else {
      value[0] = 0;
    }
    values_[i]->SetText(value);
    values_[i]->SetPosition(300, 30.0f * float(i) + 20, 0);
  }
  return CancelHeld();
}

void CTestSceFont::Draw() {
  // Measured at draw time so the backing follows the text: a 300 by 100 sample at (100, 260) gets
  // a 340 by 140 quad at (80, 240).
  const CFontString::Size size = sampleText_->GetSize();
  PostMenuQuad(Quad(sampleText_->posX - 20, sampleText_->posY - 20, size.width + 40, size.height + 40, 0xFFFFFFFFu));
  PostText(*sampleText_);
  PostText(*cursorText_);
  for (auto& l : labels_) PostText(*l);
  for (auto& v : values_) PostText(*v);
}

// ---- sprite test ----

CTestSceSprite::CTestSceSprite(CSceneManager* manager)
    : CSceneBase(manager),
      primitive_(std::make_unique<CSysPrimitive>()),
      dictionary_(std::make_unique<CSysTexDic>()),
      text_(std::make_unique<CFontString>()) {
  for (auto& t : textures_) t = std::make_unique<CSysTexObj>();
  SetSystemFlag(9, 1);
}

CTestSceSprite::~CTestSceSprite() {
  // The texture objects were set up from the dictionary, so they are released before it.
  for (auto& t : textures_) t->Release();
  dictionary_->Release();
  primitive_->Destroy();
  SetSystemFlag(9, 0);
}

void CTestSceSprite::Begin() {
  selector_ = 0;
  primitive_->Create(64);
  dictionary_->Load("sim:/UI/MenuWorldmap000.txm", "sim:/UI/MenuWorldmap000.txv", true);
  for (auto& t : textures_) t->Init("U_MENUWORLDMAP000", dictionary_.get());
}

bool CTestSceSprite::Update() { return CancelHeld(); }

void CTestSceSprite::Draw() {
  const uint32_t held = Pad().GetHeld(-1);
  // 0x4000 is tested first and wins when both modifiers are held. The offset moves on each Draw
  // call, so its speed follows drawing and not Update.
  const float step = (held & 0x4000) ? 0.01f : (held & 0x8000) ? 0.000001f : 0.0001f;
  if (held & kRight) gOffset += step;
  if (held & kLeft) gOffset -= step;
  PostMenuQuad(Quad(100, 100, 400, 400, 0xFFFFFFFFu));
  PostMenuQuad(Quad(100, 100, 512, 512, 0xFF000000u));

  SysPrimitiveVertex strip[8] = {};
  const float xs[4] = {100, 600, 1100, 1600};
  // Vertices come in top and bottom pairs: i = 5 gives x = 1100, y = 600, u = 2 + gOffset, v = 1.
  // The strip forms three squares of 500 units, each one texture width in u, so most of it samples
  // outside 0-1.
  for (int i = 0; i < 8; ++i) {
    SysPrimitiveVertex& v = strip[i];
    v.x = xs[i / 2];
    v.y = (i % 2) ? 600.0f : 100.0f;
    v.color = 0xFFFFFFFFu;
    v.u = float(i / 2) + gOffset;
    v.v = float(i % 2);
  }
  primitive_->Begin(CSysPrimitive::kTriangleStrip);
  primitive_->AddVertices(strip, 8);
  primitive_->SetTexture(textures_[0].get(), nullptr);
  primitive_->Draw(1, 16, 0, 0);

  char value[32];
  std::snprintf(value, sizeof value, "%f", double(gOffset));
  // Slot 0 is filled first because the \v(0) marker in the next text refers to it.
  SetTextSlotString(0, value, nullptr);
  text_->SetText("val = \v(0)\n");
  text_->SetPosition(100, 50, 0);
  PostText(*text_);
  CFontString fixed;
  fixed.SetText("ABCDEFG abcdefg 0123456789");
  fixed.SetPosition(800, 300, 0);
  fixed.SetScale(1.0f + gOffset, 1.0f + gOffset, 1.0f);
  PostText(fixed);

  gScroll += 0.01f;
  MenuQuadPost scroll = Quad(700, 100, 400, 400, 0xFFFFFFFFu);
  scroll.key.u = gScroll;
  scroll.texture = textures_[selector_ & 1].get();
  PostMenuQuad(scroll);
}

// ---- template ----

CTestSceTemp::CTestSceTemp(CSceneManager* manager) : CSceneBase(manager) { SetSystemFlag(9, 1); }
CTestSceTemp::~CTestSceTemp() { SetSystemFlag(9, 0); }
// Uses the press and not the held state, so a button kept down from before does not close this
// scene.
bool CTestSceTemp::Update() { return (Pad().GetPressed(-1) & kCancel) != 0; }
