// The menu object manager and its singleton.
#include "menu/framework/menu_manager.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/file/load_file.h"
#include "engine/file/sim_file.h"
#include "engine/sysflag.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_layout.h"
#include "menu/framework/menu_obj.h"
#include "menu/framework/menu_sub00.h"

namespace {

constexpr const char* kRootClassNames[kMenuRootCount + 1] = {
    "",
    "class CMenuObjTop",
    "class CMenuObjSub00",
    "class CMenuObjMagicArts",
    "class CMenuObjSkill",
    "class CMenuObjBtl",
    "class CMenuObjItem",
    "class CMenuObjEquip",
    "class CMenuObjStraCommand",
    "class CMenuObjStraOparation",
    "class CMenuObjStraMarch",
    "class CMenuObjCook",
    "class CMenuObjShop",
    "class CMenuObjStatus",
    "class CMenuObjSynopsis",
    "class CMenuObjItemBook",
    "class CMenuObjBookMons",
    "class CMenuObjMemCard",
    "class CMenuObjString",
    "class CMenuObjGradeShop",
    "class CMenuObjConfig",
    "class CMenuObjRecord",
    "class CMenuObjSpectacles",
    "class CMenuObjBattleBook",
    "class CMenuObjWorld",
    "class CMenuObjSoundTheater",
    "class CMenuObjInstall",
};

// A root whose class is not built yet: a plain object answering the class's
// layout name.
class CMenuObjStandInRoot : public CMenuObjBase {
 public:
  // The name is kept as a pointer, so it must outlive the object; the literals of kRootClassNames
  // do.
  CMenuObjStandInRoot(CMenuObjManager* manager, const char* typeName) : CMenuObjBase(manager), name_(typeName) {}
  const char* GetTypeName() const override { return name_; }

 private:
  const char* name_;
};

CMenuObjBase* MakeSub00(CMenuObjManager* manager) { return new CMenuObjSub00(manager); }

MenuRootFactory gFactories[kMenuRootCount + 1] = {};

MenuRootFactory FactoryFor(int index) {
  if (gFactories[index]) return gFactories[index];
  return index == 2 ? &MakeSub00 : nullptr;
}

struct TextureFiles {
  int slot;
  const char* header;
  const char* data;
};
// Slot 2 is listed twice, so two file pairs are loaded into one dictionary. Slots 3 and 13 to 15
// have no files and keep an empty dictionary.
constexpr TextureFiles kTextureFiles[] = {
    {0, "sim:/UI/Menu.txm", "sim:/UI/Menu.txv"},
    {1, "sim:/UI/ComAll.txm", "sim:/UI/ComAll.txv"},
    {2, "sim:/UI/WindowTest.txm", "sim:/UI/WindowTest.txv"},
    {2, "sim:/UI/WindowFukidashi.txm", "sim:/UI/WindowFukidashi.txv"},
    {4, "sim:/UI/IconAbn.txm", "sim:/UI/IconAbn.txv"},
    {5, "sim:/UI/IconAtt.txm", "sim:/UI/IconAtt.txv"},
    {6, "sim:/UI/IconCha.txm", "sim:/UI/IconCha.txv"},
    {7, "sim:/UI/IconChara.txm", "sim:/UI/IconChara.txv"},
    {8, "sim:/UI/IconComp.txm", "sim:/UI/IconComp.txv"},
    {9, "sim:/UI/IconKind.txm", "sim:/UI/IconKind.txv"},
    {10, "sim:/UI/IconSort.txm", "sim:/UI/IconSort.txv"},
    {11, "sim:/UI/IconSym.txm", "sim:/UI/IconSym.txv"},
    {12, "sim:/UI/IconMons.txm", "sim:/UI/IconMons.txv"},
};

CMenuObjManager* gManager = nullptr;
CSysTexObj* gBattleSubIcon = nullptr;

base::Result<std::vector<uint8_t>> ReadWholeFile(const char* path) {
  const int64_t d = SimFileOpen(path, VX::File::kAccessRead, VX::File::kOpenExisting, 4, 0);
  if (d < 0) return base::Error::At(kLoadFileMissing, 0, path);
  const int32_t fd = int32_t(d);
  const int64_t size = SimFileGetSize(fd);
  std::vector<uint8_t> bytes;
  // SimFileRead takes a 32-bit length, so a larger file is refused instead of being cut. An empty
  // file passes with no bytes and is turned down later by LoadMenuLayoutImage.
  bool read = size >= 0 && size <= int64_t(UINT32_MAX);
  if (read && size > 0) {
    bytes.resize(size_t(size));
    read = SimFileRead(fd, bytes.data(), uint32_t(size)) == size;
  }
  // Closed before the result is looked at, so a failed or short read does not leave the file open.
  SimFileClose(fd);
  if (!read) return base::Error::At("cannot be read in full", 0, path);
  return bytes;
}

// Counts the record sets (first of each name) that some object's layout
// name matches.
struct SetCounter : MenuLayoutVisitor {
  std::vector<std::string_view> names;
  // Copies: a set's name lives only while the walk is on that set.
  std::vector<std::string> seen;
  int32_t count = 0;
  // A name is noted as seen whether or not it matches, so sets A, A, B with objects named A and B
  // count 2. Several objects sharing a name still add one.
  bool OnSet(const MenuLayoutSet& set) override {
    if (std::find(seen.begin(), seen.end(), set.name) != seen.end()) return false;
    seen.emplace_back(set.name);
    if (std::find(names.begin(), names.end(), set.name) != names.end()) ++count;
    return false;
  }
  void OnChild(uint32_t, const MenuObjLayout&) override {}
  void OnSprite(MenuSprDef&) override {}
};

}  // namespace

const char* MenuRootClassName(int index) { return index >= 1 && index <= kMenuRootCount ? kRootClassNames[index] : ""; }

// The table is read while a manager is constructed, so a change here does not touch roots that are
// already built.
void SetMenuRootFactory(int index, MenuRootFactory factory) {
  if (index < 1 || index > kMenuRootCount) return;
  gFactories[index] = factory;
}

void ClearMenuRootFactories() {
  for (MenuRootFactory& f : gFactories) f = nullptr;
}

CMenuObjManager::CMenuObjManager() {
  drawList_.reserve(64);
  // Hands out a pointer into this object; the destructor takes it back before the member goes
  // away.
  MenuIF::SetMenuEditSwitch(&editSwitch);
  LoadTextures();
  objects_.reserve(256);
  for (int i = 1; i <= kMenuRootCount; ++i) {
    MenuRootFactory factory = FactoryFor(i);
    // The factory gets a manager whose dictionaries already exist. GetMenuObjManager still answers
    // null for the singleton at this point, so a factory has to use its argument.
    roots_[i] = factory ? factory(this) : new CMenuObjStandInRoot(this, kRootClassNames[i]);
  }
  for (int i = 1; i <= kMenuRootCount; ++i)
    if (roots_[i]) roots_[i]->InitName("");
  // Created last, so it stands behind every root in objects_. BeginFocused does not reach it,
  // hence the begin of its own on the next line.
  cursor_ = new CMenuObjCursor(this);
  cursor_->BeginTransition();
}

CMenuObjManager::~CMenuObjManager() {
  destroying_ = true;
  if (cursor_) {
    cursor_->TakeStopRequest();
    delete cursor_;
    cursor_ = nullptr;
  }
  // A deleted object nulls its entry through Unregister, so the pass over objects_ below does not
  // delete it a second time.
  for (int i = 1; i <= kMenuRootCount; ++i) {
    delete roots_[i];
    roots_[i] = nullptr;
  }
  ClearHelpBarSprites();
  ReleaseTextures();
  // Objects still registered are detached first so that they do not
  // unregister while the list is walked.
  std::vector<CMenuObjBase*> rest;
  for (CMenuObjBase* object : objects_)
    if (object) rest.push_back(object);
  for (CMenuObjBase* object : rest) object->DetachOwner();
  for (CMenuObjBase* object : rest) delete object;
  objects_.clear();
  image_.clear();
  MenuIF::SetMenuEditSwitch(nullptr);
}

void CMenuObjManager::Register(CMenuObjBase* object) {
  objects_.push_back(object);
  ++registeredCount_;
}

// The entry is nulled, not erased, so the other positions hold and loops over objects_ must skip
// nulls. With 31 objects and one removed, the list keeps size 31 while registeredCount_ is 30.
// Focus and current root are dropped too, or they would point at a dead object.
void CMenuObjManager::Unregister(CMenuObjBase* object) {
  for (CMenuObjBase*& entry : objects_)
    if (entry == object) {
      entry = nullptr;
      --registeredCount_;
      break;
    }
  if (focus_ == object) focus_ = nullptr;
  if (currentRoot_ == object) currentRoot_ = nullptr;
}

void CMenuObjManager::ResetAll() {
  for (CMenuObjBase* object : objects_)
    if (object) object->Reset();
}

void CMenuObjManager::ShowAll() {
  for (CMenuObjBase* object : objects_)
    if (object) object->Show();
}

// Visits the whole tree of the focus, however deep the focus lies: a node, then its children, then
// its next sibling, including the siblings after the root. The links are read after the visit, so
// a visitor must not delete the node it is given.
template <class F>
void CMenuObjManager::WalkFocused(F&& visit) {
  if (!focus_) return;
  CMenuObjBase* root = focus_->GetRoot();
  visit(root);
  auto walkChain = [&](auto&& self, CMenuObjBase* node) -> void {
    for (; node; node = node->nextSibling) {
      visit(node);
      self(self, node->firstChild);
    }
  };
  walkChain(walkChain, root->firstChild);
  walkChain(walkChain, root->nextSibling);
}

void CMenuObjManager::BeginFocused() {
  WalkFocused([](CMenuObjBase* node) { node->BeginTransition(); });
}

// Works on the tree that still has the focus, so ChangeRoot calls it before it moves focus_.
void CMenuObjManager::EndFocused() {
  WalkFocused([](CMenuObjBase* node) { node->TakeStopRequest(); });
  if (cursor_) cursor_->Reset();
}

void CMenuObjManager::UpdateFocused() {
  WalkFocused([](CMenuObjBase* node) { node->UpdateTransition(); });
  if (cursor_) cursor_->UpdateTransition();
}

bool CMenuObjManager::InputFocused() {
  // Returns before the latch is cleared, so a focus change already spent stays spent while a modal
  // window is up.
  if (GetSystemFlag(kFlagModalWindow)) return false;
  // The one place that opens the latch again: a frame's single focus change is counted from one
  // InputFocused to the next.
  latch_ = 0;
  const bool done = focus_ ? focus_->Input() : false;
  if (cursor_) cursor_->Input();
  return done;
}

void CMenuObjManager::CollectDraws(CMenuObjBase* chain) {
  for (CMenuObjBase* node = chain; node; node = node->nextSibling) {
    // A hidden node is left out, but its children are still collected below.
    if (!node->IsHiddenNow()) {
      const int32_t priority = node->layout.drawPriority;
      // Inserting before the first higher priority keeps equal ones in walk order: priorities 0,
      // 5, 3, 3 come out as 0, 3, 3, 5 with the two 3s in the order they were met.
      auto at = std::find_if(drawList_.begin(), drawList_.end(),
                             [priority](const CMenuObjBase* o) { return o->layout.drawPriority > priority; });
      drawList_.insert(at, node);
    }
    CollectDraws(node->firstChild);
  }
}

void CMenuObjManager::DrawAll() {
  drawList_.clear();
  if (focus_) CollectDraws(focus_->GetRoot());
  for (CMenuObjBase* node : drawList_) node->Draw();
  // Drawn outside the sorted list, so it lies over every node whatever their priorities, and
  // appears even without a focus.
  if (cursor_ && !cursor_->IsHiddenNow()) cursor_->Draw();
}

void CMenuObjManager::SetFocus(CMenuObjBase* node, CMenuObjBase* returnNode) {
  if (latch_) return;
  // Set before the request is checked, so a refused change uses up the frame as well.
  latch_ = 1;
  if (!node || !focus_ || node->GetRoot() != focus_->GetRoot()) return;
  focus_ = node;
  // A null return node leaves the one the node already has.
  if (returnNode) node->returnNode = returnNode;
}

void CMenuObjManager::ChangeRoot(CMenuObjBase* node, CMenuObjBase* returnNode) {
  if (latch_) return;
  latch_ = 1;
  if (node && focus_ && node->GetRoot() == focus_->GetRoot()) return;
  EndFocused();
  focus_ = node;
  // With a null node the old tree has been ended and nothing takes its place.
  if (!node) return;
  if (returnNode) node->returnNode = returnNode;
  BeginFocused();
  // Gives the new tree its first transition step in the same call as its begin.
  UpdateFocused();
}

// Bypasses the latch and neither ends the old tree nor begins the new one; the caller runs
// BeginFocused when it wants that.
void CMenuObjManager::SelectRoot(int index) {
  CMenuObjBase* root = GetRoot(index);
  if (!root) return;
  currentRoot_ = root;
  focus_ = root;
  root->returnNode = nullptr;
  root->parent = nullptr;
}

CMenuObjBase* CMenuObjManager::GetRoot(int index) const {
  return index >= 1 && index <= kMenuRootCount ? roots_[index] : nullptr;
}

int32_t CMenuObjManager::GetRootIndex() const {
  if (!focus_) return -1;
  CMenuObjBase* root = focus_->GetRoot();
  for (int i = 1; i <= kMenuRootCount; ++i)
    if (roots_[i] == root) return i;
  return -1;
}

std::string CMenuObjManager::GetFocusedTypeName() const { return focus_ ? focus_->GetTypeName() : std::string(); }

CSysTexDic* CMenuObjManager::GetTextureDictionary(int slot) const {
  return slot >= 0 && slot < kMenuTextureSlots ? dictionaries_[slot].get() : nullptr;
}

void CMenuObjManager::LoadTextures() {
  // Only missing dictionaries are made, so a load after ReleaseTextures reuses the objects that
  // others may hold pointers to.
  for (auto& slot : dictionaries_)
    if (!slot) slot = std::make_unique<CSysTexDic>();
  for (const TextureFiles& files : kTextureFiles) {
    dictionaries_[files.slot]->Load(files.header, files.data, true);
    if (files.slot == 0 && !gBattleSubIcon) {
      gBattleSubIcon = new CSysTexObj();
      gBattleSubIcon->Init("U_BTL_SUB_ICON", dictionaries_[0].get());
    }
  }
}

void CMenuObjManager::ReleaseTextures() {
  for (int slot : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12})
    if (dictionaries_[slot]) dictionaries_[slot]->Release();
}

void CMenuObjManager::ApplyImage() {
  // Walked by index with the size read anew each time, so an object registered during ApplyLayout
  // neither breaks the loop nor misses the image.
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i]) objects_[i]->ApplyLayout(image_.data(), image_.size());
  SetCounter counter;
  for (CMenuObjBase* object : objects_)
    if (object) counter.names.push_back(CutLayoutName(object->GetLayoutName()));
  (void)WalkMenuLayout(image_.data(), image_.size(), &counter);
  appliedSets_ = counter.count;
}

base::Status CMenuObjManager::LoadMenuLayout(const char* path) {
  base::Result<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) {
    // Refused like a bad image: the tree is stopped, reset and begun again.
    base::Status refused = LoadMenuLayoutImage({});
    (void)refused;
    // The file's own error is returned, not the empty-image one from the call above, so the caller
    // can tell a missing file from a bad one.
    return bytes.error();
  }
  base::Status status = LoadMenuLayoutImage(std::move(*bytes));
  if (!status) status.error().In(path);
  return status;
}

base::Status CMenuObjManager::LoadMenuLayoutImage(std::vector<uint8_t> image) {
  if (focus_) {
    WalkFocused([](CMenuObjBase* node) { node->TakeStopRequest(); });
    if (cursor_) cursor_->Reset();
  }
  base::Status status;
  if (image.empty())
    status = base::Error::At("empty layout image", 0);
  else
    status = ValidateMenuLayout(image.data(), image.size());
  // The check passes before image_ is replaced, so a refused image leaves the old one and the
  // sprites built from it in place.
  if (status) {
    image_ = std::move(image);
    ApplyImage();
  }
  // Runs for a refused image too, and for every registered object; after it only the focused tree
  // is begun again.
  ResetAll();
  if (focus_) BeginFocused();
  return status;
}

void CreateMenuManager() {
  if (gManager) return;
  gManager = new CMenuObjManager();
  base::Status status = gManager->LoadMenuLayout("sim:/UI/MenuPos.bin");
  // A missing layout file is accepted without a log line; other refusals are printed.
  if (!status && status.error().what != kLoadFileMissing)
    DebugPrintf("menu layout refused: %s\n", status.error().ToString().c_str());
}

void DestroyMenuManager() {
  // The icon was initialised from a dictionary the manager owns, so it is released before the
  // manager is deleted.
  if (gBattleSubIcon) {
    gBattleSubIcon->Release();
    delete gBattleSubIcon;
    gBattleSubIcon = nullptr;
  }
  delete gManager;
  gManager = nullptr;
}

CMenuObjManager* GetMenuObjManager() { return gManager; }

CSysTexObj* GetBattleSubIconTexture() { return gBattleSubIcon; }
