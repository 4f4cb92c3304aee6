// How commands read and write the memory a script points them to. With a
// calling CScript, the script side of every copy must lie in memory that
// script may touch (its data area, the running task's stack or a block
// registered with it); a refused read gives zeros and a refused write stores
// nothing. Without a CScript (DREMA calls) they are plain copies.
#pragma once

class CScript;

// Copy three 32-bit words from script memory (src).
void ScriptReadVec3(CScript* script, void* dst, const void* src);
// Copy three 32-bit words into script memory (dst); returns dst, or null when refused.
void* ScriptCopyVec3(CScript* script, void* dst, const void* src);
// Copy sixteen 32-bit words (a 4x4 float matrix) from script memory (src).
void ScriptReadMatrix(CScript* script, void* dst, const void* src);
// Copy sixteen 32-bit words into script memory (dst); returns dst, or null when refused.
void* ScriptCopyMatrix(CScript* script, void* dst, const void* src);
void ScriptWriteFloat(CScript* script, void* dst, float value);
float ScriptReadFloat(CScript* script, const void* src);
// False: a command called from a CScript takes the native path.
bool ScriptCheckStub();
