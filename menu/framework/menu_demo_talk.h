// The title's demo step under the demo-scene option: the demo
// conversation script run a tick a frame through the command table, its
// windows watched and its speaker tied once the demo character exists.
#pragma once

namespace menu::framework {

// Loads "script/DEMOTALK.so" and starts the task that runs it (queue 1,
// after the window system's work); a missing or refused image is logged
// once with its reason and no conversation runs.
void StartDemoTalk();
// A test aid: while `held` answers true, the talk window does not advance
// by itself (the title's advance after the voice, or after the reading
// time); input and the script still advance it. Null: no hold.
void SetDemoTalkHold(bool (*held)());
// Ends the task and the script (the windows stay with the window system).
void StopDemoTalk();

}  // namespace menu::framework
