// The input script's frame schedule and the game's anchor queries.
#include "platform/input/script/script_schedule.h"

#include <algorithm>
#include <utility>

namespace platform::input_script {
namespace {

AnchorQueries gQueries;

bool Ask(bool (*query)()) { return query && query(); }

}  // namespace

void SetAnchorQueries(const AnchorQueries& queries) { gQueries = queries; }
const AnchorQueries& GetAnchorQueries() { return gQueries; }

bool AnchorQueriesComplete() {
  const AnchorQueries& q = gQueries;
  return q.titleIdle && q.mapReady && q.windowOpen && q.battleFighting && q.battleWon && q.battleOver && q.sceneOpen;
}

bool AnchorHolds(const Anchor& a) {
  const AnchorQueries& q = gQueries;
  switch (a.kind) {
    case AnchorKind::kTitleIdle: return Ask(q.titleIdle);
    case AnchorKind::kMapReady: return q.mapReady && q.mapReady(a.map.c_str());
    case AnchorKind::kWindowOpen: return Ask(q.windowOpen);
    case AnchorKind::kWindowClosed: return q.windowOpen && !q.windowOpen();
    case AnchorKind::kBattleFighting: return Ask(q.battleFighting);
    case AnchorKind::kBattleWon: return Ask(q.battleWon);
    case AnchorKind::kBattleOver: return Ask(q.battleOver);
    case AnchorKind::kSceneOpen: return q.sceneOpen && q.sceneOpen(a.scene);
    case AnchorKind::kSceneClosed: return q.sceneOpen && !q.sceneOpen(a.scene);
  }
  return false;
}

ScriptSchedule::ScriptSchedule(InputScript script, Holds holds) : script_(std::move(script)), holds_(holds) {
  const auto& ev = script_.events;
  firstAnchored_ =
      size_t(std::find_if(ev.begin(), ev.end(), [](const ScriptEvent& e) { return e.anchor != 0; }) - ev.begin());
  nextAnchored_ = firstAnchored_;
}

uint32_t ScriptSchedule::Waiting() const {
  return nextAnchored_ < script_.events.size() ? script_.events[nextAnchored_].anchor : 0;
}

void ScriptSchedule::Play(const ScriptEvent& e, std::vector<ScriptEvent>* out) {
  out->push_back(e);
  const auto it = std::find(down_.begin(), down_.end(), e.control);
  if (e.value == 0 && it != down_.end()) down_.erase(it);
  if (e.value != 0 && it == down_.end()) down_.push_back(e.control);
}

bool ScriptSchedule::CutNow(uint32_t anchor) const {
  // anchors[anchor] is the one after anchor `anchor` (counted from 1).
  return moment_ != 0 && frame_ > moment_ && anchor < script_.anchors.size() && script_.anchors[anchor].cuts &&
         holds_(script_.anchors[anchor]);
}

uint32_t ScriptSchedule::Step(std::vector<ScriptEvent>* out) {
  ++frame_;
  const auto& ev = script_.events;
  for (; nextStart_ < firstAnchored_ && ev[nextStart_].frame <= frame_; ++nextStart_) out->push_back(ev[nextStart_]);
  uint32_t anchor = Waiting();
  if (anchor == 0) return 0;
  uint32_t reached = 0;
  if (CutNow(anchor)) {
    // The moment ends here: only the releases of what it holds down play.
    for (; nextAnchored_ < ev.size() && ev[nextAnchored_].anchor == anchor; ++nextAnchored_) {
      const ScriptEvent& e = ev[nextAnchored_];
      if (e.value == 0 && std::find(down_.begin(), down_.end(), e.control) != down_.end()) Play(e, out);
    }
    anchor = reached = Waiting();
    moment_ = frame_;
  }
  // Asked from the frame after the one of the moment before's last event
  // (this frame's events have not been played yet).
  if (moment_ == 0 && holds_(script_.anchors[anchor - 1])) {
    moment_ = frame_;
    reached = anchor;
  }
  if (moment_ == 0) return reached;
  for (; nextAnchored_ < ev.size() && ev[nextAnchored_].anchor == anchor &&
         uint64_t(moment_) + ev[nextAnchored_].frame <= frame_;
       ++nextAnchored_)
    Play(ev[nextAnchored_], out);
  if (Waiting() != anchor) moment_ = 0;  // the next anchor is asked from the next frame
  return reached;
}

}  // namespace platform::input_script
