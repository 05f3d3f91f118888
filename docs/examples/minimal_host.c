/* A minimal host: loads the plug-in, mounts a folder, walks its tree and reads every file,
   calling each object's operations by vtable slot as a disc-authoring host does.
   Prints one line per entry: "d NAME" for a folder, "f SIZE READ NAME" for a file (SIZE
   from GetSize, READ the bytes its file handle delivered), indented two spaces a level.
   Names are printed as ASCII, '?' for any other character; paths are taken as ASCII.
   Usage: minimal_host PLUGIN FOLDER */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

/* The 32-bit Windows build gives each operation the platform's member convention (this in
   ECX) and each interface one destructor slot taking a flags word. The native build follows
   the Itanium C++ ABI: this as the first argument and two destructor slots (complete object,
   then deleting), so every slot after a destructor is one further on. */
#if defined(_WIN32) && defined(__i386__)
#define MEMBER __thiscall
#define DESTRUCTOR_SLOTS 1
#else
#define MEMBER
#define DESTRUCTOR_SLOTS 2
#endif

typedef uint16_t wchar16;

/* Slot numbers, in declaration order. */
enum { DriverGetVolume = 1, DriverFindExtension = 4, DriverDestructor = 5 };
enum { ConfigureDestructor = 1, ConfigureSetFolder = ConfigureDestructor + DESTRUCTOR_SLOTS };
enum { VolumeGetRootEntry = 5 };
enum { EntryGetName = 1, EntryGetFirstChild = 6, EntryGetNextChild = 7, EntryOpenFile = 9,
       EntryGetSize = 10, EntryIsFolder = 14 };
enum { HandleRead = 0, HandleDestructor = 3 };
enum { ExtensionConfigureFolder = 33 };

static void* Slot(void* object, int slot) { return (*(void***)object)[slot]; }

/* Destroys an object the host owns (the driver, a file handle) through its destructor slot. */
static void Destroy(void* object, int slot) {
#if DESTRUCTOR_SLOTS == 1
  ((void*(MEMBER*)(void*, unsigned))Slot(object, slot))(object, 1u);
#else
  ((void (*)(void*))Slot(object, slot + 1))(object);
#endif
}

typedef int32_t FSStatus;
typedef void* (*CreateDriverFunction)(void);
typedef const wchar16* (*IdentityFunction)(void);

static void PrintName(const wchar16* name) {
  for (; *name; ++name) putchar(*name < 128 ? (char)*name : '?');
}

static uint64_t ReadAll(void* entry) {
  void* handle = NULL;
  uint64_t total = 0;
  static char buffer[65536];
  if (((FSStatus(MEMBER*)(void*, void**))Slot(entry, EntryOpenFile))(entry, &handle) != 0) return 0;
  for (;;) {
    int64_t got = ((int64_t(MEMBER*)(void*, void*, uint64_t))Slot(handle, HandleRead))(handle, buffer, sizeof buffer);
    if (got <= 0) break;
    total += (uint64_t)got;
  }
  Destroy(handle, HandleDestructor);
  return total;
}

/* The folder lends each child until the next GetNextChild; the last one it takes back itself. */
static void Walk(void* folder, int depth) {
  void* child = NULL;
  FSStatus status = ((FSStatus(MEMBER*)(void*, void**))Slot(folder, EntryGetFirstChild))(folder, &child);
  while (status == 0 && child != NULL) {
    const wchar16* name = ((const wchar16*(MEMBER*)(void*))Slot(child, EntryGetName))(child);
    printf("%*s", 2 * depth, "");
    if (((int32_t(MEMBER*)(void*))Slot(child, EntryIsFolder))(child)) {
      printf("d ");
      PrintName(name);
      printf("\n");
      Walk(child, depth + 1);
    } else {
      uint64_t size = ((uint64_t(MEMBER*)(void*))Slot(child, EntryGetSize))(child);
      printf("f %llu %llu ", (unsigned long long)size, (unsigned long long)ReadAll(child));
      PrintName(name);
      printf("\n");
    }
    status = ((FSStatus(MEMBER*)(void*, void**))Slot(folder, EntryGetNextChild))(folder, &child);
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: minimal_host PLUGIN FOLDER\n");
    return 2;
  }
#if defined(_WIN32)
  HMODULE library = LoadLibraryA(argv[1]);
#define FIND(name) (void*)GetProcAddress(library, name)
#else
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
#define FIND(name) dlsym(library, name)
#endif
  if (library == NULL) {
    fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  CreateDriverFunction create = (CreateDriverFunction)FIND("VexaFileSystemDriver_Create");
  IdentityFunction pluginName = (IdentityFunction)FIND("VEXA_PLUGIN_GetPluginName");
  if (create == NULL || pluginName == NULL) {
    fprintf(stderr, "%s: not a plug-in\n", argv[1]);
    return 1;
  }
  printf("plug-in: ");
  PrintName(pluginName());
  printf("\n");

  /* The folder path as UTF-16, for SetFolder on the folder-configuration extension. */
  size_t length = strlen(argv[2]);
  wchar16* path = calloc(length + 1, sizeof *path);
  for (size_t i = 0; i < length; ++i) path[i] = (unsigned char)argv[2][i];

  int result = 1;
  void* driver = create();
  void* configure = ((void*(MEMBER*)(void*, int32_t))Slot(driver, DriverFindExtension))(driver, ExtensionConfigureFolder);
  FSStatus mounted = ((FSStatus(MEMBER*)(void*, const wchar16*))Slot(configure, ConfigureSetFolder))(configure, path);
  if (mounted != 0) {
    fprintf(stderr, "%s: cannot be mounted (status %d)\n", argv[2], (int)mounted);
  } else {
    /* The driver owns its volume, and the volume its root entry. */
    void* volume = ((void*(MEMBER*)(void*, int32_t))Slot(driver, DriverGetVolume))(driver, 0);
    void* root = ((void*(MEMBER*)(void*))Slot(volume, VolumeGetRootEntry))(volume);
    Walk(root, 0);
    result = 0;
  }
  Destroy(driver, DriverDestructor);
  free(path);
  return result;
}
