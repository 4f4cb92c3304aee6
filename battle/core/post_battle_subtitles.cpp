#include "battle/core/post_battle_subtitles.h"

#include <algorithm>

#include "engine/file/load_file.h"
#include "sound/game/voice_tables.h"
#include "ui/text/string_dic.h"

namespace BTL {
namespace {

constexpr SubtitleLayout kLayouts[2] = {
    {150, 450, 340, 40, 30, 2, 22, 22, 85, 85, 3},
    {150, 450, 340, 40, 30, 2, 26, 28, 90, 90, 0},
};
SubtitleDrawSink gDraw = nullptr;

}  // namespace

const SubtitleLayout& GetSubtitleLayout(int32_t language) { return kLayouts[language == 0 ? 0 : 1]; }
void SetSubtitleDrawSink(SubtitleDrawSink sink) { gDraw = sink; }

void CPostBattleSubtitles::AddSubtitle(const char* name, int32_t speaker, const char* cue) {
  std::string text;
  // The table look-up upper-cases the label itself.
  if (const std::optional<uint32_t> id = FindPostBattleVoiceText(cue)) {
    if (const char* t = GetTextById(*id)) text = t;
  }
  ::DebugPrintf("battle: subtitle %s, %s of character %d: \"%s\"\n", cue ? cue : "", name ? name : "", speaker,
                text.c_str());
  AddLine(name ? name : "", text, speaker);
}

void CPostBattleSubtitles::AddLine(const std::string& name, const std::string& text, int32_t speaker) {
  SubtitleLine first{name + " : ", text, 0, speaker};
  std::string rest;
  bool split = false;
  if (const size_t nl = text.find('\n'); nl != std::string::npos) {
    first.text = text.substr(0, nl);
    rest = text.substr(nl + 1);
    rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
    split = true;
  } else if (text.size() > kLineBytes) {
    size_t at = text.find(' ', kLineBytes);
    if (at == std::string::npos) at = text.rfind(' ', kLineBytes - 1);
    if (at != std::string::npos) {
      first.text = text.substr(0, at);
      rest = text.substr(at + 1);
      split = true;
    }
  }
  lines_.push_front(first);
  // The continuation goes in front of its first part: it is drawn below.
  if (split) lines_.push_front({first.name, rest, 0, -1});
  // One removal per added subtitle; split subtitles one after another would
  // otherwise grow the list by one each, so it never keeps more than one
  // line over the layout's count.
  const size_t keep = size_t(GetSubtitleLayout(language_).lines);
  if (lines_.size() > keep) lines_.pop_back();
  while (lines_.size() > keep + 1) lines_.pop_back();
}

void CPostBattleSubtitles::Update(bool shown) {
  if (!shown) return;
  const SubtitleLayout& layout = GetSubtitleLayout(language_);
  float y = layout.bottomY;
  for (SubtitleLine& line : lines_) {
    line.alpha = line.alpha + 18 > 255 ? 255 : line.alpha + 18;
    if (gDraw) gDraw(line, icons_ ? layout.nameX + layout.iconColumn : layout.nameX, y, layout, icons_);
    y -= line.speaker != -1 ? layout.step : layout.continuationStep;
  }
}

}  // namespace BTL
