#pragma once
// The shell's special folders for the native build: the shell allocator and item lists
// for CSIDL_PERSONAL, the user's documents folder.
#include "platform/posix/Win32Types.h"

#define S_OK (static_cast<HRESULT>(0))
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000Eu))
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

#define CSIDL_PERSONAL 0x0005

// The shell's allocator: item lists are released with Free; Release ends the use of it.
struct IMalloc {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual void* Alloc(SIZE_T bytes) = 0;
  // Ignores a block it did not hand out.
  virtual void Free(void* block) = 0;
  // 1 for a live block of this allocator, 0 otherwise.
  virtual int DidAlloc(void* block) = 0;

 protected:
  ~IMalloc() = default;
};
typedef IMalloc* LPMALLOC;

// Opaque: only the shell functions look inside.
struct _ITEMIDLIST;
typedef struct _ITEMIDLIST ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef LPITEMIDLIST PIDLIST_ABSOLUTE;
typedef LPCITEMIDLIST PCIDLIST_ABSOLUTE;

HRESULT WINAPI SHGetMalloc(LPMALLOC* allocator);
// CSIDL_PERSONAL: $HOME/Documents when it is a folder, else $HOME. E_INVALIDARG for any
// other folder or a null result pointer.
HRESULT WINAPI SHGetSpecialFolderLocation(HWND owner, int folder, PIDLIST_ABSOLUTE* list);
// path holds MAX_PATH characters; FALSE for a longer path or a list the shell did not make.
BOOL WINAPI SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path);
