// The program entry's work: the program's own options, then WinMain.
#include "app/program.h"

#include <cstdlib>
#include <string>

#include "app/confirm_aid.h"
#include "app/input_script.h"
#include "app/skit_aid.h"
#include "app/demo_movie.h"
#include "app/demo_battle.h"
#include "app/demo_scene.h"
#include "app/memory_card_option.h"
#include "app/open_scene_option.h"
#include "app/run_script_aid.h"
#include "app/save_image_option.h"
#include "app/talk_hold.h"
#include "app/winmain.h"
#include "menu/scene/title_boot.h"
#include "menu/scene/title.h"

int RunProgram(int argc, char** argv) {
  std::string commandLine;
  // The aids that drive the game from the title: the title's own menu keeps
  // away while they run.
  static constexpr const char* kTitleAids[] = {"--memory-card",   "--open-scene",  "--run-script",
                                               "--start-skit-at", "--pause",       "--demo-scene",
                                               "--new-game",      "--demo-battle", "--demo-movie"};
  for (int i = 1; i < argc; ++i) {
    for (const char* aid : kTitleAids)
      if (std::string(argv[i]) == aid) menu::scene::SetTitleHeldByAid(true);
    // A test aid: the save image written after game-data start-up.
    if (std::string(argv[i]) == "--save-image" && i + 1 < argc) {
      SetSaveImageOption(argv[++i]);
      continue;
    }
    // Test aids: the save and load menus' access machine, a failing step of
    // the remote storage, the agreement answered, Confirm pressed every N
    // frames, the demo talk window held for N drawn frames, the game paused.
    if (std::string(argv[i]) == "--memory-card" && i + 1 < argc && SetMemoryCardOption(argv[i + 1])) {
      ++i;
      continue;
    }
    // A test aid: menu scene ID opened once game data has started.
    if (std::string(argv[i]) == "--open-scene" && i + 1 < argc && SetOpenSceneOption(argv[i + 1])) {
      ++i;
      continue;
    }
    // A test aid: "script/NAME.so" run a tick a frame once game data has started.
    if (std::string(argv[i]) == "--run-script" && i + 1 < argc && SetRunScriptOption(argv[i + 1])) {
      ++i;
      continue;
    }
    if (std::string(argv[i]) == "--remote-fault" && i + 1 < argc && SetRemoteFaultOption(argv[i + 1])) {
      ++i;
      continue;
    }
    // A test aid: the boot with no logos and no start-up question.
    if (std::string(argv[i]) == "--skip-logos") {
      menu::scene::SetSkipLogosOption(true);
      continue;
    }
    if (std::string(argv[i]) == "--accept-agreement") {
      SetAcceptAgreementOption();
      continue;
    }
    if (std::string(argv[i]) == "--confirm-every" && i + 1 < argc &&
        SetConfirmAidOption(int32_t(std::strtol(argv[i + 1], nullptr, 10)))) {
      ++i;
      continue;
    }
    // A test aid: the input script's presses played through a virtual
    // controller and key events; a script that does not read whole is
    // refused with its reason and the game runs without it.
    if (std::string(argv[i]) == "--input-script" && i + 1 < argc) {
      SetInputScriptOption(argv[++i]);
      continue;
    }
    if (std::string(argv[i]) == "--start-skit-at" && i + 1 < argc &&
        SetSkitAidOption(int32_t(std::strtol(argv[i + 1], nullptr, 10)))) {
      ++i;
      continue;
    }
    if (std::string(argv[i]) == "--hold-talk" && i + 1 < argc &&
        SetTalkHoldOption(std::strtoll(argv[i + 1], nullptr, 10))) {
      ++i;
      continue;
    }
    if (std::string(argv[i]) == "--pause") {
      SetPauseOption();
      continue;
    }
    // Test and demo aids: the demo scene, and the draw log of frames FIRST..LAST.
    if (std::string(argv[i]) == "--demo-scene") {
      SetDemoSceneOption(true);
      menu::scene::SetTitleDemoTalkAid(true);
      continue;
    }
    // Chooses New Game on the title once the agreement is accepted and the
    // title script has shown the quit button.
    if (std::string(argv[i]) == "--new-game") {
      menu::scene::SetTitleNewGameAid(true);
      continue;
    }
    if (std::string(argv[i]) == "--demo-battle") {
      SetDemoBattleOption(true);
      continue;
    }
    if (std::string(argv[i]) == "--demo-movie" && i + 1 < argc) {
      SetDemoMovieOption(argv[++i]);
      continue;
    }
    if (std::string(argv[i]) == "--hold-movie") {
      SetDemoMovieHoldOption();
      continue;
    }
    if (std::string(argv[i]) == "--draw-log" && i + 3 < argc) {
      unsigned long first = std::strtoul(argv[i + 1], nullptr, 10);
      unsigned long last = std::strtoul(argv[i + 2], nullptr, 10);
      SetDrawLogOption(static_cast<uint32_t>(first), static_cast<uint32_t>(last), argv[i + 3]);
      i += 3;
      continue;
    }
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(nullptr, nullptr, commandLine.c_str(), platform::window::SW_SHOWDEFAULT);
}
