#ifndef VEXA_PLUGIN_EXPORTS_H
#define VEXA_PLUGIN_EXPORTS_H
/* The plug-in's seven exports: plain C functions (cdecl), exported by their undecorated
   names, callable from any thread. A host loads the library, resolves each name with the
   function types below and calls it; the plug-in defines them against these declarations.
   C and C++, for hosts written in either; the objects a driver hands out are declared in
   VexaHostInterfaces.h (C++), and a C host reaches them by their slots. */

#include <stdint.h>
#include "platform/WideChar.h"

#ifdef __cplusplus
class IVexaMediumDriver;
#define VEXA_EXTERN_C extern "C"
#else
typedef struct IVexaMediumDriver IVexaMediumDriver; /* opaque: reached by its slots */
#define VEXA_EXTERN_C
#endif

/* Only the library that defines the exports marks them exported. */
#if !defined(VEXA_DEFINES_PLUGIN_EXPORTS)
#define VEXA_EXPORT VEXA_EXTERN_C
#elif defined(_WIN32)
#define VEXA_EXPORT VEXA_EXTERN_C __declspec(dllexport)
#else
#define VEXA_EXPORT VEXA_EXTERN_C __attribute__((visibility("default")))
#endif

/* The plug-in's version: 0x10000. */
typedef int32_t VexaGetVersionFunction(void);
/* The interface version the host stored last: a process-wide value, 3 at every load. */
typedef int32_t VexaGetInterfaceVersionFunction(void);
/* Stores the interface version; every value is accepted. */
typedef void VexaSetInterfaceVersionFunction(int32_t version);
/* The plug-in's type and its name: static strings, the same pointer on every call, valid
   while the library stays loaded; the host neither frees nor changes them. */
typedef const wchar16* VexaGetTextFunction(void);
/* Takes whatever the host passes (the caller cleans the stack) and reads none of it. */
#ifdef __cplusplus
typedef void VexaSetVendorInformationsFunction(...);
#else
typedef void VexaSetVendorInformationsFunction(); /* unprototyped: any arguments */
#endif
/* A new, independent driver. The caller owns it and ends it through its destructor slot
   (VexaDestroy in C++) before it unloads the library; the plug-in keeps no list of them. */
typedef IVexaMediumDriver* VexaCreateDriverFunction(void);

VEXA_EXPORT VexaGetVersionFunction VEXA_PLUGIN_GetVersion;
VEXA_EXPORT VexaGetInterfaceVersionFunction VEXA_PLUGIN_GetInterfaceVersion;
VEXA_EXPORT VexaSetInterfaceVersionFunction VEXA_PLUGIN_SetInterfaceVersion;
VEXA_EXPORT VexaGetTextFunction VEXA_PLUGIN_GetPluginType;
VEXA_EXPORT VexaGetTextFunction VEXA_PLUGIN_GetPluginName;
VEXA_EXPORT VexaSetVendorInformationsFunction VEXA_PLUGIN_SetVendorInformations;
VEXA_EXPORT VexaCreateDriverFunction VexaFileSystemDriver_Create;

#endif
