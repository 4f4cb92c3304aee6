// The input script's frame schedule and the game's anchor queries.
#include "platform/input/script/script_schedule.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform::input_script {
namespace {

AnchorQueries gQueries;

bool Ask(bool (*query)()) { return query && query(); }

// Half the stick: the leader's walking pace (the field runs from 0.7 on).
constexpr double kWalkDeflection = 0.5;
// A walk's stick is sent again when an axis moved by more than this (about
// half a degree of direction), not every frame.
constexpr int32_t kSteerStep = 160;

constexpr int32_t kStickAxes[2] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY};

int StickIndex(const Control& c) {
  if (c.kind != ControlKind::kAxis) return -1;
  return c.code == SDL_CONTROLLER_AXIS_LEFTX ? 0 : c.code == SDL_CONTROLLER_AXIS_LEFTY ? 1 : -1;
}

}  // namespace

void SetAnchorQueries(const AnchorQueries& queries) { gQueries = queries; }
const AnchorQueries& GetAnchorQueries() { return gQueries; }

bool AnchorQueriesComplete() {
  const AnchorQueries& q = gQueries;
  return q.titleIdle && q.mapReady && q.windowOpen && q.battleFighting && q.battleWon && q.battleOver && q.sceneOpen &&
         q.leaderPlace;
}

bool InstalledLeaderPlace(LeaderPlace* out) { return gQueries.leaderPlace && gQueries.leaderPlace(out); }

void WalkStick(const LeaderPlace& p, float x, float z, int16_t* stickX, int16_t* stickY) {
  const double dx = double(x) - p.x, dz = double(z) - p.z;
  // The stick (sx, sy) moves the leader along rightX * sx + forwardX * sy
  // (and so for z): solved for the way to the point.
  const double det = double(p.rightX) * p.forwardZ - double(p.forwardX) * p.rightZ;
  double sx = dx, sy = dz;
  if (std::fabs(det) > 1e-6) {
    sx = (dx * p.forwardZ - double(p.forwardX) * dz) / det;
    sy = (double(p.rightX) * dz - dx * p.rightZ) / det;
  }
  const double n = std::hypot(sx, sy);
  if (!(n > 0.0)) {
    *stickX = *stickY = 0;
    return;
  }
  *stickX = static_cast<int16_t>(std::lround(sx / n * kWalkDeflection * 32767.0));
  *stickY = static_cast<int16_t>(std::lround(-sy / n * kWalkDeflection * 32767.0));  // SDL's y is down
}

std::string DescribeWalkEnd(const WalkReport& r) {
  char place[160] = "";
  if (r.placed)
    std::snprintf(place, sizeof place, " at (%.1f, %.1f), %.1f from (%g, %g)", double(r.x), double(r.z),
                  double(r.distance), double(r.to.x), double(r.to.z));
  const std::string after = ", after " + std::to_string(r.frames) + " frames";
  switch (r.end) {
    case WalkEnd::kArrived: return "arrived" + std::string(place) + after;
    case WalkEnd::kLeft: return "ended: the leader left the field to walk" + after;
    case WalkEnd::kCutShort: return "cut short by line " + std::to_string(r.by) + place + after;
    case WalkEnd::kGaveUp: return "gave up" + std::string(place) + after;
  }
  return "?";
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
    case AnchorKind::kArrived: return false;  // the schedule's own
  }
  return false;
}

ScriptSchedule::ScriptSchedule(InputScript script, Holds holds, Place place)
    : script_(std::move(script)), holds_(holds), place_(place) {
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

bool ScriptSchedule::Reached(const Anchor& a) const { return a.kind == AnchorKind::kArrived ? !walking_ : holds_(a); }

bool ScriptSchedule::CutNow(uint32_t anchor) const {
  // anchors[anchor] is the one after anchor `anchor` (counted from 1).
  return moment_ != 0 && frame_ > moment_ && anchor < script_.anchors.size() && script_.anchors[anchor].cuts &&
         Reached(script_.anchors[anchor]);
}

void ScriptSchedule::EndWalk(WalkEnd end, uint32_t by, const LeaderPlace* at) {
  WalkReport r;
  r.end = end;
  r.line = walk_.line;
  r.by = by;
  r.frames = frame_ - walkStart_;
  r.to = walk_.walk;
  if (at) {
    r.placed = true;
    r.x = at->x;
    r.z = at->z;
    r.distance = float(std::hypot(double(walk_.walk.x) - at->x, double(walk_.walk.z) - at->z));
  }
  ended_.push_back(r);
  walking_ = false;
  if (end == WalkEnd::kGaveUp) gaveUp_ = true;
}

void ScriptSchedule::StepWalk(std::vector<ScriptEvent>* out, const bool touched[2]) {
  int16_t want[2] = {0, 0};
  bool release = false;  // a walk ended: the stick it moved goes back
  if (!ended_.empty()) release = true;
  if (walking_) {
    LeaderPlace at;
    if (!place_(&at)) {
      EndWalk(WalkEnd::kLeft, 0, nullptr);
      release = true;
    } else {
      const double d = std::hypot(double(walk_.walk.x) - at.x, double(walk_.walk.z) - at.z);
      if (d <= walk_.walk.radius) {
        EndWalk(WalkEnd::kArrived, 0, &at);
        release = true;
      } else if (frame_ - walkStart_ >= kWalkFrames) {
        EndWalk(WalkEnd::kGaveUp, 0, &at);
        release = true;
      } else {
        WalkStick(at, walk_.walk.x, walk_.walk.z, &want[0], &want[1]);
      }
    }
  }
  const bool steering = walking_;
  for (int i = 0; i < 2; ++i) {
    if (touched[i]) continue;  // a line of this frame set it
    const bool send = steering
                          ? std::abs(int32_t(want[i]) - stick_[i]) > kSteerStep || (want[i] != 0) != (stick_[i] != 0)
                          : release && stick_[i] != 0;
    if (!send) continue;
    stick_[i] = steering ? want[i] : int16_t(0);
    out->push_back(ScriptEvent{0, Control{ControlKind::kAxis, kStickAxes[i]}, stick_[i], walk_.line, 0, {}});
  }
}

uint32_t ScriptSchedule::Step(std::vector<ScriptEvent>* out) {
  ++frame_;
  ended_.clear();
  if (gaveUp_) return 0;
  const size_t first = out->size();
  const uint32_t reached = StepEvents(out);
  // The lines' walks and stick moves: each ends a walk under way.
  bool touched[2] = {false, false};
  for (size_t i = first; i < out->size(); ++i) {
    const ScriptEvent e = (*out)[i];
    const int stick = StickIndex(e.control);
    if (e.control.kind != ControlKind::kWalk && stick < 0) continue;
    if (walking_) {
      LeaderPlace at;
      const bool placed = place_(&at);
      EndWalk(WalkEnd::kCutShort, e.line, placed ? &at : nullptr);
    }
    if (stick >= 0) {
      stick_[stick] = e.value;
      touched[stick] = true;
      continue;
    }
    walk_ = e;
    walkStart_ = frame_;
    walking_ = true;
  }
  StepWalk(out, touched);
  return reached;
}

uint32_t ScriptSchedule::StepEvents(std::vector<ScriptEvent>* out) {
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
  if (moment_ == 0 && Reached(script_.anchors[anchor - 1])) {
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
