// The script commands that feed texts: set_string adds a text to the
// dictionary, set_req_value_c .. set_req_value_f fill a text slot. Each
// forwards its three arguments; texts are read through the commands' memory
// access, so a pointer outside script memory reads as no text.
#pragma once

namespace menu::framework {

// Installs the six commands into the command table.
void RegisterTextCommands();

}  // namespace menu::framework
