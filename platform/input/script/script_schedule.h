// Which of an input script's events each frame plays: those counted from
// the start in their frames, and those counted from an anchor once the game
// has answered that the anchor holds (script_file.h says when a moment
// is). The game answers through a table of queries app/ installs at
// start-up. A walk line's stick is set here too, frame by frame, from where
// the game says the party leader stands.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/input/script/script_file.h"

namespace platform::input_script {

// Where the party leader stands on the ground, and the ground axes the
// left stick moves him along: full right moves him along right, full up
// along forward (the field camera's view turned flat).
struct LeaderPlace {
  float x = 0.0f, z = 0.0f;
  float rightX = 1.0f, rightZ = 0.0f;
  float forwardX = 0.0f, forwardZ = 1.0f;
};

// The game's answers, asked on the work thread before the input layer's
// update. A query left out answers false (its anchor never holds).
struct AnchorQueries {
  bool (*titleIdle)() = nullptr;
  bool (*mapReady)(const char* name) = nullptr;
  bool (*windowOpen)() = nullptr;
  bool (*battleFighting)() = nullptr;
  bool (*battleWon)() = nullptr;
  bool (*battleOver)() = nullptr;
  bool (*sceneOpen)(int32_t id) = nullptr;
  // The leader where the player walks him; false when there is none to
  // walk (no field map ready, a map change or a battle under way).
  bool (*leaderPlace)(LeaderPlace* out) = nullptr;
};
void SetAnchorQueries(const AnchorQueries& queries);
const AnchorQueries& GetAnchorQueries();
// Whether every query is installed.
bool AnchorQueriesComplete();
// The anchor asked of the installed queries ("closed" is "not open";
// "arrived" is the schedule's own).
bool AnchorHolds(const Anchor& anchor);
// The leader's place asked of the installed query.
bool InstalledLeaderPlace(LeaderPlace* out);

// How a walk ended: the leader within its radius; no leader on the field
// to walk (a map change or a battle began); a later line moved the stick or
// walked; kWalkFrames frames went by (the script gives up).
enum class WalkEnd : uint8_t { kArrived, kLeft, kCutShort, kGaveUp };

struct WalkReport {
  WalkEnd end = WalkEnd::kArrived;
  uint32_t line = 0;    // the walk's line
  uint32_t by = 0;      // kCutShort: the line that cut it
  uint32_t frames = 0;  // the frames it walked
  bool placed = false;  // whether x, z and distance are known
  float x = 0.0f, z = 0.0f, distance = 0.0f;
  WalkTarget to;
};
// "arrived at (249.1, 240.3), 9.8 from (250, 250), after 141 frames": a
// walk's end for the log.
std::string DescribeWalkEnd(const WalkReport& report);

// The stick of a walk: the left stick's SDL values (x right, y down, at the
// walking pace's half deflection) that move the leader at `from` toward
// (x, z).
void WalkStick(const LeaderPlace& from, float x, float z, int16_t* stickX, int16_t* stickY);

class ScriptSchedule {
 public:
  using Holds = bool (*)(const Anchor& anchor);
  using Place = bool (*)(LeaderPlace* out);
  explicit ScriptSchedule(InputScript script, Holds holds = AnchorHolds, Place place = InstalledLeaderPlace);

  // The next frame (1 and up): appends its events to *out, those counted
  // from the start first, then the stick a walk sets (left stick axes, with
  // the walk's line and frame 0). Returns the anchor (1 and up) whose moment
  // this frame is, 0 for none.
  uint32_t Step(std::vector<ScriptEvent>* out);

  uint32_t Frame() const { return frame_; }
  // Every event played and no walk under way, or the script given up.
  bool Finished() const {
    return gaveUp_ || (!walking_ && nextStart_ >= firstAnchored_ && nextAnchored_ >= script_.events.size());
  }
  // Whether a walk gave up (and with it the script).
  bool GaveUp() const { return gaveUp_; }
  bool Walking() const { return walking_; }
  // The walks the last Step ended (a walk cut short by another, then that
  // one arriving at once, makes two).
  const std::vector<WalkReport>& WalksEnded() const { return ended_; }
  // The anchor waited for (1 and up), 0 when none is.
  uint32_t Waiting() const;
  const InputScript& Script() const { return script_; }

 private:
  uint32_t StepEvents(std::vector<ScriptEvent>* out);
  void EndWalk(WalkEnd end, uint32_t by, const LeaderPlace* at);
  void StepWalk(std::vector<ScriptEvent>* out, const bool touched[2]);

  InputScript script_;
  Holds holds_;
  Place place_;
  bool walking_ = false;
  bool gaveUp_ = false;
  ScriptEvent walk_;  // the walk under way
  uint32_t walkStart_ = 0;
  int16_t stick_[2] = {0, 0};  // leftx, lefty as last set
  std::vector<WalkReport> ended_;
  uint32_t frame_ = 0;
  size_t firstAnchored_ = 0;  // the first event counted from an anchor
  size_t nextStart_ = 0;
  size_t nextAnchored_ = 0;
  uint32_t moment_ = 0;        // the frame of the current anchor's moment, 0 before it
  std::vector<Control> down_;  // controls the anchored events played hold down

  // Plays an anchored event, keeping down_.
  void Play(const ScriptEvent& e, std::vector<ScriptEvent>* out);
  // Whether the anchor after the current moment's cuts it short now.
  bool CutNow(uint32_t anchor) const;
  // Whether an anchor holds now ("arrived": no walk under way).
  bool Reached(const Anchor& a) const;
};

}  // namespace platform::input_script
