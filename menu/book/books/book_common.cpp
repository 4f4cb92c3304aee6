// The library row's shared pieces.
#include "menu/book/books/book_common.h"

#include <cstring>

#include "gfx/device/front/device.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_prompts.h"
#include "ui/window/window_services.h"

namespace menu::book {

// Small helpers that the book screens call from their input and draw code: text lookup that turns
// a missing text into "", a search of a menu tree by type name, root changes, and sprite geometry.
// BookPicture is the only part that keeps state, a dictionary and the texture bound to it, and it
// lets go of both before taking a new name. The drawing helpers return without effect when an
// object or sprite is null.
const char* Text(int32_t id) {
  const char* t = id > 0 ? GetTextById(uint32_t(id)) : nullptr;
  return t ? t : "";
}

std::string TextWithGlyph(int32_t id, const char* tag, int32_t action) {
  std::string text = Text(id);
  ReplaceInString(&text, std::string("\x06") + tag, GetActionGlyphTag(action), 1);
  return text;
}

void SetHelp(CMenuObjHelpBar* help, const std::string& text) {
  if (help) help->helpText = text;
}

int32_t MenuDeviceKind() { return ui::window::ActiveDeviceKind(); }

CMenuObjBase* FindNodeOfType(CMenuObjBase* root, const char* typeName) {
  if (!root || !typeName) return nullptr;
  // The search is depth-first: a node is tested before its children, and a child's whole subtree
  // before the next sibling.
  if (std::strcmp(root->GetTypeName(), typeName) == 0) return root;
  for (CMenuObjBase* child = root->firstChild; child; child = child->nextSibling)
    if (CMenuObjBase* found = FindNodeOfType(child, typeName)) return found;
  return nullptr;
}

CMenuObjBase* TopLibraryRow(CMenuObjManager* manager) {
  return manager ? FindNodeOfType(manager->GetRoot(kTopRoot), "class CMenuObjTopSelectBook") : nullptr;
}

bool JumpToBook(CMenuObjManager* manager, int32_t rootIndex, int32_t id, CMenuObjBase* from) {
  CMenuObjBase* root = manager ? manager->GetRoot(rootIndex) : nullptr;
  // Casting a null root gives null, so a missing manager, a missing root and a root that is no
  // jump target all leave here before anything changes.
  auto* target = dynamic_cast<CMenuBookJumpTarget*>(root);
  if (!target) return false;
  // The entry is handed over before the root changes, because the target reads it when it opens.
  target->SelectById(id);
  manager->ChangeRoot(root, from);
  return true;
}

bool IsSafePictureName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

BookPicture::BookPicture() : dictionary_(std::make_unique<CSysTexDic>()), texture_(std::make_unique<CSysTexObj>()) {}

BookPicture::~BookPicture() { Release(); }

void BookPicture::Release() {
  // The texture goes first because Load binds it to this dictionary.
  texture_->Release();
  dictionary_->Release();
  name_.clear();
  loaded_ = false;
}

bool BookPicture::Load(const std::string& name, const std::string& textureName) {
  // Releasing before the name check means a refused name leaves the picture empty, not showing the
  // previous one.
  Release();
  if (!IsSafePictureName(name)) return false;
  const std::string header = "sim:/UI/" + name + ".txm", data = "sim:/UI/" + name + ".txv";
  dictionary_->Load(header.c_str(), data.c_str(), false);
  texture_->Init((textureName.empty() ? "U_" + name : textureName).c_str(), dictionary_.get());
  name_ = name;
  loaded_ = true;
  return true;
}

void DrawTabHighlight(CMenuObjBase* object, const CMenuSprObj* tab, CSysTexObj* sheet) {
  if (!object || !tab) return;
  MenuQuadPost post{};
  post.queue = int(object->drawQueue);
  post.priority = int32_t(object->drawPriority);
  // The key is a copy, so the new cell and tint never reach the tab's own sprite.
  post.key = tab->key();
  post.key.u = 0.5625f;
  post.key.v = 0.75f;
  post.key.uvWidth = post.key.uvHeight = 0.234375f;
  const uint32_t color = GfxColorFromFloat4(1.0f, 180.0f / 255.0f, 100.0f / 255.0f, 1.0f);
  for (uint32_t& c : post.key.colors) c = color;
  post.texture = sheet;
  post.matrix = &object->world;
  PostMenuBlend(post.queue, post.priority, 5, 1, 2, 1, 1, 2);
  PostMenuQuad(post);
  PostMenuBlend(post.queue, post.priority, 5, 1, 6, 1, 1, 2);
}

bool SpriteHit(const CMenuObjBase* object, const CMenuSprObj* sprite, float x, float y, float dx, float dy,
               float growWidth, float growHeight, bool addObjectPlace) {
  if (!object || !sprite) return false;
  float origin[3] = {0, 0, 0};
  if (addObjectPlace) {
    const float zero[3] = {0, 0, 0};
    object->TransformPoint(zero, origin);
  }
  const MenuSprKey& k = sprite->key();
  const float left = origin[0] + k.x + dx, top = origin[1] + k.y + dy;
  // Left and top edges count as inside, right and bottom as outside, so touching rectangles never
  // both claim a point.
  return x >= left && x < left + k.width + growWidth && y >= top && y < top + k.height + growHeight;
}

void SetSpriteCell(CMenuSprObj* sprite, int32_t cellIndex, int32_t columns, float cell, float sheet) {
  if (!sprite || columns <= 0 || cellIndex < 0) return;
  // Cell 9 of 8 columns, with 32-unit cells in a 256-unit sheet, is column 1, row 1: u and v are
  // both 0.125.
  sprite->key().u = float(cellIndex % columns) * cell / sheet;
  sprite->key().v = float(cellIndex / columns) * cell / sheet;
  sprite->key().uvWidth = sprite->key().uvHeight = cell / sheet;
}

}  // namespace menu::book
