// The text formatting of the gadget scripts' printf_, sprintf_ and
// printf_debug_: the format is copied byte by byte (a byte with its top bit
// set copies the two bytes of its character, "%%" gives one percent sign),
// and each conversion d, i, u, x, X, o, c, e, f, g or s, with flags, a width
// and a precision of at most two digits each, is formatted from the next of
// at most 16 values (values past 16 read 0). Anything else after a percent
// sign, %n included, is copied as it stands. The float conversions take
// the value's low 32 bits as a float; %s takes only a text the resolver
// finds inside the caller's memory.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/cscript/format_sink.h"

constexpr int kFormatMaxValues = 16;
// printf_'s private buffer, the terminator included.
constexpr size_t kFormatBufferSize = 4096;

// The zero-terminated text at an address with its length, or null.
using FormatTextAt = const char* (*)(void* user, uint64_t address, size_t* len);

// Formats into the sink; returns the bytes written (without terminator).
size_t FormatGadgetText(script::cscript::FormatSink* sink, const char* format, size_t formatLen, const uint64_t* values,
                        int count, FormatTextAt textAt, void* user);

// Registers printf_ (18), sprintf_ (19) and printf_debug_ (20).
void RegisterGadgetFormatCommands();
