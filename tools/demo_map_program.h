// The demo map's program (scenario entry 1, "dmap00"): it waits 30 frames,
// then 2, then for the map's NPC pack; places the person (entry 0 of the
// NPC data, person kDemoPersonId) and the wolf symbol (entry 0 of the enemy
// data); sets the sign: a circle scope of kind kDemoSignScopeKind and radius
// 60 at (kDemoSignX, 0, kDemoSignZ) with the examine icon; places treasure
// box kDemoBoxId from the map's box file (`set_treasure_box_by_id`, its
// row: at (kDemoBoxX, 0, kDemoBoxZ) facing the map's origin, an item and
// money), the trapped box kDemoTrapBoxId the same way, and search point
// kDemoPointId (`set_search_box_by_id`, its row: at (kDemoPointX, 10,
// kDemoPointZ), two groups), the save point, the exit to the path map
// and the door (kDemoDoorId); then idles, answering its interrupts:
// - a scope event (1) of the sign with code 2 (the examine action) takes
//   the control lock (`start_demo`), opens talk window kDemoSignWindowId
//   (no speaker) with the sign's line, waits for it to close and gives the
//   lock back (`finish_demo`);
// - a talk (2) with a person id starts that person's conversation
//   (`order_npc_command` 4), opens talk window kDemoTalkWindowId spoken by
//   the person with the line its next talk chooses (`get_npc_param` 6, the
//   text by `get_string`), waits for it to close and ends the conversation;
// - the player entering (1) the exit to the path map (a circle scope of
//   kind kDemoPathExitScopeKind at the map's south, set last)
//   changes map to kDemoPathMap (tools/demo_path_program.h).
// The town's people (tools/demodata: NPC entries 1 and 2) answer their talks
// in the same conversation, and the map plays the town's music
// (kDemoTownMusic) as it starts:
// - the shop's scope (kDemoShopScopeKind) about the shopkeeper shows the
//   shop's name label while the leader stands in it;
// - the shopkeeper (kDemoShopkeeperId) greets the leader in a voiced line,
//   then opens the town's shop (kDemoShopId: a bottle, the sword 611 and a
//   material) and waits while it is open;
// - the card player (kDemoCardPlayerId) asks in select window
//   kDemoChoiceWindowId whether to play; on Yes it says so, stakes 100
//   coins when the party has none and starts a hand of poker, waiting while
//   it runs; on No (or a cancel) it says another line.
#pragma once
#include <cstdint>
#include <string>

#include "base/result.h"
#include "tools/writer_util.h"

namespace tools {

constexpr int32_t kDemoPersonId = 1000;
constexpr int32_t kDemoSignScopeKind = 1;
constexpr int32_t kDemoSignIcon = 1;
constexpr int32_t kDemoSignX = -200, kDemoSignZ = -100;
constexpr int32_t kDemoSignWindowId = 20, kDemoTalkWindowId = 21;
// The save point (id kDemoSavePointId, kind 0, no number: no tutorial) at
// (kDemoSavePointX, 0, kDemoSavePointZ); examining it opens the save screen.
// Its area's kind is its id, which the program's scope events pass by: not
// the sign's kind, so that an examine the save point leaves is no sign's.
constexpr int32_t kDemoSavePointId = 40;
constexpr int32_t kDemoSavePointX = -300, kDemoSavePointZ = -300;
// The box the program places: up and right of the leader's new-game
// start (the origin), away from the walks along the map's x axis, up it,
// to the sign and of the field events' person below the x axis. Its front
// (225 degrees) faces the origin, so that a leader walking straight to it
// stands in its scope facing it; the scope, reaching some 230 out of its
// front, stays clear of the x and z axes, and the box stands beyond the
// wolf's sight.
constexpr int32_t kDemoBoxId = 1;
constexpr int32_t kDemoBoxX = 250, kDemoBoxZ = 250, kDemoBoxAngle = 225;
// The trapped box (its opening starts a battle of the wolf's encounter
// group): down and right of the start, its front facing the origin, its
// body clear of the field events' walk below the x axis and of the walk
// down the map.
constexpr int32_t kDemoTrapBoxId = 2;
constexpr int32_t kDemoTrapBoxX = 425, kDemoTrapBoxZ = -425, kDemoTrapBoxAngle = 315;
// The search point the program places: up and left of the start, clear
// of the walks to the sign, along the x axis and up it, beyond the wolf's
// sight, and with its circle clear of where a leader stands to talk to the
// shopkeeper (kDemoShopkeeperX, kDemoShopkeeperZ). Its body (100 each way) is turned so that a face looks at
// the origin: a leader walking straight to it stops 140 from its middle,
// inside its circle scope (150).
constexpr int32_t kDemoPointId = 1;
constexpr int32_t kDemoPointX = -330, kDemoPointZ = 320, kDemoPointAngle = 130;
// The person's three lines (one group), in the demo dictionaries.
constexpr int32_t kDemoPersonLines[3] = {50101, 50102, 50103};
extern const char kDemoSignLine[];
// The exit to the path map, at the demo map's south, and the place the
// path map's way back arrives at on the demo map: north of the exit,
// facing north (heading 0, the following camera's forward).
constexpr int32_t kDemoPathExitScopeKind = 3;
constexpr int32_t kDemoPathExitX = 0, kDemoPathExitZ = -700, kDemoPathExitRadius = 60;
constexpr int32_t kDemoMapReturnX = 0, kDemoMapReturnZ = -450;

constexpr int32_t kDemoShopkeeperId = 1001, kDemoCardPlayerId = 1002;
constexpr int32_t kDemoShopkeeperX = -300, kDemoShopkeeperZ = 150;
constexpr int32_t kDemoCardPlayerX = 350, kDemoCardPlayerZ = -150;
constexpr int32_t kDemoChoiceWindowId = 22;
// The shop's scope (a circle of kind kDemoShopScopeKind about the
// shopkeeper, clear of the walks along the x axis and to the search point)
// and its label: the shop's name text at (kDemoShopLabelX, kDemoShopLabelY)
// of the 1280 x 720 layout.
constexpr int32_t kDemoShopScopeKind = 5, kDemoShopScopeRadius = 90;
constexpr int32_t kDemoShopNameText = 30900;
constexpr int32_t kDemoShopLabelX = 640, kDemoShopLabelY = 160;
constexpr const char kDemoTownMusic[] = "MUS_DEMO_A";
extern const char kDemoShopkeeperLine[], kDemoCardPlayerQuestion[], kDemoCardPlayerYes[], kDemoCardPlayerNo[];
// The door (kDemoDoorId) the program sets in the south-west: the player
// walking into a map change within 300 of it is walked 60 back from it
// against its angle (kDemoDoorAngle degrees), turned to it, and the door
// opens before the map loads.
constexpr int32_t kDemoDoorId = 1;
constexpr int32_t kDemoDoorX = -700, kDemoDoorZ = -650, kDemoDoorAngle = 225;

std::string DemoMapProgramAssembly();

// "script/DOORWALK.so" (run with the --run-script aid on a new game): once
// the field is up, it places a healing save point (kDemoHealPointId, kind
// 1, number 0) in the south-west and walks the player (`move_pos`, person
// kDemoFocusPerson, at kDemoDoorWalkSpeed) down, then west into it, which
// heals, plays its sound and, as the first save point ever touched, holds
// the player while its explanation shows; once the lock is gone it walks
// the player to (kDemoDoorWalkX, kDemoDoorWalkZ) near the door and asks
// for the path map, whose door sequence plays; it waits for the path map's
// load and reads the lock (flag 11) once more.
constexpr int32_t kDemoFocusPerson = 0x7FFFFFFF;
constexpr int32_t kDemoHealPointId = 41;
constexpr int32_t kDemoHealPointX = -600, kDemoHealPointZ = -450;
constexpr int32_t kDemoDoorWalkX = -600, kDemoDoorWalkZ = -540, kDemoDoorWalkSpeed = 300;
base::Result<Bytes> WriteDoorWalkScript();

// "script/LADDERWALK.so" (run with the --run-script aid on a new game):
// once the field is up, it sets ladder kDemoLadderId in the north-west,
// from (kDemoLadderX, 0, kDemoLadderZ) up to (kDemoLadderX,
// kDemoLadderTopY, kDemoLadderTopZ), facing north, bent forward by
// kDemoLadderBend degrees at its fourth rung (a pair of 8 rungs), with the
// wooden rung sound kDemoLadderSound; it places the player just south of
// the ladder's foot, inside its bottom scope, and waits while the player
// climbs (flag 13 on, then off again).
constexpr int32_t kDemoLadderId = 1, kDemoLadderSound = 2, kDemoLadderBend = 30;
constexpr int32_t kDemoLadderX = -750, kDemoLadderZ = 450, kDemoLadderTopY = 600, kDemoLadderTopZ = 610;
base::Result<Bytes> WriteLadderWalkScript();

// "script/DRAGRING.so" (run with the --run-script aid on a new game): once
// the field is up, it makes the box gadget "DEMO_BOX" of group
// kDemoDragGroup at (kDemoDragX, 0, kDemoDragZ) a drag block of size
// kDemoDragSize, sets the ring's target, a wall of group kDemoRingGroup
// along x = kDemoRingWallX, and places the player south of the block,
// inside its scope; it waits while the player holds the block (flag 14),
// then walks the player 100 west, facing the wall, and waits while the
// ring flies (flag 15).
constexpr int32_t kDemoDragGroup = 7, kDemoDragSize = 100, kDemoDragX = -700, kDemoDragZ = 420;
constexpr int32_t kDemoRingGroup = 8, kDemoRingWallX = -880;
base::Result<Bytes> WriteDragRingScript();

// "script/NPCTALK.so" (run with the --run-script aid on a new game): once
// the field is up and the person stands, four talks with it as the map's
// talk handler holds them (conversation, line, window until it closes,
// end), each first simulated (`get_npc_param` 7) and then read back as
// the real talk count (5): lines 50101, 50102, 50103 and 50103 again.
base::Result<Bytes> WriteNpcTalkScript();
// Assembled and packed (zlib); empty when it does not assemble.
Bytes DemoMapProgram();

}  // namespace tools
