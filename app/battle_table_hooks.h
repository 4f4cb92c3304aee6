// Reads of the battle tables that services below the battle take through
// their hooks: the attachment records of the pack's ATCH table.
#pragma once
#include <cstdint>

#include "gfx/model/chara_attach_table.h"

// The ATCH record of an id as the attachment code takes it (null when
// absent); rebuilt whenever the table was loaded anew.
const AttachRecord* FindPackAttachRecord(int32_t id);
