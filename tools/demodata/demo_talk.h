// The demo data's conversation script: "script/DEMOTALK.so" under the data
// folder, run by the demo step of the demo-scene option.
#pragma once
#include <string>

namespace tools::demodata {

// Writes FOLDER/script/DEMOTALK.so; false (reason printed) when it cannot.
bool WriteDemoTalk(const std::string& folder);

}  // namespace tools::demodata
