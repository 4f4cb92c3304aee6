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
  return q.titleIdle && q.mapReady && q.windowOpen && q.battleFighting && q.battleOver && q.sceneOpen;
}

bool AnchorHolds(const Anchor& a) {
  const AnchorQueries& q = gQueries;
  switch (a.kind) {
    case AnchorKind::kTitleIdle: return Ask(q.titleIdle);
    case AnchorKind::kMapReady: return q.mapReady && q.mapReady(a.map.c_str());
    case AnchorKind::kWindowOpen: return Ask(q.windowOpen);
    case AnchorKind::kWindowClosed: return q.windowOpen && !q.windowOpen();
    case AnchorKind::kBattleFighting: return Ask(q.battleFighting);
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

uint32_t ScriptSchedule::Step(std::vector<ScriptEvent>* out) {
  ++frame_;
  const auto& ev = script_.events;
  for (; nextStart_ < firstAnchored_ && ev[nextStart_].frame <= frame_; ++nextStart_) out->push_back(ev[nextStart_]);
  const uint32_t anchor = Waiting();
  if (anchor == 0) return 0;
  uint32_t reached = 0;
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
    out->push_back(ev[nextAnchored_]);
  if (Waiting() != anchor) moment_ = 0;  // the next anchor is asked from the next frame
  return reached;
}

}  // namespace platform::input_script
