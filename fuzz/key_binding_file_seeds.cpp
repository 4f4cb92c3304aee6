// Seeds for key_binding_file_fuzz: the file the game writes with every set
// saved, and small files with damaged lines, values out of range and player
// slots.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/config.h"
#include "fuzz/fuzz_seeds.h"
#include "input/bindings/key_binding_file.h"

// Runs the binding manager once to produce a saved file, then adds hand-written ini texts that the
// target reads as its document.
static fuzz::Register r("key_binding_file_fuzz", [](const fuzz::Emit& emit) {
  auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  {
    ConfigFile doc(13, 1);
    VBindingInfoMgrWindowsOrbit mgr(doc);
    mgr.Load();
    mgr.LoadXInputProfiles();
    mgr.LoadDirectInputProfiles("{B}", "{P}", "Pad");
    mgr.SetPrimaryDevice(3);
    mgr.SaveBindings();
    // The text is taken last, after the bindings go into the document and the document into its
    // text.
    doc.SaveToText();
    emit("saved", bytes(doc.text()));
  }
  emit("empty", {});
  // Keyboard codes must end up in 0 to 269, so 57 fits while 999 and -3 do not; XInput ends at 23,
  // below 40, and DirectInput at 31.
  emit("values", bytes("[KEYBOARD_AND_MOUSE]\nACTION_Confirm = 57\nACTION_Confirm_mod = 42\nACTION_Cancel = 157\n"
                       "ACTION_Jump = 999\nACTION_Walk = -3\nACTION_Guard = abc\n[XINPUT_2]\nACTION_Confirm = 40\n"
                       "ACTION_Cancel = 0\n[DINPUT_ALT]\nACTION_Select_Menu_Item_Up = 31\n"));
  // 2147483647 is INT_MAX, the one value outside 0 to 9 that a slot may hold afterwards.
  emit("players", bytes("[PlayerSettings]\nPlayer1 = 2147483647\nPlayer2 = 99\nPlayer3 = x\nPlayer4 = -2\n"
                        "EULAPPaccepted = on\n"));
  emit("damaged", bytes("\xef\xbb\xbf[KEYBOARD_AND_MOUSE\nno equals\n= 5\n[KEYBOARD_AND_MOUSE]\n"
                        "ACTION_Move_Forward = 200\r\n; comment\n[]\n=\n[\n"));
});
