// The menu commands with random integer arguments, from native and DREMA
// callers: every answer is a language index, a truth value or a readable
// text, and the menu sound table stays usable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "menu/scene/menu_commands.h"
#include "script/command_table.h"
#include "ui/text/string_dic.h"

namespace {

// The commands that take numbers only (the scene openers need the menus).
constexpr const char* kCommands[] = {
    "get_string",      "init_se_menu_event", "term_se_menu_event", "se_menu_event_assign_id",
    "SetSynopsisMain", "SetSynopsisSub",     "get_lang",           "set_sate_not_open_menu",
    "check_load",      "get_audio_lang",     "get_scene_name"};

void Setup() {
  static const bool done = [] {
    MainHeapInit();
    TaskSystemInit();
    ui::text::InstallEmptyStringDic();
    menu::scene::RegisterMenuCommands();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  int dummy = 0;
  for (size_t at = 0; at + 10 <= size; at += 10) {
    ScriptCall call;
    const char* name = kCommands[data[at] % std::size(kCommands)];
    call.id = script::CommandId(name);
    uint64_t args[2] = {};
    uint32_t a = 0, b = 0;
    std::memcpy(&a, data + at + 2, 4);
    std::memcpy(&b, data + at + 6, 4);
    args[0] = a;
    args[1] = b;
    call.args = args;
    call.argc = 2;
    call.drema = (data[at + 1] & 1) ? reinterpret_cast<DremaInstance*>(&dummy) : nullptr;
    const uint64_t result = script::CallCommand(&call);
    if (std::strcmp(name, "get_lang") == 0 && call.drema && result > 1) std::abort();
    if (std::strcmp(name, "check_load") == 0 && result > 1) std::abort();
    if ((std::strcmp(name, "get_string") == 0 || std::strcmp(name, "get_scene_name") == 0) && !call.drema &&
        (result == 0 || std::strlen(reinterpret_cast<const char*>(result)) > 255))
      std::abort();
    if (std::strcmp(name, "set_sate_not_open_menu") == 0 && GetSystemFlag(16) != (a != 0 ? 1 : 0)) std::abort();
  }
  return 0;
}
