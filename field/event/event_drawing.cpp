// The shop label's and the site name display's drawing.
#include "field/event/event_drawing.h"

#include <cstdio>

#include "engine/file/load_file.h"
#include "engine/math.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/sys_model.h"
#include "ui/text/font/font_string.h"
#include "ui/text/text_language.h"

namespace {

// Draw queue 1, the list the other field displays draw into.
constexpr int kQueue = 1;
constexpr int32_t kKey = 0;

// ---- the shop label ----

CSysTexObj* gPlate = nullptr;
CFontString* gLabelText = nullptr;

CFontString* LabelText(const char* text) {
  if (gLabelText == nullptr) {
    gLabelText = new CFontString();
    gLabelText->glyphWidth = gLabelText->glyphHeight = 30;
    gLabelText->colors = {0xFFFAFAF5u, 0xFFD2E6A0u, 0xFFFAFAF5u, 0xFFD2E6A0u};
    // A black shadow (the font string's shadow takes the text's alpha).
    gLabelText->shadow = true;
  }
  gLabelText->SetText(text);
  return gLabelText;
}

void DrawPlatePiece(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
  if (gPlate == nullptr) {
    gPlate = new CSysTexObj();
    gPlate->Init("U_USUALFIEINFO03", nullptr);
  }
  DrawEventQuad(gPlate, x0, y0, x1, y1, u0, v0, u1, v1, 0xFFFFFFFFu, kKey);
}

float MeasureLabel(const char* text) { return LabelText(text)->GetSize().width; }
bool LabelHasExtraLine(const char* text) { return LabelText(text)->GetNewLineCount() > 0; }

void DrawLabel(const char* text, float x, float y) {
  CFontString* s = LabelText(text);
  s->SetPosition(x, y, 0);
  s->ApplyAlign();
  s->Draw(kQueue, kKey);
}

// ---- the site name display ----

struct SiteAssets {
  CSysModelData data;
  CSysModelObj model;
  CSysTexDic dictionary;
  CSysTexObj picture;
  bool modelMade = false;
};
SiteAssets* gSite = nullptr;

void LoadSite(const char* code) {
  if (gSite == nullptr) gSite = new SiteAssets();
  SiteAssets& s = *gSite;
  if (const base::Status st = s.data.Load("sim:/UI/Site00.dat", "sim:/UI/Site00.dav"); st.ok())
    s.modelMade = s.model.Create(&s.data).ok();
  else
    DebugPrintf("site name: %s\n", st.error().ToString().c_str());
  char header[96], data[96], picture[64];
  std::snprintf(header, sizeof header, "sim:/UI/TownMap%s.txm", code);
  std::snprintf(data, sizeof data, "sim:/UI/TownMap%s.txv", code);
  std::snprintf(picture, sizeof picture, "U_MAP_%s", code);
  s.dictionary.Load(header, data, false);
  s.picture.Init(picture, &s.dictionary);
  DebugPrintf("site name %s shown\n", code);
}

void ReleaseSite() {
  if (gSite == nullptr) return;
  DebugPrintf("site name released\n");
  if (gSite->modelMade) gSite->model.Release();
  gSite->data.Release();
  gSite->picture.Release();
  gSite->dictionary.Release();
  delete gSite;
  gSite = nullptr;
}

bool SiteModelAnimating() { return gSite != nullptr && gSite->modelMade && gSite->model.playing(); }

void UpdateSiteModel() {
  if (gSite != nullptr && gSite->modelMade) gSite->model.Update();
}

void SetSiteModelAlpha(float alpha) {
  if (gSite != nullptr && gSite->modelMade) gSite->model.SetColor(1, 1, 1, alpha);
}

void DrawSite(const SiteNameDisplay& display) {
  if (gSite == nullptr || display.current < 0 || size_t(display.current) >= display.records.size()) return;
  const SiteParams& p = display.records[size_t(display.current)].params;
  if (gSite->modelMade) {
    Matrix4 m, t;
    MtxRotationX(&m, kPi);
    MtxTranslation(&t, float(p.words[8]), float(p.words[9]), 0);
    MtxMultiply(&m, &m, &t);
    gSite->model.SetMatrix(m);
    gSite->model.Draw(1, 0);
  }
  KW::CTextureBase* texture = TexDicEntryGetTexture(gSite->picture.GetEntry());
  if (texture == nullptr) return;
  for (const SiteQuad& q :
       SiteNameQuads(display, GetTextLanguage(), float(texture->GetWidth()), float(texture->GetHeight())))
    DrawEventQuad(&gSite->picture, q.x, q.y, q.x + q.width, q.y + q.height, q.u0, q.v0, q.u1, q.v1, q.color, kKey);
}

uint32_t Argb(int32_t a, int32_t r, int32_t g, int32_t b) {
  auto c = [](int32_t v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

}  // namespace

void DrawEventQuad(CSysTexObj* texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                   uint32_t color, int32_t key) {
  DrawScreenQuad(texture, x0, y0, x1, y1, u0, v0, u1, v1, color, kQueue, key);
}

std::vector<SiteQuad> SiteNameQuads(const SiteNameDisplay& display, int language, float tw, float th) {
  std::vector<SiteQuad> out;
  if (display.current < 0 || size_t(display.current) >= display.records.size() || !(tw > 0) || !(th > 0)) return out;
  const SiteParams& p = display.records[size_t(display.current)].params;
  const int32_t* w = p.words;
  const float ax = float(w[8]), ay = float(w[9]);
  auto quad = [&](int32_t x, int32_t y, int32_t u, int32_t v, int32_t width, int32_t height, float sx, float sy,
                  uint32_t color) {
    out.push_back({ax + float(x), ay + float(y), float(width) * sx, float(height) * sy, float(u) / tw, float(v) / th,
                   (float(u) + float(width)) / tw, (float(v) + float(height)) / th, color});
  };
  auto element = [&](int src, int offset, float sx, float sy, uint32_t color) {
    quad(w[offset], w[offset + 1], w[src], w[src + 1], w[src + 2], w[src + 3], sx, sy, color);
  };
  const SiteLetterTable& table = GetSiteLetterTable(language);
  const SiteLetters letters = SiteLettersOf(table, display.current);
  if (display.counter > w[10]) element(11, 15, p.Float(18), p.Float(19), Argb(display.mapAlpha, w[20], w[21], w[22]));
  if (letters.drawName && display.counter > w[32])
    element(33, 37, p.Float(40), p.Float(40), Argb(display.nameAlpha, 255, 255, 255));
  for (int32_t i = letters.first; i < letters.first + letters.count; ++i) {
    const SiteLetterPiece& piece = table.pieces[size_t(i)];
    if (display.counter > piece.start)
      quad(piece.x, piece.y, piece.u, piece.v, piece.width, piece.height, 1.0f, 1.0f,
           Argb(display.letterAlpha[size_t(i)], 255, 255, 255));
  }
  if (display.counter > w[24]) element(25, 29, 1.0f, 1.0f, Argb(display.secondAlpha, 255, 255, 255));
  return out;
}

void AddShopLabelDrawing(ShopLabelHooks* hooks) {
  hooks->drawPiece = DrawPlatePiece;
  hooks->measureText = MeasureLabel;
  hooks->extraLine = LabelHasExtraLine;
  hooks->drawText = DrawLabel;
}

SiteNameHooks SiteNameDrawing() {
  SiteNameHooks h;
  h.load = LoadSite;
  h.release = ReleaseSite;
  h.modelAnimating = SiteModelAnimating;
  h.updateModel = UpdateSiteModel;
  h.setModelAlpha = SetSiteModelAlpha;
  h.draw = DrawSite;
  return h;
}
