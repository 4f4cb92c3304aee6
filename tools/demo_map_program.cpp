#include "tools/demo_map_program.h"

#include <initializer_list>

#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"
#include "tools/demo_strategy_shop_menus.h"
#include "tools/demo_path_program.h"
#include "tools/packed_writer.h"

namespace tools {

const char kDemoSignLine[] = "North: the old well. East: the village.";
// The shopkeeper's greeting is voiced (the scene voice pack's first line).
const char kDemoShopkeeperLine[] = "\x09(VS_DEMO_01)Welcome! Have a look at my wares.";
const char kDemoCardPlayerQuestion[] = "A hand of poker?";
const char kDemoCardPlayerYes[] = "Good luck, then. Cards up!";
const char kDemoCardPlayerNo[] = "Another time, then.";

namespace {

// Suspends the program for `frames` frames (command 15, kind 1).
std::string Suspend(int32_t frames) { return IntSlot(1) + IntSlot(frames) + "  native 2 15\n  drop 16\n"; }

std::string WaitClosed(const std::string& loop, int32_t id) {
  return loop + ":\n" + WaitTicks(1) + IntSlot(id) + NativeResult(1, "is_window") + "jnz " + loop + "\n";
}

// A talk window: id, basic frame, placement 4, no tail, the speaker's
// slot, the name's data label and the line's slot.
std::string TalkWindow(int32_t id, const std::string& speaker, const char* name, const std::string& line) {
  return IntSlot(id) + IntSlot(0) + IntSlot(4) + IntSlot(0) + IntSlot(0) + speaker + TextSlot(name) + line +
         NativeResult(8, "message_window");
}

// The interrupt's code (the first argument, 32 bytes above the frame) and
// element `k` of the int32 record the second (40 above) points at.
constexpr const char kCode[] = "  local 7 4 -32\n";
std::string RecordWord(int k) { return "  local 0x87 4 -40\n  const 7 " + std::to_string(k) + "\n  calc []\n"; }

// The town's start: its music, its two people and its shop.
std::string TownStart() {
  std::string code = TextSlot("townmusic") + FloatSlot(100.0f) + IntSlot(0) + IntSlot(0) + NativeCall(4, "music");
  code += IntSlot(1) + IntSlot(0) + IntSlot(0) + NativeCall(3, "create_npc");
  code += IntSlot(2) + IntSlot(0) + IntSlot(0) + NativeCall(3, "create_npc");
  code += IntSlot(0) + TextSlot("townshop") + NativeCall(2, "set_shopdata");
  // The shop's own scope about the shopkeeper: standing in it shows the
  // shop's name on its label.
  code += IntSlot(kDemoShopScopeKind) + TextSlot("shopat") + IntSlot(kDemoShopScopeRadius) +
          NativeCall(3, "set_scope_circle");
  return code + IntSlot(kDemoShopScopeKind) + IntSlot(kDemoShopNameText) + IntSlot(kDemoShopLabelX) +
         IntSlot(kDemoShopLabelY) + IntSlot(0) + NativeCall(5, "set_scope_nameinfo");
}

// In a talk, after the conversation has started: the shopkeeper and the
// card player go to their own answers.
std::string TownTalkDispatch() {
  std::string code;
  for (auto [id, label] : {std::pair{kDemoShopkeeperId, "shopkeeper"}, std::pair{kDemoCardPlayerId, "cardplayer"}})
    code += "  global 7 4 talker\n  const 7 " + std::to_string(id) + "\n  calc ==\n  calc pop\n  jnz " + label + "\n";
  return code;
}

// The two answers, each ending at "talked" (the conversation's end).
std::string TownTalks(const std::string& person) {
  std::string code = "  jmp talked\nshopkeeper:\n";
  code += IntSlot(2) + NativeCall(1, "voice_pack_change");
  code += TalkWindow(kDemoTalkWindowId, person, "shopkeepername", TextSlot("shopkeeperline"));
  code += WaitClosed("greeting", kDemoTalkWindowId);
  code += IntSlot(kDemoShopId) + NativeResult(1, "boot_shop") + WaitTicks(10);
  code += "shopping:\n" + WaitTicks(1) + IntSlot(9) + NativeResult(1, "is_gamestate") + "jnz shopping\n";
  code += "  jmp talked\ncardplayer:\n";
  code += IntSlot(kDemoChoiceWindowId) + IntSlot(0) + TextSlot("cardquestion") + TextSlot("yesno") +
          NativeResult(4, "select_window");
  code += WaitClosed("choosing", kDemoChoiceWindowId);
  code += NativeCall(0, "get_select") + "  const 7 0\n  calc ==\n  calc pop\n  jz declined\n";
  code += TalkWindow(kDemoTalkWindowId, person, "cardplayername", TextSlot("cardyes"));
  code += WaitClosed("dealing", kDemoTalkWindowId);
  // A stake of 100 coins for a party without any.
  code += IntSlot(1) + NativeResult(1, "get_mg2_param") + "  jnz staked\n";
  code += IntSlot(1) + IntSlot(100) + NativeCall(2, "set_mg2_param") + "staked:\n";
  code += IntSlot(1) + NativeResult(1, "minigame");
  code += "playing:\n" + WaitTicks(1) + IntSlot(22) + NativeResult(1, "is_gamestate") + "jnz playing\n";
  code += "  jmp talked\ndeclined:\n";
  code += TalkWindow(kDemoTalkWindowId, person, "cardplayername", TextSlot("cardno"));
  return code + WaitClosed("leaving", kDemoTalkWindowId);
}

std::string TownData() {
  std::string data = "townmusic: .string \"" + std::string(kDemoTownMusic) + "\"\n";
  // The town's shop: a bottle, the sword 611 and a material.
  data += ShopRecordData("townshop", kDemoShopId, kDemoShopNameText, 0, 0, {610, 611, 612});
  data += "shopat: .float " + std::to_string(kDemoShopkeeperX) + " 0 " + std::to_string(kDemoShopkeeperZ) + "\n";
  data += DataText("shopkeepername", "Shopkeeper") + DataText("shopkeeperline", kDemoShopkeeperLine);
  data += DataText("cardplayername", "Card player") + DataText("cardquestion", kDemoCardPlayerQuestion);
  data +=
      DataText("yesno", "Yes\nNo") + DataText("cardyes", kDemoCardPlayerYes) + DataText("cardno", kDemoCardPlayerNo);
  return data;
}

}  // namespace

std::string DemoMapProgramAssembly() {
  // A loaded game comes in under a black screen: the map lifts it at once.
  std::string code =
      ".entry go\n.interrupt irq\ngo:\n" + IntSlot(0) + NativeCall(1, "fadein") + Suspend(30) + Suspend(2);
  code += "pack:\n" + WaitTicks(1) + IntSlot(1) + NativeResult(1, "get_npc_env") + "jnz pack\n";
  code += IntSlot(0) + IntSlot(0) + IntSlot(0) + NativeCall(3, "create_npc");
  code += IntSlot(0) + IntSlot(1) + IntSlot(0) + NativeCall(3, "create_npc");
  code += TownStart();
  // The sign, with the examine icon.
  code += IntSlot(kDemoSignScopeKind) + TextSlot("signat") + IntSlot(60) + NativeCall(3, "set_scope_circle");
  code += IntSlot(kDemoSignScopeKind) + IntSlot(kDemoSignIcon) + IntSlot(0) + NativeCall(3, "set_scope_actinfo");
  // The save point: id, kind 0, x, y, z and the unused sixth argument.
  code += IntSlot(kDemoSavePointId) + IntSlot(0) + IntSlot(kDemoSavePointX) + IntSlot(0) + IntSlot(kDemoSavePointZ) +
          IntSlot(0) + NativeCall(6, "set_savepoint");
  // The box with an item and money and the trapped box, from the map's
  // box file (options 0: placed unless found before; the sequence opens
  // each on the examine).
  code += IntSlot(kDemoBoxId) + IntSlot(0) + NativeCall(2, "set_treasure_box_by_id");
  code += IntSlot(kDemoTrapBoxId) + IntSlot(0) + NativeCall(2, "set_treasure_box_by_id");
  // The search point, from the map's point file (options 0: placed unless
  // its uses are spent).
  code += IntSlot(kDemoPointId) + IntSlot(0) + NativeCall(2, "set_search_box_by_id");
  // The exit to the path map.
  code += IntSlot(kDemoPathExitScopeKind) + TextSlot("exitat") + IntSlot(kDemoPathExitRadius) +
          NativeCall(3, "set_scope_circle");
  // The door in the south-west: a map change asked for near it plays its
  // sequence first.
  code += IntSlot(kDemoDoorId) + TextSlot("doorat") + IntSlot(kDemoDoorAngle) + NativeCall(3, "set_door");
  code += "idle:\n" + WaitTicks(60) + "jmp idle\n";
  // The interrupts.
  code += "irq:\n";
  code += std::string(kCode) + "  const 7 1\n  calc ==\n  calc pop\n  jnz scope\n";
  code += std::string(kCode) + "  const 7 2\n  calc ==\n  calc pop\n  jnz talk\n  end\n";
  // The sign's examine action: scope kind (word 0) and event code (word 2).
  code += "scope:\n" + RecordWord(0) + "  const 7 " + std::to_string(kDemoPathExitScopeKind) +
          "\n  calc ==\n  calc pop\n  jnz topath\n";
  code += RecordWord(0) + "  const 7 " + std::to_string(kDemoSignScopeKind) + "\n  calc ==\n  calc pop\n  jz done\n";
  code += RecordWord(2) + "  const 7 2\n  calc ==\n  calc pop\n  jz done\n";
  // The player is held while the sign is read: without the lock every
  // press on the open window would be a new examine, and each would queue
  // the sign's window again behind the one shown.
  code += NativeCall(0, "start_demo");
  code += TalkWindow(kDemoSignWindowId, IntSlot(-1), "signname", TextSlot("signline"));
  code += WaitClosed("reading", kDemoSignWindowId) + NativeCall(0, "finish_demo") + "done:\n  end\n";
  // The player entering the exit: to the path map's arrival.
  code += "topath:\n" + RecordWord(2) + "  const 7 1\n  calc ==\n  calc pop\n  jz done\n";
  code += TextSlot("pathmap") + FloatSlot(float(kDemoPathArrivalX)) + FloatSlot(0) +
          FloatSlot(float(kDemoPathArrivalZ)) + FloatSlot(0) + NativeCall(5, "change_map") + "  end\n";
  // A talk: the person id is the record's first word.
  const std::string person = "  global 7 4 talker\n  calc pop\n  push\n";
  code += "talk:\n  global 7 4 talker\n" + RecordWord(0) + "  calc =\n  calc pop\n";
  code += "  global 7 4 talkon\n  const 7 1\n  calc =\n  calc pop\n";
  code += IntSlot(4) + TextSlot("talker") + NativeCall(2, "order_npc_command");
  code += TownTalkDispatch();
  const std::string line = person + IntSlot(6) + NativeCall(2, "get_npc_param") + "  calc pop\n  push\n" +
                           NativeCall(1, "get_string") + "  calc pop\n  push\n";
  code += TalkWindow(kDemoTalkWindowId, person, "personname", line);
  code += WaitClosed("talking", kDemoTalkWindowId);
  code += TownTalks(person) + "talked:\n";
  code += "  global 7 4 talkon\n  const 7 0\n  calc =\n  calc pop\n";
  code += IntSlot(4) + TextSlot("talker") + NativeCall(2, "order_npc_command") + "  end\n";
  code += ".data\n";
  code += "signat: .float " + std::to_string(kDemoSignX) + " 0 " + std::to_string(kDemoSignZ) + "\n";
  // The order block {person, on}.
  code += "talker: .word 0\ntalkon: .word 0\n";
  code += "exitat: .float " + std::to_string(kDemoPathExitX) + " 0 " + std::to_string(kDemoPathExitZ) + "\n";
  code += "doorat: .float " + std::to_string(kDemoDoorX) + " 0 " + std::to_string(kDemoDoorZ) + "\n";
  code += DataText("pathmap", kDemoPathMap);
  code += DataText("signname", "Sign");
  code += DataText("personname", "Villager");
  code += DataText("signline", kDemoSignLine);
  code += TownData();
  return code;
}

base::Result<Bytes> WriteNpcTalkScript() {
  const std::string person = IntSlot(kDemoPersonId);
  std::string code = "title:\n" + WaitTicks(1) + IntSlot(19) + NativeResult(1, "is_gamestate") + "jnz title\n";
  code += "loading:\n" + WaitTicks(1) + IntSlot(10) + NativeResult(1, "is_gamestate") + "jnz loading\n";
  code += "placed:\n" + WaitTicks(1) + person + NativeResult(1, "is_npc") + "jz placed\n";
  for (int round = 0; round < 4; ++round) {
    const std::string loop = "talking" + std::to_string(round);
    code += IntSlot(4) + TextSlot("on") + NativeCall(2, "order_npc_command");
    code += person + IntSlot(7) + NativeCall(2, "get_npc_param");
    const std::string line = person + IntSlot(6) + NativeCall(2, "get_npc_param") + "  calc pop\n  push\n" +
                             NativeCall(1, "get_string") + "  calc pop\n  push\n";
    code += TalkWindow(kDemoTalkWindowId, person, "personname", line);
    code += WaitClosed(loop, kDemoTalkWindowId);
    code += IntSlot(4) + TextSlot("off") + NativeCall(2, "order_npc_command");
    code += person + IntSlot(5) + NativeCall(2, "get_npc_param");
  }
  code += "  end\n.data\n";
  code += "on: .word " + std::to_string(kDemoPersonId) + " 1\n";
  code += "off: .word " + std::to_string(kDemoPersonId) + " 0\n";
  code += DataText("personname", "Villager");
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  return image->bytes;
}

namespace {

// On the field of a new game: the title gone (flag 19), the map loaded
// (flag 10), a second more.
std::string NewGameField() {
  std::string code = "title:\n" + WaitTicks(1) + IntSlot(19) + NativeResult(1, "is_gamestate") + "jnz title\n";
  code += "loading:\n" + WaitTicks(1) + IntSlot(10) + NativeResult(1, "is_gamestate") + "jnz loading\n";
  return code + WaitTicks(60);
}

// Waits while system flag `flag` is on (`on` true) or off (`on` false).
std::string WhileFlag(const std::string& label, int32_t flag, bool on) {
  return label + ":\n" + WaitTicks(1) + IntSlot(flag) + NativeResult(1, "is_gamestate") + (on ? "jnz " : "jz ") +
         label + "\n";
}

std::string Floats(const char* label, std::initializer_list<int32_t> values) {
  std::string data = std::string(label) + ": .float";
  for (int32_t v : values) data += " " + std::to_string(v);
  return data + "\n";
}

base::Result<Bytes> Assembled(const std::string& code) {
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  return image->bytes;
}

}  // namespace

base::Result<Bytes> WriteLadderWalkScript() {
  const std::string player = IntSlot(kDemoFocusPerson);
  std::string code = NewGameField();
  // The ladder, without its camera, then its rung sound.
  code += IntSlot(kDemoLadderId) + TextSlot("ends") + IntSlot(0) + IntSlot(0) + TextSlot("bends") +
          NativeResult(5, "set_ladder");
  code += IntSlot(kDemoLadderId) + IntSlot(kDemoLadderSound) + NativeResult(2, "set_ladder_se");
  code += player + IntSlot(kDemoLadderX) + IntSlot(0) + IntSlot(kDemoLadderZ - 10) + NativeResult(4, "set_pos");
  // On the ladder (flag 13), then off it again.
  code += WhileFlag("mounting", 13, false) + WhileFlag("climbing", 13, true);
  code += WaitTicks(30) + IntSlot(11) + NativeResult(1, "is_gamestate");
  code += "  end\n.data\n";
  code += Floats("ends", {kDemoLadderX, 0, kDemoLadderZ, kDemoLadderX, kDemoLadderTopY, kDemoLadderTopZ});
  // One pair: 8 rungs, then the bend; a rung count of 0 ends the list.
  code += "bends: .word 8 " + std::to_string(kDemoLadderBend) + " 0\n";
  return Assembled(code);
}

base::Result<Bytes> WriteDragRingScript() {
  const std::string player = IntSlot(kDemoFocusPerson);
  std::string code = NewGameField();
  code += IntSlot(kDemoDragGroup) + TextSlot("box") + FloatSlot(float(kDemoDragX)) + FloatSlot(0) +
          FloatSlot(float(kDemoDragZ)) + NativeCall(5, "set_gadget");
  code += IntSlot(kDemoDragGroup) + IntSlot(kDemoDragSize) + FloatSlot(1.0f) + NativeResult(3, "register_drag_object");
  code += IntSlot(kDemoRingGroup) + TextSlot("wall") + IntSlot(200) + NativeResult(3, "set_wall");
  code += player + IntSlot(kDemoDragX) + IntSlot(0) + IntSlot(kDemoDragZ - 120) + NativeResult(4, "set_pos");
  // The grab (flag 14) until the block is let go.
  code += WhileFlag("grabbing", 14, false) + WhileFlag("holding", 14, true);
  // From where the push left the player (the block's side, one block
  // further north) 100 west, facing the wall; then the ring's flight
  // (flag 15).
  code += WaitTicks(10) + player + IntSlot(kDemoDragX - 100) + IntSlot(0) +
          IntSlot(kDemoDragZ - kDemoDragSize / 2 - 94 + kDemoDragSize) + IntSlot(300) + NativeCall(5, "move_pos");
  code += "west:\n" + WaitTicks(1) + player + IntSlot(8) + NativeResult(2, "get_param") + "jnz west\n";
  code += WhileFlag("aiming", 15, false) + WhileFlag("flying", 15, true);
  code += "  end\n.data\n";
  code += DataText("box", "DEMO_BOX");
  code += Floats("wall", {kDemoRingWallX, 0, kDemoDragZ - 200, kDemoRingWallX, 0, kDemoDragZ});
  return Assembled(code);
}

base::Result<Bytes> WriteDoorWalkScript() {
  const std::string player = IntSlot(kDemoFocusPerson);
  std::string code = NewGameField();
  // The healing save point, number 0: the first ever touched.
  code += IntSlot(kDemoHealPointId) + IntSlot(1) + IntSlot(kDemoHealPointX) + IntSlot(0) + IntSlot(kDemoHealPointZ) +
          IntSlot(0) + NativeResult(6, "set_savepoint");
  code += IntSlot(kDemoHealPointId) + IntSlot(0) + NativeCall(2, "set_savepoint_index");
  // Down, then west into its area, each walk waited for.
  auto walk = [&](const char* loop, int32_t x, int32_t z) {
    return player + IntSlot(x) + IntSlot(0) + IntSlot(z) + IntSlot(kDemoDoorWalkSpeed) + NativeCall(5, "move_pos") +
           loop + ":\n" + WaitTicks(1) + player + IntSlot(8) + NativeResult(2, "get_param") + "jnz " + loop + "\n";
  };
  code += walk("down", kDemoHealPointX + 450, kDemoHealPointZ) + walk("west", kDemoHealPointX, kDemoHealPointZ);
  // The explanation holds the player (flag 11) until its window closes.
  code += IntSlot(11) + NativeResult(1, "is_gamestate");
  code += "explained:\n" + WaitTicks(1) + IntSlot(11) + NativeResult(1, "is_gamestate") + "jnz explained\n";
  // On to the door, then the map change that its sequence plays before.
  code += walk("todoor", kDemoDoorWalkX, kDemoDoorWalkZ);
  code += TextSlot("pathmap") + FloatSlot(float(kDemoPathArrivalX)) + FloatSlot(0) +
          FloatSlot(float(kDemoPathArrivalZ)) + FloatSlot(0) + NativeResult(5, "change_map");
  code += "leaving:\n" + WaitTicks(1) + IntSlot(10) + NativeResult(1, "is_gamestate") + "jz leaving\n";
  code += "arriving:\n" + WaitTicks(1) + IntSlot(10) + NativeResult(1, "is_gamestate") + "jnz arriving\n";
  code += WaitTicks(30) + IntSlot(11) + NativeResult(1, "is_gamestate");
  code += "  end\n.data\n" + DataText("pathmap", kDemoPathMap);
  return Assembled(code);
}

Bytes DemoMapProgram() {
  auto image = AssembleCScript(DemoMapProgramAssembly());
  return image.ok() ? WriteKwzcZlib(image->bytes) : Bytes{};
}

}  // namespace tools
