// The demo data's tick scripts: the conversation "script/DEMOTALK.so", run
// by the demo step of the demo-scene option, and the battle
// "script/DEMOBATTLE.so", run by the demo-battle option.
#pragma once
#include <string>

namespace tools::demodata {

// Write FOLDER/script/DEMOTALK.so and FOLDER/script/DEMOBATTLE.so; false
// (reason printed) when they cannot.
bool WriteDemoTalk(const std::string& folder);
bool WriteDemoBattle(const std::string& folder);

}  // namespace tools::demodata
