// Vertex and pixel shader objects made from Direct3D 11 bytecode (with an
// optional geometry shader attached to a vertex shader), and vertex
// declarations that become one input layout per vertex shader.
#pragma once
#include <map>

#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/d3d9on11/ref_count.h"

class GeometryShader {
 public:
  explicit GeometryShader(IDirect3DDevice9Wrapper* device) : device(device) {}
  virtual ~GeometryShader();
  HRESULT Init(const void* bytecode, UINT size);

  IDirect3DDevice9Wrapper* device;
  ID3D11GeometryShader* shader = nullptr;
  uint8_t* bytecode = nullptr;
  UINT bytecodeSize = 0;
};

// The register lists a shader's constants are sent through: lists of
// register numbers, element 0 the count; capacities count the 32-bit
// entries reserved, count included (0: no list; -1: never set).
struct ShaderRegisterLists {
  void SetConstantRegisterLists(const int32_t* boolList, int32_t boolCapacity, const int32_t* floatList,
                                int32_t floatCapacity);
  void ClearConstantRegisterLists();

  const int32_t* boolList = nullptr;
  const int32_t* floatList = nullptr;
  int32_t boolCapacity = -1;
  int32_t floatCapacity = -1;
};

class IDirect3DVertexShader9Wrapper : public D3D9RefCounted<IDirect3DVertexShader9>, public ShaderRegisterLists {
 public:
  IDirect3DVertexShader9Wrapper() = default;
  HRESULT QueryInterface(REFIID, void**) override { return S_OK; }
  HRESULT GetDevice(IDirect3DDevice9**) override { return S_OK; }
  HRESULT GetFunction(void*, UINT*) override { return S_OK; }
  virtual ~IDirect3DVertexShader9Wrapper();
  virtual HRESULT InitFromBytecode(IDirect3DDevice9Wrapper* device, const void* bytecode, UINT size);

  GeometryShader* AttachGeometryShader(const void* bytecode, UINT size);

  IDirect3DDevice9Wrapper* device = nullptr;
  ID3D11VertexShader* shader = nullptr;
  uint8_t* bytecode = nullptr;
  UINT bytecodeSize = 0;
  GeometryShader* geometryShader = nullptr;
};

class IDirect3DPixelShader9Wrapper : public D3D9RefCounted<IDirect3DPixelShader9>, public ShaderRegisterLists {
 public:
  IDirect3DPixelShader9Wrapper() = default;
  HRESULT QueryInterface(REFIID, void**) override { return S_OK; }
  HRESULT GetDevice(IDirect3DDevice9**) override { return S_OK; }
  HRESULT GetFunction(void*, UINT*) override { return S_OK; }
  virtual ~IDirect3DPixelShader9Wrapper();
  virtual HRESULT InitFromBytecode(IDirect3DDevice9Wrapper* device, const void* bytecode, UINT size);

  IDirect3DDevice9Wrapper* device = nullptr;
  ID3D11PixelShader* shader = nullptr;
};

class IDirect3DVertexDeclaration9Wrapper : public D3D9RefCounted<IDirect3DVertexDeclaration9> {
 public:
  IDirect3DVertexDeclaration9Wrapper() = default;
  HRESULT QueryInterface(REFIID, void**) override { return S_OK; }
  HRESULT GetDevice(IDirect3DDevice9**) override { return S_OK; }
  HRESULT GetDeclaration(D3DVERTEXELEMENT9*, UINT*) override { return S_OK; }
  virtual ~IDirect3DVertexDeclaration9Wrapper();
  virtual HRESULT InitFromElements(IDirect3DDevice9Wrapper* device, const D3DVERTEXELEMENT9* elements);

  // Binds the input layout of this declaration for the vertex shader,
  // creating it on first use.
  void ResolveInputLayout(IDirect3DDevice9Wrapper* device, ID3D11DeviceContext* context,
                          IDirect3DVertexShader9Wrapper* vertexShader);

  IDirect3DDevice9Wrapper* device = nullptr;
  std::map<ID3D11VertexShader*, ID3D11InputLayout*> layouts;
  D3DVERTEXELEMENT9* elements = nullptr;
  UINT elementCount = 0;
};
