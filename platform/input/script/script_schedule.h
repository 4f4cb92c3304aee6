// Which of an input script's events each frame plays: those counted from
// the start in their frames, and those counted from an anchor once the game
// has answered that the anchor holds (script_file.h says when a moment
// is). The game answers through a table of queries app/ installs at
// start-up.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/input/script/script_file.h"

namespace platform::input_script {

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
};
void SetAnchorQueries(const AnchorQueries& queries);
const AnchorQueries& GetAnchorQueries();
// Whether every query is installed.
bool AnchorQueriesComplete();
// The anchor asked of the installed queries ("closed" is "not open").
bool AnchorHolds(const Anchor& anchor);

class ScriptSchedule {
 public:
  using Holds = bool (*)(const Anchor& anchor);
  explicit ScriptSchedule(InputScript script, Holds holds = AnchorHolds);

  // The next frame (1 and up): appends its events to *out, those counted
  // from the start first. Returns the anchor (1 and up) whose moment this
  // frame is, 0 for none.
  uint32_t Step(std::vector<ScriptEvent>* out);

  uint32_t Frame() const { return frame_; }
  bool Finished() const { return nextStart_ >= firstAnchored_ && nextAnchored_ >= script_.events.size(); }
  // The anchor waited for (1 and up), 0 when none is.
  uint32_t Waiting() const;
  const InputScript& Script() const { return script_; }

 private:
  InputScript script_;
  Holds holds_;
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
};

}  // namespace platform::input_script
