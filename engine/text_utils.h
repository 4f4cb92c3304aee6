// Small path, bit and option-text utilities. Each text result lives in one
// static buffer until the next call of the same function; not for use from
// several threads at once.
#pragma once
#include <cstdint>

// The base name of a path: what follows the last '\' or '/', cut at the
// last '.'; caseMode 1 upper case, 2 lower case, else unchanged. Null gives "".
const char* GetPathPart(const char* path, int caseMode);
// Position (0..63) of the n-th set bit counting from bit 0 (or from bit 63
// when fromTop); -1 when there are not that many set bits.
int FindNthSetBit(uint64_t bits, int n, bool fromTop);
// Finds `name` as a whole word of an option text (after the start, a tab, a
// blank or ','; before the end, a tab, a blank, ',' or '='). With '=' the
// value up to the next tab, blank, ',' or end; without it "". Null when
// the name is missing or the value is longer than 255 characters.
const char* FindOption(const char* text, const char* name);
