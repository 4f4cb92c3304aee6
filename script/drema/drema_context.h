// The DREMA machine's state for one thread of execution: the bound image,
// the stack, registers, the operand area of the arithmetic instruction and
// the error code, with the instruction set's error codes.
#pragma once
#include <cstddef>
#include <cstdint>

struct DremaContext;
struct DremaInstance;

// Host callback: (command id, count value, argument cells, status in/out,
// calling context) -> the call's 64-bit result.
using DremaHost = uint64_t (*)(uint32_t id, int32_t count, uint64_t* cells, int32_t* status, DremaContext* context);

// Error codes.
enum : uint32_t {
  kDremaOk = 0,
  kDremaStopped = 1,
  kDremaErrGeneral = 8,
  kDremaErrMagic = 9,
  kDremaErrVersion = 10,
  kDremaErrLastStackPos = 11,
  kDremaErrCodePos = 12,
  kDremaErrStackOverflow = 13,
  kDremaErrStackUnderflow = 14,
  kDremaErrNoHost = 15,
  kDremaErrZeroDivide = 16,
  kDremaErrNull = 17,
  kDremaErrNoEntry = 18,
  kDremaErrHost = 19,
};

// One slot of the arithmetic instruction's operand area.
struct DremaOperand {
  uint64_t value;
  uint64_t address;
  uint32_t type;
};

struct DremaContext {
  uint8_t* image;
  uint8_t* codeBase;
  uint8_t* secondBase;
  uint8_t* stackTop;
  uint32_t stackSize;
  uint8_t* pc;
  uint8_t* dataEnd;
  uint8_t* dataStart;
  uint8_t* fp;
  uint8_t* sp;
  uint8_t* base6;
  uint8_t* base7;
  uint64_t r[8];
  DremaHost host;
  uint32_t depth;
  alignas(8) uint8_t builtinStack[32];
  DremaOperand result;
  DremaOperand operand[3];  // operands 1-3
  uint32_t error;
  DremaInstance* owner;
  // Bounds the checks use: the image's size, both code ranges, the data area
  // with the extra bytes that belong to it, and the stack memory itself
  // (the stack top moves down when arguments are set).
  size_t imageSize;
  uint32_t codeSize;
  uint32_t secondSize;
  uint8_t* dataLimit;
  uint8_t* stackMemory;
  uint8_t* stackEnd;
};
