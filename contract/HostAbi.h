#pragma once
// The binary contract between the host and the plug-in's objects.
//
// ABI rules (32-bit Windows build):
// - The host calls every operation by its vtable slot; slot order is the declaration order
//   of the interfaces in VexaHostInterfaces.h and must never change.
// - Member functions are __thiscall (this in ECX, arguments on the stack, callee pops them);
//   64-bit results come back in EDX:EAX. Exports are plain cdecl C functions.
// - The host is built with the platform's own C++ compiler, which gives a virtual destructor
//   ONE slot: void* __thiscall (unsigned int flags), bit 0 of flags = free the memory, and
//   returns this. GCC follows the Itanium ABI instead (two destructor slots, no flags), which
//   would shift every later slot. So in that build an interface declares, at its destructor's
//   position, a virtual DestroySlot with exactly the host's convention, and its C++
//   destructor is protected and non-virtual. Every concrete class implements the slot with
//   VEXA_DESTROY_SLOT, and our own code destroys host-facing objects with VexaDestroy,
//   exactly as the host does.
// - No C++ exception crosses the boundary except the allocation failure (std::bad_alloc).
//
// The native build keeps ordinary virtual destructors; VexaDestroy is then a plain delete.

#if defined(_WIN32) && defined(__GNUC__) && defined(__i386__)
#define VEXA_HOST_ABI_ONE_SLOT_DESTRUCTOR 1

#define VEXA_INTERFACE_DESTRUCTOR(Interface) \
 protected:                                  \
  ~Interface() {}                            \
                                             \
 public:                                     \
  virtual void* __thiscall DestroySlot(unsigned int flags) = 0;

#define VEXA_DESTROY_SLOT(Class)                                             \
 public:                                                                     \
  void* __thiscall DestroySlot(unsigned int flags) override {                \
    this->~Class();                                                          \
    if (flags & 1u) ::operator delete(static_cast<void*>(this));             \
    return this;                                                             \
  }

template <class Interface>
inline void VexaDestroy(Interface* object) {
  if (object) object->DestroySlot(1u);
}

#else
#define VEXA_HOST_ABI_ONE_SLOT_DESTRUCTOR 0

#define VEXA_INTERFACE_DESTRUCTOR(Interface) \
 public:                                     \
  virtual ~Interface() {}

#define VEXA_DESTROY_SLOT(Class)

template <class Interface>
inline void VexaDestroy(Interface* object) {
  delete object;
}
#endif
