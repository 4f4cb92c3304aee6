#include "menu/panels/com_panels.h"

#include <iterator>

#include "menu/facade/menu_if.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"

namespace {

constexpr int32_t kHeaderTexts[] = {30103, 30104, 30105, 30106, 30108, 30110, 30111, 30170, 30117, 30115, 30114,
                                    30171, 30119, 30120, 30235, 30121, 30122, 30251, 30256, 30123, 30579, 30782};

}  // namespace

int32_t ComNameHeaderText(int32_t category) {
  return category >= 0 && category < int32_t(std::size(kHeaderTexts)) ? kHeaderTexts[category] : 0;
}

CMenuObjComName::CMenuObjComName(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjComName::~CMenuObjComName() = default;

void CMenuObjComName::Reset() {
  CMenuObjBase::Reset();
  category = 0;
}

void CMenuObjComName::Draw() {
  CMenuObjBase::Draw();
  const int32_t text = ComNameHeaderText(category);
  if (text == 0) return;
  const char* header = GetTextById(uint32_t(text));
  SetSpriteText(1000, header ? header : "", font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

CMenuObjComItemInfo::CMenuObjComItemInfo(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjComItemInfo::~CMenuObjComItemInfo() = default;

void CMenuObjComItemInfo::Draw() {
  CMenuObjBase::Draw();
  if (item == 0) return;
  SetSpriteText(1000, MenuIF::GetItemName(item).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1001, MenuIF::GetItemDescription(item).c_str(), font_.get(), 0, false, 0, 0, 0, false, 0, 0);
}
