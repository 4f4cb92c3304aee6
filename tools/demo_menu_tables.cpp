// The demo's title, world, synopsis and battle-book tables.
#include "tools/demo_menu_tables.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/demo_btl_pack.h"
#include "tools/menu_table_writer.h"

namespace tools {

namespace {

// An empty text: a stage without a name keeps the one before.
constexpr uint32_t kEmptyText = 31999;
// Character c's code is kCodes[c - 1]. DemoFameData builds costume names from these and
// DemoMenuTexts builds title names, so an edit here changes both, and the order ties each code to
// a character number from 1 to 9.
constexpr const char* kCodes[9] = {"BOK", "MIV", "DUL", "ZEF", "GOW", "TAS", "NIB", "TOR", "MNS"};
// Place p's name and stage texts from 31100 + 10 p; the battle book's page
// titles and bodies, and the synopses' texts.
constexpr uint32_t kPlaceTexts = 31100, kPageTitles = 31500, kPageBodies = 31600, kSynopsisTexts = 31700;
// Each number is at once a page id, the row it fills in DemoBattleBookData and the offset of its
// title and body texts. A new page needs a number below that table's 68 rows, and an entry in the
// separate list of pages in DemoMenuTexts.
constexpr int32_t kPages[] = {1, 28, 29, 59, 60, 63, 67};

}  // namespace

// Gives a blank row 0 and then 18 rows in character order. DemoMenuTexts repeats the text id
// arithmetic on its own, so a base or step changed here has to change there too, or the titles
// would point at the wrong texts.
Bytes DemoFameData() {
  // Row 0, then for character c the titles 1 + 50 (c - 1) (his first) and
  // 2 + 50 (c - 1): name text 31000 + 4 (c - 1) + 2k, explanation + 1.
  // Character 1's second title wears his own model again.
  std::vector<FameRow> rows = {{0, 0, 0, 0, "", 0}};
  for (int32_t c = 1; c <= 9; ++c)
    for (int32_t k = 0; k < 2; ++k) {
      // Each character takes four ids, two per title, so neighbours never share one. Character 3's
      // second title (c = 3, k = 1) gets name text 31000 + 8 + 2 = 31010 and explanation 31011,
      // and its row id is 1 + 1 + 100 = 102. The highest text id is 31035, below the place texts
      // that start at 31100.
      const uint32_t text = uint32_t(31000 + 4 * (c - 1) + 2 * k);
      // A first title has an empty costume. For the second, c = 3 gives DUL_C001 and c = 1 gives
      // BOK_C000.
      const std::string costume = k == 0 ? "" : std::string(kCodes[c - 1]) + (c == 1 ? "_C000" : "_C001");
      rows.push_back({uint32_t(1 + k + 50 * (c - 1)), text, text + 1, c, costume, 10 * (k + 1)});
    }
  return WriteFameData(rows);
}

// Expands a short place list into full rows, deriving text ids and picture names from the place
// id. The rows are the same whether or not the flag is set; it changes just the last argument of
// WriteWorldData, 3 in place of 0.
Bytes DemoWorldData(bool damaged) {
  // Towns 1 and 4 (shop 1), field 2 and dungeon 3 with the demo encounter
  // groups 300 and 301, and place 7 (region 2): four stages from 0,
  // 1000000, 2000000 and 3000000, stage 2 of place 2 without a name (stage 1
  // stays), place 7's last stage named only for event bit 1950; place 71,
  // the demo world's field area 30 (places 41 + area), a field of region 2
  // with the field enemies' group 300.
  struct Place {
    uint32_t id;
    int32_t region;
    // Read by kind of place: the shop number for towns 1 and 4, encounter groups for the others.
    // The lists differ in length.
    std::vector<int32_t> values;
  };
  // A new id must keep its texts clear of the other ranges: place 40 would start at 31100 + 400 =
  // 31500, where the page titles begin, and place 60 at 31700, on the synopsis texts. Place 71
  // lies beyond them with 31810 to 31817. DemoMenuTexts lists the same six ids again and needs the
  // same addition.
  const Place places[] = {{1, 1, {1}}, {2, 2, {300, 301}}, {3, 3, {301}},
                          {4, 1, {1}}, {7, 2, {300, -1}},  {71, 2, {300}}};
  // Row 0 stays blank and the places follow in list order, so a row's index is not its place id:
  // place 7 lands in row 5 and place 71 in row 6.
  std::vector<WorldRow> rows(1);
  for (const Place& p : places) {
    WorldRow r;
    r.id = p.id;
    r.nameText = kPlaceTexts + 10 * p.id;
    r.region = p.region;
    r.values = p.values;
    // A place uses eight of its ten text ids, four names and then four descriptions. For place 3,
    // k = 2 gives threshold 2000000, name 31132, description 31136 and picture WORLD32.
    for (int k = 0; k < 4; ++k) {
      r.thresholds[k] = 1000000 * k;
      r.names[k] = kPlaceTexts + 10 * p.id + uint32_t(k);
      r.descriptions[k] = kPlaceTexts + 10 * p.id + 4 + uint32_t(k);
      r.pictures[k] = "WORLD" + std::to_string(p.id) + std::to_string(k);
    }
    // Has to follow the loop, which would otherwise write 31122 back. Just the name is replaced:
    // the stage keeps description 31126 and picture WORLD22.
    if (p.id == 2) r.names[2] = kEmptyText;
    rows.push_back(r);
  }
  return WriteWorldData(rows, damaged ? 3 : 0);
}

Bytes DemoSynopsisData() {
  // Spans [0, 1050000), [1000000, 2000000) and [1500000, 3000000): the
  // counter 1500000 lies in all three's reach but the first's. Synopses 2
  // and 3 have two-image pictures and pages.
  return WriteSynopsisData({{},
                            {1, 0, 1050000, 104, 105, "", ""},
                            {2, 1000000, 2000000, kSynopsisTexts, kSynopsisTexts + 1, "SYNOPSIS2", "U_SYNOPSIS2"},
                            {3, 1500000, 3000000, kSynopsisTexts + 2, kSynopsisTexts + 3, "SYNOPSIS3", "U_SYNOPSIS3"}});
}

Bytes DemoBattleBookData() {
  // Record i holds page i; the records between the pages are never
  // unlocked; record 2 is the demo's first page 15.
  std::vector<BattleBookRow> rows(68);
  // The filler goes in first so that the assignments below replace it. Its ids run from 201 to 267
  // and so match no page number and not id 15.
  for (uint32_t i = 1; i < rows.size(); ++i) rows[i] = {200 + i, 0, 0};
  rows[2] = {15, 106, 107};
  // Row 2 survives this loop because 2 is not in kPages. Page 28 fills row 28 with title 31528 and
  // body 31628.
  for (int32_t page : kPages)
    rows[size_t(page)] = {uint32_t(page), kPageTitles + uint32_t(page), kPageBodies + uint32_t(page)};
  return WriteBattleBookData(rows);
}

// Collects the texts in the order of the code, not of their ids: 310140 comes before 60100, and
// many ids from 30000 up come later still. Ids for titles, places, synopses and pages follow the
// formulas of the table functions above, so both sides have to change together.
std::vector<DictionaryRow> DemoMenuTexts() {
  std::vector<DictionaryRow> rows;
  // Stores one text in both text fields of the row. It does not look for an id already in the
  // list, so ids have to be kept apart by hand.
  auto add = [&rows](uint32_t id, const std::string& text) { rows.push_back({id, text, text}); };
  for (int32_t c = 1; c <= 9; ++c)
    for (int32_t k = 0; k < 2; ++k) {
      // The same arithmetic as in DemoFameData: c = 2 and k = 1 give 31006, "MIV the Veteran", and
      // 31007 for its explanation.
      const uint32_t text = uint32_t(31000 + 4 * (c - 1) + 2 * k);
      add(text, std::string(kCodes[c - 1]) + (k == 0 ? " the Traveller" : " the Veteran"));
      add(text + 1, k == 0 ? "A title from the start." : "A title earned on the road.");
    }
  const char* const stages[4] = {"old", "new", "rebuilt", "last"};
  const std::pair<uint32_t, const char*> places[] = {{1, "Harbour town"}, {2, "Windy plain"},  {3, "Old cave"},
                                                     {4, "Hill town"},    {7, "Lonely tower"}, {71, "Quorvane fields"}};
  for (const auto& [id, place] : places)
    for (uint32_t k = 0; k < 4; ++k) {
      add(kPlaceTexts + 10 * id + k, std::string(place) + " (" + stages[k] + ")");
      add(kPlaceTexts + 10 * id + 4 + k, std::string("What ") + place + " looks like, " + stages[k] + ".");
    }
  add(kEmptyText, "");
  add(kSynopsisTexts, "Setting out");
  // A form feed divides the pages, so this body has two and synopsis 3's has three.
  add(kSynopsisTexts + 1,
      "The party leaves the village.\x0C"
      "It heads for the coast.");
  add(kSynopsisTexts + 2, "The coast road");
  // Keep the breaks between the literals. A C++ hex escape takes in every hex digit that follows,
  // so a form feed written directly before "A storm" would swallow the A and become a different
  // escape.
  add(kSynopsisTexts + 3,
      "The road runs by the sea.\x0C"
      "A storm comes.\x0C"
      "The party shelters in a cave.");
  // The battle book's pages carry console button tags.
  const std::pair<int32_t, const char*> pages[] = {
      {1, "Press \x06(RBL) to attack."},
      {28, "\x06(L1) opens the strategies; \x06(MVLR), \x06(MVRR) and \x06(MVUR) pick one. \x06(L1) again closes."},
      {29, "\x06(MVDR) picks the last strategy; \x06(CBL1) opens them."},
      {59, "\x06(CBL1) changes the arts set."},
      {60, "\x06(R2) turns, \x06(L2) zooms, \x06(RBL) changes the camera, \x06(L3) resets it."},
      {63, "Hold \x06(CBL1) for the second set."},
      {67, "\x06(MVN) chooses a meal; \x06(RBL) cooks it."}};
  // A button tag is the byte 6 and a name in brackets. It can stand inside a literal because "("
  // is no hex digit and ends the escape. Page 28 gets title 31528, "Lesson 28", and body 31628.
  for (const auto& [page, body] : pages) {
    add(kPageTitles + uint32_t(page), "Lesson " + std::to_string(page));
    add(kPageBodies + uint32_t(page), body);
  }
  add(310140, "Click to attack.");
  // The monster book: the battle enemies' and the book monsters' names and
  // help, the nine category names and the unknown value.
  const std::pair<uint32_t, const char*> enemies[] = {{100, "Slime"}, {101, "Wolf"}, {102, "Golem"}};
  // These three get a name but no help text: Wolf, id 101, is added at 60101 and nothing at 61101.
  // The book monsters below share the 60000 range, so their ids must differ from 100, 101 and 102.
  for (const auto& [id, name] : enemies) add(60000 + id, name);
  for (const DemoBookMonster& m : kDemoBookMonsters) {
    add(60000 + m.id, m.name);
    add(61000 + m.id, std::string("Where the ") + m.name + " lives.");
  }
  const char* const categories[9] = {"Jellies",   "Fliers", "Insects",  "Reptiles", "Spirits",
                                     "Shellfish", "Demons", "Machines", "Dragons"};
  // Fills 30211 to 30219. The range is full, as 30220 is "Used" in the table below, so a tenth
  // category would need an id elsewhere.
  for (uint32_t c = 0; c < 9; ++c) add(30211 + c, categories[c]);
  add(30114, "Category");
  add(30423, "???");
  // The status screen.
  const std::pair<uint32_t, const char*> screens[] = {{30063, "Name"},
                                                      {30064, "Title"},
                                                      {30065, "Attachment"},
                                                      {30069, "Attack"},
                                                      {30070, "Defence"},
                                                      {30071, "Arts attack"},
                                                      {30072, "Arts defence"},
                                                      {30073, "Accuracy"},
                                                      {30074, "Evasion"},
                                                      {30076, "Attack element"},
                                                      {30077, "Resists"},
                                                      {30078, "Weak to"},
                                                      {30209, "Choose a title or an attachment."},
                                                      {30537, "The member's name."},
                                                      {30237, "None"},
                                                      // The arts screen and its shortcuts.
                                                      {30010, "Set the shortcuts. \x06(L1) Arts set"},
                                                      {30791, "Set the shortcuts."},
                                                      {30011, "Choose an art for the slot."},
                                                      {30012, "Switch arts for automatic use."},
                                                      {30156, "Set the party shortcuts. \x06(L1) Arts set"},
                                                      {30157, "Choose a member and an art."},
                                                      {30035, "Manual"},
                                                      {30036, "Semi-auto"},
                                                      {30037, "Auto"},
                                                      {30038, "Shortcuts"},
                                                      {30039, "Control"},
                                                      {30040, "Party shortcuts"},
                                                      {30220, "Used"},
                                                      {30221, "TP"},
                                                      // The skill screen.
                                                      {30019, "Set and unset skills."},
                                                      {30034, "SP"},
                                                      {30158, "Equip"},
                                                      {30498, "Equipped"},
                                                      {30499, "Kind 1"},
                                                      {30500, "Kind 2"},
                                                      {30501, "Kind 3"},
                                                      {30502, "Kind 4"},
                                                      {30503, "All"},
                                                      {30519, "The equipment also gives this skill."},
                                                      {30531, "The equipment gives this skill."},
                                                      {30538, "Skills set twice"}};
  for (const auto& [id, text] : screens) add(id, text);
  // The camp menu's top row, headers, item categories and equipment slots.
  const std::pair<uint32_t, const char*> camp[] = {{30000, "Arts"},
                                                   {30002, "Equipment"},
                                                   {30001, "Items"},
                                                   {30003, "Skills"},
                                                   {30006, "Strategy"},
                                                   {30005, "Cooking"},
                                                   {30004, "Status"},
                                                   {30007, "Library"},
                                                   {30008, "System"},
                                                   {30103, "Arts"},
                                                   {30104, "Equipment"},
                                                   {30105, "Items"},
                                                   {30106, "Skills"},
                                                   {30111, "Status"},
                                                   {30512, "Play time"},
                                                   {30513, "Since the last load"},
                                                   {30514, "Max hits"},
                                                   {30016, "Choose a slot."},
                                                   {30017, "Choose what to wear."},
                                                   {30041, "Weapon"},
                                                   {30042, "Body"},
                                                   {30043, "Head"},
                                                   {30044, "Arms"},
                                                   {30045, "Accessory"},
                                                   {30523, "Table order"},
                                                   {30525, "By name"},
                                                   {30526, "By kind"},
                                                   {30527, "By value"},
                                                   {30528, "Newest"}};
  // Some words stand under two ids, one for the top row and one for a header: "Arts" is both 30000
  // and 30103. Rewording one leaves the other as it was.
  for (const auto& [id, text] : camp) add(id, text);
  // The help bar's lines of the camp's and the books' screens, and of the
  // battle's arts screens.
  const std::pair<uint32_t, const char*> help[] = {{30013, "Choose what to do."},
                                                   {30014, "Choose a member."},
                                                   {30102, "Choose a member to change the order."},
                                                   {30457, "The order can change once you carry the order book."},
                                                   {30020, "Choose how each member fights."},
                                                   {30021, "Choose a way of fighting."},
                                                   {30022, "Choose a plan."},
                                                   {30023, "Choose what the plan does."},
                                                   {30024, "Move the members in the formation."},
                                                   {30025, "Choose a member to place."},
                                                   {30097, "Choose a recipe."},
                                                   {30099, "Choose a dish to cook."},
                                                   {30100, "A new recipe."},
                                                   {30101, "Choose who cooks."},
                                                   {30151, "Choose what to do at the shop."},
                                                   {30155, "Choose an item."},
                                                   {30210, "Choose an item to read about."},
                                                   {30374, "Choose a chapter of the story."},
                                                   {30375, "Choose a page. \x06(CCL) Back"},
                                                   {30376, "Choose a monster."},
                                                   {30535, "Choose a kind of monster."},
                                                   {30377, "Choose a record."},
                                                   {30516, "Choose a board."},
                                                   {30429, "Choose a town."},
                                                   {30532, "Choose a place."},
                                                   {30536, "Choose a place on the map."},
                                                   {30430, "Choose a bonus for the next journey."},
                                                   {30477, "Set the shortcuts. \x06(L1) Arts set"},
                                                   {30792, "Set the shortcuts."},
                                                   {30478, "Choose an art for the slot."},
                                                   {30479, "Switch arts for automatic use."}};
  // The last four rows repeat arts screen lines under ids of their own: 30477 reads like 30010,
  // 30792 like 30791, 30478 like 30011 and 30479 like 30012. A change of wording has to be made in
  // both tables.
  for (const auto& [id, text] : help) add(id, text);
  // Eleven ids, 30486 to 30496, share one line.
  for (uint32_t c = 0; c <= 10; ++c) add(30486 + c, "Choose an item.");
  // Numbers 1 to 10 take 30461 to 30470. The eleventh does not follow on at 30471 but has the
  // separate id 30754, so it is added outside the loop.
  for (uint32_t c = 1; c <= 10; ++c) add(30461 + c - 1, "Items " + std::to_string(c));
  add(30754, "Items 11");
  // Takes every third id, from 20001 for c = 1 to 20025 for c = 9. The leading space is part of
  // the stored text.
  for (int32_t c = 1; c <= 9; ++c) add(uint32_t(19998 + 3 * c), " of Quorvane");
  // The demo menu arts 120-125 (names at 50000 + id, help at 51000 + id),
  // and the characters the screens write themselves, for the demo font.
  const char* const arts[6] = {"First aid", "Raise", "Cleanse", "Secret six", "Secret seven", "Second aid"};
  // k = 3 is art 123: name 50123, "Secret six", and help 51123, "What Secret six does."
  for (uint32_t k = 0; k < 6; ++k) {
    add(50120 + k, arts[k]);
    add(51120 + k, std::string("What ") + arts[k] + " does.");
  }
  add(31998, "/<>+\xE2\x86\x92");
  // Two sets of four slots fill 30550 to 30557, and the party's fill 30558 to 30565 right after.
  // Set 1, slot 2 gives 30556 and 30564, both numbered 3 in the text. The set is not named, so
  // both sets read alike.
  for (uint32_t set = 0; set < 2; ++set)
    for (uint32_t slot = 0; slot < 4; ++slot) {
      add(30550 + 4 * set + slot, "\x06(L1)\x06(LTN)Slot " + std::to_string(slot + 1));
      add(30558 + 4 * set + slot, "\x06(L1)Party slot " + std::to_string(slot + 1));
    }
  return rows;
}

}  // namespace tools
