// The program entry: hands the command line to WinMain.
#include <cstdio>
#include <string>

#include "app/winmain.h"
#include "engine/task.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  int code = WinMain(nullptr, nullptr, commandLine.c_str(), plat::SW_SHOWDEFAULT);
#ifdef KW_REPORT_WORK_STEPS
  // The test build reports how many work steps ran.
  std::fprintf(stderr, "zandu: work steps %lld\n", static_cast<long long>(TaskQueueGetFrameCount(1)));
#endif
  return code;
}
