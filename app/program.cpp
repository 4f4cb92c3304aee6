// The program entry's work: the program's own options, then WinMain.
#include "app/program.h"

#include <string>

#include "app/save_image_option.h"
#include "app/winmain.h"

int RunProgram(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    // A test aid: the save image written after game-data start-up.
    if (std::string(argv[i]) == "--save-image" && i + 1 < argc) {
      SetSaveImageOption(argv[++i]);
      continue;
    }
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(nullptr, nullptr, commandLine.c_str(), platform::window::SW_SHOWDEFAULT);
}
