// Skit subtitle data and the subtitle view.
#include "field/skit/skit_subtitles.h"

#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "field/skit/skit_list.h"
#include "field/skit/skit_system.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/device/front/sys_primitive.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"

namespace Chat {

// Reads the line count at byte 12, the line table offset at 16 and the string area offset at 20,
// then copies the strings, so the result does not depend on the input buffer. One bad offset
// refuses the whole entry.
base::Result<std::vector<ChatSubtitleLine>> ParseChatSubtitles(const void* data, size_t size) {
  if (data == nullptr) return base::Error::At("no subtitle data", 0);
  const base::ByteView view(data, size);
  base::ByteReader r(view);
  r.Seek(12);
  const uint32_t count = r.U32("line count");
  const uint32_t lines = r.U32("line table offset");
  const uint32_t strings = r.U32("string area offset");
  if (!r.ok()) return base::Error::At("subtitle header shorter than 24 bytes", 0);
  if (strings > size) return base::Error::At("string area outside the entry", 20);
  // Testing lines first keeps the subtraction from wrapping, and dividing avoids an overflowing
  // product. This also bounds the vector sized from count below.
  if (lines > size || count > (size - lines) / kSubtitleLineSize)
    return base::Error::At("line table outside the entry", 16);
  auto text = [&](uint64_t offset, std::string* out) {
    const char* s = nullptr;
    // Offsets count from the string area: with 500 bytes and strings at 400, offset 100 is
    // refused. Comparing before adding keeps a huge 64-bit offset from wrapping round.
    if (offset >= size - strings || !view.CString(size_t(strings + offset), &s)) return false;
    *out = s;
    return true;
  };
  std::vector<ChatSubtitleLine> out(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = view.data() + lines + size_t(i) * kSubtitleLineSize;
    ChatSubtitleLine& line = out[i];
    line.index = int32_t(i);
    const size_t at = lines + size_t(i) * kSubtitleLineSize;
    if (!text(base::LoadU64LE(p), &line.name)) return base::Error::At("speaker name outside the string area", at);
    for (int k = 0; k < kSubtitleLanguages; ++k)
      if (!text(base::LoadU64LE(p + 8 + 8 * k), &line.texts[size_t(k)]))
        return base::Error::At("line text outside the string area", at + 8 + 8 * size_t(k));
    line.speaker = int32_t(base::LoadU32LE(p + 96));
  }
  return out;
}

void ChatSubtitleData::Load(IChatMovieObject* movie, const void* data, size_t size) {
  if (movie == nullptr || data == nullptr) return;
  auto parsed = ParseChatSubtitles(data, size);
  if (!parsed) {
    DebugPrintf("skit subtitles refused: %s\n", parsed.error().ToString().c_str());
    return;
  }
  lines_ = std::move(parsed.value());
  lineCount_ = int32_t(lines_.size());
  OpenChatMovie(movie, lineCount_);
  // cues_ keeps the pointer the movie returns, not a copy, so it is good only while the movie
  // keeps that array.
  cues_ = movie->GetCue(0);
  cueCount_ = movie->GetCueCount();
  // A zero count keeps the cue loop in ChatSubtitleView::Update from running on a null array.
  if (cues_ == nullptr) cueCount_ = 0;
  loaded_ = true;
}

// A bad index gives 0, the value that makes FillRow use the line's own name.
int ChatSubtitleData::GetLineSpeaker(int i) { return LineOk(i) ? lines_[size_t(i)].speaker : 0; }
const char* ChatSubtitleData::GetLineName(int i) { return LineOk(i) ? lines_[size_t(i)].name.c_str() : nullptr; }
const char* ChatSubtitleData::GetLineText(int i, int language) {
  if (!LineOk(i) || language < 0 || language >= kSubtitleLanguages) return nullptr;
  return lines_[size_t(i)].texts[size_t(language)].c_str();
}
int ChatSubtitleData::GetCueFirstFrame(int i) { return CueOk(i) ? cues_[i].firstFrame : -1; }
int ChatSubtitleData::GetCueLastFrame(int i) { return CueOk(i) ? cues_[i].lastFrame : -1; }
int ChatSubtitleData::GetCueKind(int i) { return CueOk(i) ? cues_[i].value : 0; }
const char* ChatSubtitleData::GetCueText(int i) { return CueOk(i) ? cues_[i].text : nullptr; }
bool ChatSubtitleData::IsCueShown(int i) { return CueOk(i) && cues_[i].shown != 0; }
// The mark goes into the array obtained from the movie and keeps a cue from firing again on its
// later frames.
void ChatSubtitleData::SetCueShown(int i) {
  if (CueOk(i)) cues_[i].shown = 1;
}

}  // namespace Chat

std::string ChatSpeakerName(int32_t id) {
  auto text = [](uint32_t t) {
    const char* s = GetTextById(t);
    // A std::string must not be built from a null pointer, so a missing text becomes an empty one.
    return std::string(s != nullptr ? s : "");
  };
  if (id >= 1 && id <= 9) {
    CPCStatus* status = GetGameData().GetPCStatus(id);
    if (status == nullptr) return text(0);
    if (id == 2) {
      const int64_t p = int64_t(GetChatStoryProgress());
      const ChatSystemValues& v = GetChatSystemValues();
      // The window is tested first, both ends included, so inside it this text wins even if
      // secondNameFrom has been reached.
      if (v.nameWindowFirst <= p && p <= v.nameWindowLast) return text(10132);
      if (p >= v.secondNameFrom) return status->GetLastName();
    }
    return status->GetDisplayName();
  }
  if (id == 255) return text(20027);
  if (id == 254) return text(20087);
  return text(0);
}

namespace {
float MeasureWidth(const CFontString& s) { return s.GetSize().width; }
// Shared by all views; SetMeasure replaces it, and null puts MeasureWidth back.
ChatSubtitleView::Measure gMeasure = MeasureWidth;

void SetUpRowString(CFontString& s, float x, float y, const char* text) {
  s.colors = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  s.glyphWidth = s.glyphHeight = 30;
  s.SetScale(1, 1, 1);
  s.SetText(text);
  s.SetPosition(x, y, 0);
}
}  // namespace

void ChatSubtitleView::SetMeasure(Measure measure) { gMeasure = measure != nullptr ? measure : MeasureWidth; }

// Takes ownership of data; the object held before is released, then deleted. The rows sit at y
// 528, 600 and 672.
void ChatSubtitleView::Attach(Chat::IChatSubtitleObject* data) {
  if (data_ != nullptr) {
    data_->Release();
    delete data_;
  }
  data_ = data;
  for (int r = 0; r < 3; ++r) {
    visible_[r] = r == 0;
    const float y = 528.0f + 72.0f * float(r);
    SetUpRowString(names_[r], 110.0f, y, "");
    SetUpRowString(colons_[r], 312.5f, y, ":");
    SetUpRowString(texts_[r], 340.0f, y, "");
  }
  lineCounter_ = currentCue_ = lastFrame_ = -1;
  frame_ = frameCount_ = 0;
  hidden_ = false;
}

void ChatSubtitleView::Detach() {
  if (data_ == nullptr) return;
  data_->Release();
  delete data_;
  data_ = nullptr;
}

bool ChatSubtitleView::IsReady() { return Data()->IsReady(); }

void ChatSubtitleView::FillRow(int r, int line) {
  Chat::IChatSubtitleObject* d = Data();
  CFontString& text = texts_[r];
  CFontString& name = names_[r];
  // The scale goes back to 1 before measuring, so a squeeze from the last line does not carry
  // over.
  text.SetScale(1, 1, 1);
  name.SetScale(1, 1, 1);
  const char* t = d->GetLineText(line, GetTextLanguage());
  text.SetText(t != nullptr ? t : "");
  const int32_t speaker = d->GetLineSpeaker(line);
  if (speaker != 0) {
    name.SetText(ChatSpeakerName(speaker).c_str());
  } else {
    const char* n = d->GetLineName(line);
    name.SetText(n != nullptr ? n : "");
  }
  const float nameWidth = gMeasure(name);
  // A name twice as wide as the limit gets a horizontal scale of 0.5; one that fits keeps 1.
  if (nameWidth > kNameMaxWidth) name.SetScale(kNameMaxWidth / nameWidth, 1, 1);
  const float textWidth = gMeasure(text);
  if (textWidth > kTextMaxWidth) text.SetScale(kTextMaxWidth / textWidth, 1, 1);
}

void ChatSubtitleView::Update(int32_t frame, int32_t frameCount) {
  frame_ = frame;
  frameCount_ = frameCount;
  if (frame == lastFrame_) return;
  Chat::IChatSubtitleObject* d = Data();
  // Frame 0 blanks the text through hidden_. Update does not turn visible_[0] off, so a kind 1 cue
  // only has to clear hidden_ to show its row.
  if (frame == 0) {
    hidden_ = true;
    visible_[1] = visible_[2] = false;
    lastFrame_ = frame;
    return;
  }
  int cue = -1;
  for (int i = 0; i < d->GetCueCount(); ++i) {
    // The shown test lets overlapping cues take turns: with cue 0 on frames 10 to 20 and cue 1 on
    // 15 to 25, cue 0 fires at 10 and cue 1 at 15.
    if (d->GetCueFirstFrame(i) <= frame && frame <= d->GetCueLastFrame(i) && !d->IsCueShown(i)) {
      cue = i;
      break;
    }
  }
  if (cue >= 0) {
    d->SetCueShown(cue);
    currentCue_ = cue;
    const int kind = d->GetCueKind(cue);
    if (kind == 1) {
      if (++lineCounter_ < d->GetLineCount()) {
        hidden_ = false;
        FillRow(0, lineCounter_);
        visible_[1] = visible_[2] = false;
      }
    } else if (kind == 2) {
      hidden_ = true;
      visible_[1] = visible_[2] = false;
    } else if (kind == 3 || kind == 4) {
      hidden_ = false;
      const int rows = kind == 3 ? 2 : 3;
      for (int r = 0; r < rows; ++r) {
        if (++lineCounter_ >= d->GetLineCount()) break;
        FillRow(r, lineCounter_);
        visible_[r] = true;
      }
      // Without this, a two-row cue after a three-row one would keep the old third row.
      for (int r = rows; r < 3; ++r) visible_[r] = false;
    }
  }
  lastFrame_ = frame;
}

void ChatSubtitleView::Draw() {
  CSysPrimitive* prim = GetSysPrimitive();
  if (prim == nullptr || prim->GetVertexCapacity() == 0) return;
  prim->Begin(CSysPrimitive::kQuadBatch);
  prim->AddQuadOneColor(0, 524, 0, 1280, 196, 0, 0xFF000000u, 0, 0, 0, 0, 0);
  prim->SetTexture(nullptr, nullptr);
  prim->SetMatrix(nullptr);
  prim->Draw(1, 0, 0, 0);
  // The band from y 524 to 720 is already drawn, so it stays on screen while the text is hidden.
  if (hidden_) return;
  for (int r = 0; r < 3; ++r) {
    if (!visible_[r]) continue;
    names_[r].Draw(1, 0);
    colons_[r].Draw(1, 0);
    texts_[r].Draw(1, 0);
  }
}
