// A test aid of the game program beside the confirm aid: "--input-script
// FILE" plays the file's frame-numbered presses, holds and releases of pad
// buttons, sticks, triggers and keys (the format is in
// platform/input/script/script_file.h) through an SDL virtual game
// controller and the window's keyboard events, so that the input layer, the
// bindings, the pad records and the windows' input source take them as a
// player's. The first work frame after the game-data start-up is frame 0,
// in which the input layer takes the controller in; the script's frames
// count on from there (frame 1 is the second). Each frame's events are set
// before the input layer's update of that frame and are in its state in
// that frame.
// Every event played is logged with its frame and line, and every anchor's
// moment ("input script: frame F: anchor map:dmap00 (line L) reached").
#pragma once
#include <string>

// Reads and checks the whole script; false (with the file, the line and the
// reason on standard error) when it is refused, and then the game runs
// without it, as with no script.
bool SetInputScriptOption(const std::string& path);
// At the end of game-data start-up: plugs the controller in, gives the
// window the focus and starts the aid's task, when the option is on.
void RunInputScript();
// Whether a script is being played (the player's moves come from it).
bool InputScriptPlaying();
// The game's answers to the script's anchors (script_schedule.h), installed
// with the service hooks: the title idling with consent given and its quit
// button shown (as the New Game aid waits for), the named map current with
// no map change asked for or running and the player made, any window of
// the window manager, the battle root running past its start-up, no battle,
// and a menu scene of that id drawn.
void InstallInputScriptAnchors();
