// The HUD's limit clock, defeat counter and combo lines.
#include "battle/present/hud/counters.h"

#include <cstdio>

#include "battle/present/hud/hud_world.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"

namespace {

// Turns frame counts, defeats and combo figures into HUD strings. The clock and the defeat counter
// each keep a flag word in which 1 asks for new text and 2 means shown, so their strings are
// formatted in the draw and only when marked. The combo lines run on a timer instead: Track
// compares this frame's figures with the last ones and restarts the timer on growth, then Fade
// advances it and sets the alpha, using the figures Track stored. Missing dictionary texts become
// empty strings.
const char* Text(uint32_t id) {
  const char* t = GetTextById(id);
  return t ? t : "";
}

}  // namespace

BTL::CBtl2DLimitTimeTask::CBtl2DLimitTimeTask(CTask* parent) : CTask(parent) { text_.SetAnchorPoint(2); }

void BTL::CBtl2DLimitTimeTask::SetShown(bool on) { flags_ = on ? flags_ | 2 : flags_ & ~2u; }

void BTL::CBtl2DLimitTimeTask::SetLimit(uint32_t frames) {
  limit_ = frames;
  // Keeps elapsed at or below the limit, as the remaining time is an unsigned difference and would
  // wrap.
  if (elapsed_ > frames) elapsed_ = frames;
  flags_ |= 1;
}

uint32_t BTL::CBtl2DLimitTimeTask::Step() {
  if (elapsed_ < limit_) {
    ++elapsed_;
    flags_ |= 1;
  }
  return elapsed_;
}

void BTL::CBtl2DLimitTimeTask::SetElapsed(uint32_t frames) {
  elapsed_ = frames < limit_ ? frames : limit_;
  flags_ |= 1;
}

void BTL::CBtl2DLimitTimeTask::DrawClock() {
  if (!IsShown()) return;
  if (flags_ & 1) {
    // For 3750 frames left: 1 minute, 62 % 60 = 2 seconds, and the 30 spare frames give 3000 / 60
    // = 50 hundredths.
    const uint32_t r = limit_ - elapsed_;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%u'%02u\"%02u", r / 3600, (r / 60) % 60,
                  static_cast<unsigned>(float((r % 60) * 100) * 0.016666668f));
    text_.SetText(buf);
    flags_ &= ~1u;
  }
  text_.Draw();
}

BTL::CBtl2DDeadCountTask::CBtl2DDeadCountTask(CTask* parent) : CTask(parent) { text_.SetAnchorPoint(2); }

void BTL::CBtl2DDeadCountTask::SetShown(bool on) { flags_ = on ? flags_ | 2 : flags_ & ~2u; }

void BTL::CBtl2DDeadCountTask::DrawCount() {
  if (!IsShown()) return;
  const HudHooks& h = GetHudHooks();
  const uint32_t count = h.defeatCount ? h.defeatCount() : 0;
  // Only a changed count marks the text, so a new goal appears with the next change of the count.
  // The flag's start value makes the first shown draw write the text.
  if (count != count_) {
    count_ = count;
    flags_ |= 1;
  }
  if (flags_ & 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u/%u", count_, goal_);
    text_.SetText(buf);
    ++renewals_;
    flags_ &= ~1u;
  }
  text_.Draw();
}

BTL::CBtl2DComboTask::CBtl2DComboTask(CTask* parent) : CTask(parent) {
  for (CBtl2DString& s : lines_) {
    s.SetAnchorPoint(8);
    s.SetSpaceWidth(8.0f);
    s.SetAlpha(1.0f);
    s.SetShadow(true);
  }
}

void BTL::CBtl2DComboTask::Write(int side, uint32_t damage, uint32_t hits, uint32_t fb) {
  (void)side;
  char buf[256];
  if (hits != 0) {
    std::snprintf(buf, sizeof buf, "%u %s", damage, Text(180054));
    lines_[0].SetText(buf);
  } else {
    lines_[0].SetText("");
  }
  if (hits < 2) {
    plural_ = 0;
    if (hits == 1) {
      std::snprintf(buf, sizeof buf, "%u %s", hits, Text(180055));
      lines_[1].SetText(buf);
    } else {
      lines_[1].SetText("");
    }
  } else {
    plural_ = 1;
    std::snprintf(buf, sizeof buf, "%u %s", hits, Text(180056));
    lines_[1].SetText(buf);
  }
  if (fb != 0) {
    std::snprintf(buf, sizeof buf, "%u %s", fb, Text(180057));
    lines_[2].SetText(buf);
  } else {
    lines_[2].SetText("");
  }
}

void BTL::CBtl2DComboTask::Track() {
  uint32_t d[2] = {}, hits[2] = {}, fb[2] = {};
  for (int s = 0; s < 2; ++s) {
    HudUnitInfo u;
    if (currentId_[s] != 0 && HudGetUnit(currentId_[s], &u)) {
      d[s] = u.comboDamage;
      hits[s] = u.comboHits;
      fb[s] = u.fbCount;
    }
  }
  auto grew = [&](int s) {
    // When the id has changed, the earlier figures belong to another unit, so a difference is no
    // growth.
    return currentId_[s] == previousId_[s] &&
           ((hits[s] != 0 && previousHits_[s] < hits[s]) || (fb[s] != 0 && previousFb_[s] < fb[s]));
  };
  auto show = [&](int s) {
    Write(s, d[s], hits[s], fb[s]);
    timer_ = 0.0f;
    for (CBtl2DString& l : lines_) l.SetAlpha(1.0f);
  };
  // A visible combo keeps its side: the other one can take over only once the lines are hidden,
  // and then side 0 is tried first.
  if (timer_ < kHidden) {
    const int s = int(shownSide_ & 1);
    if (grew(s)) show(s);
  } else {
    for (int s = 0; s < 2; ++s) {
      if (!grew(s)) continue;
      shownSide_ = uint32_t(s);
      const int32_t rows[2][3] = {{3, 5, 1}, {4, 6, 2}};
      for (int i = 0; i < 3; ++i) lines_[i].SetColorRow(rows[s][i]);
      show(s);
      break;
    }
  }
  // Stored even for a side that was not shown, so its growth is not reported late. The ids chosen
  // below are read in the next Track.
  for (int s = 0; s < 2; ++s) {
    previousDamage_[s] = d[s];
    previousHits_[s] = hits[s];
    previousFb_[s] = fb[s];
    previousId_[s] = currentId_[s];
    currentId_[s] = 0;
  }
  const HudHooks& h = GetHudHooks();
  const int32_t player = h.priorityPlayer ? h.priorityPlayer() : 0;
  HudUnitInfo p;
  if (player != 0 && HudGetUnit(player, &p)) {
    currentId_[1] = player;
    currentId_[0] = p.targetId;
  }
}

void BTL::CBtl2DComboTask::Fade() {
  if (timer_ >= kHidden) return;
  if (timer_ > 1.0f) {
    // Falls from 1 at timer 1.0 to 0 at 1.3; a timer of 1.15 gives 0.5.
    const float a = 1.0f - (timer_ - 1.0f) * 3.3333333f;
    for (CBtl2DString& l : lines_) l.SetAlpha(a);
  }
  timer_ += 0.016666668f;
  const int s = int(shownSide_ & 1);
  // While the shown side still has hits or FB the timer waits at 1.0, fully opaque; the fade
  // starts once both are 0.
  if ((previousHits_[s] != 0 || previousFb_[s] != 0) && timer_ > 1.0f) timer_ = 1.0f;
}

void BTL::CBtl2DComboTask::DrawLines() {
  if (timer_ > kHidden) return;
  for (CBtl2DString& l : lines_) l.Draw();
}

void BTL::CBtl2DComboTask::PlaceLines(float x, float y, float step) {
  lines_[0].SetPosition(x, y + step);
  const int lang = GetTextLanguage();
  const float d = plural_ ? 0.0f : (lang == 0 || lang == 1 ? 27.0f : 0.0f);
  lines_[1].SetPosition(x - d, y + 2 * step);
  lines_[2].SetPosition(x, y + 3 * step);
}
