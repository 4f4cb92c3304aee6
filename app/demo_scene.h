// Test and demo aids of the game program:
// - "--demo-scene": the demo model (model/demo_model.dat with its texture)
//   loaded after start-up and posed in every work step, playing its clip,
//   with the demo sky, at game phase 1 so that the frame runs its 3D stage;
//   the model and a smaller copy cast shadows on the ground, are outlined,
//   show in a mirror and lie under a projected light pattern, with a plain
//   water beyond the ground fading into a colour fog, all drawn by the
//   renderer's passes (demo_stage.h); beside them the demo character
//   ("DEMO_PC" from "chara/demo_pc.dat"), posed by the character tasks and
//   drawn by the render model manager;
// - "--draw-log FIRST LAST PATH": the draw thread writes the recorded draws
//   of drawn frames FIRST..LAST (counted from 1) to the text file PATH, two
//   lines per draw ("frame F draw I ...": the draw, its constants, program
//   and first texture; "frame F state I ...": its target, stencil test and
//   blend; a draw into the skit movie's target adds "frame F picture I
//   RRGGBBAA", the centre texel of its texture), and a last line with the
//   frames the draw loop drew and the presents made since its first frame.
#pragma once
#include <cstdint>
#include <string>

void SetDemoSceneOption(bool on);
bool DemoSceneOn();
// Loads the demo model (before the game threads start); a failure is logged
// once and the scene stays empty.
void StartDemoScene();
// Work thread, inside the update frame: draws the model; once the game
// data's start-up has loaded the character tables, it creates the demo
// character (a failure is logged once and the scene goes without it).
void DrawDemoScene();
// After the game threads have stopped: releases the character and the model.
void StopDemoScene();

// Whether the title is up on its map with its cover lifted: the aids that
// act from the title wait for it.
bool TitleIsUp();

void SetDrawLogOption(uint32_t first, uint32_t last, const std::string& path);
// Any thread: the logged range, its length kept, starts `after` frames
// after the frame being drawn (an aid that logs frames of its own choosing
// gives a range far ahead and moves it when the time comes).
void MoveDrawLogWindow(uint32_t after);
// Whether the draw thread's frame is within `margin` frames of the draw
// log's window (read on the work thread: the frame being drawn is near).
bool DrawLogNear(uint32_t margin);
// Work thread: the logged range, its length kept, becomes the next frames
// drawn that were built from the frame being built now on, each logged the
// first time it is drawn (a frame drawn again is skipped); until they are
// logged, `KeepDrawLogPace` makes the work side wait for the draw side
// frame by frame, so that none is left undrawn. The frames logged then do
// not depend on how the two sides keep pace.
void StartDrawLogAtThisWorkFrame();
// Work thread, once a frame: holds the frame's end for the draw side while
// a range started by `StartDrawLogAtThisWorkFrame` is being logged.
void KeepDrawLogPace();
// The first frame of the draw log's range; 0 without a draw log.
uint32_t GetDrawLogFirstFrame();
// Draw thread, before a frame is drawn: turns recording on for the range.
void BeginDrawLogFrame();
// Draw thread, after a frame has been presented: notes its draws; after the
// last frame of the range it logs "draw log: frames FIRST to LAST recorded".
void EndDrawLogFrame();
// After the game threads have stopped: writes the file.
void WriteDrawLog();
