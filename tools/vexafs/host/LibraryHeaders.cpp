#include "tools/vexafs/host/LibraryHeaders.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <elf.h>
#include <link.h>
#endif

namespace vexafs::host {

namespace {

// end = offset + count, when that lies within size.
bool Within(uint64_t size, uint64_t offset, uint64_t count) { return offset <= size && count <= size - offset; }

}  // namespace

#if defined(_WIN32)

namespace {

#if defined(_M_IX86) || defined(__i386__)
constexpr WORD kMachine = IMAGE_FILE_MACHINE_I386;
constexpr WORD kOptionalMagic = IMAGE_NT_OPTIONAL_HDR32_MAGIC;
#else
constexpr WORD kMachine = IMAGE_FILE_MACHINE_AMD64;
constexpr WORD kOptionalMagic = IMAGE_NT_OPTIONAL_HDR64_MAGIC;
#endif

}  // namespace

std::string LibraryHeaderProblem(uint64_t size, const ReadAt& read) {
  IMAGE_DOS_HEADER dos;
  if (!Within(size, 0, sizeof dos) || !read(0, &dos, sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE)
    return "not a Windows program file";
  // The field is signed; the cast turns a negative value into a large offset, so -1 becomes
  // 4294967295 and fails the range check in any smaller file.
  const uint64_t at = static_cast<uint32_t>(dos.e_lfanew);
  DWORD signature = 0;
  IMAGE_FILE_HEADER file;
  if (!Within(size, at, sizeof signature + sizeof file) || !read(at, &signature, sizeof signature) ||
      signature != IMAGE_NT_SIGNATURE || !read(at + sizeof signature, &file, sizeof file))
    return "its headers are cut short or damaged";
  if (file.Machine != kMachine) return "built for another machine (machine " + std::to_string(file.Machine) + ")";
  if ((file.Characteristics & IMAGE_FILE_DLL) == 0) return "a program, not a library";
  const uint64_t optional = at + sizeof signature + sizeof file;
  WORD magic = 0;
  // The header's size is itself read from the file, so it must cover at least the two-byte magic
  // before that is read.
  if (!Within(size, optional, file.SizeOfOptionalHeader) || file.SizeOfOptionalHeader < sizeof magic ||
      !read(optional, &magic, sizeof magic))
    return "its headers are cut short or damaged";
  if (magic != kOptionalMagic) return "built for another word size";
  // The section table starts where the optional header's stated size ends, whatever size the
  // structure has in this build.
  const uint64_t sections = optional + file.SizeOfOptionalHeader;
  if (!Within(size, sections, uint64_t(file.NumberOfSections) * sizeof(IMAGE_SECTION_HEADER)))
    return "its headers are cut short or damaged";
  for (WORD i = 0; i < file.NumberOfSections; ++i) {
    IMAGE_SECTION_HEADER section;
    if (!read(sections + i * sizeof section, &section, sizeof section)) return "its headers cannot be read";
    // A section of uninitialised data stores no bytes in the file, so its file pointer is not
    // checked.
    if (section.SizeOfRawData > 0 && !Within(size, section.PointerToRawData, section.SizeOfRawData))
      return "cut short: its sections end past the end of the file";
  }
  return std::string();
}

#else

namespace {

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t kMachine = EM_386;
#endif
#if defined(__LP64__)
constexpr unsigned char kClass = ELFCLASS64;
#else
constexpr unsigned char kClass = ELFCLASS32;
#endif

}  // namespace

std::string LibraryHeaderProblem(uint64_t size, const ReadAt& read) {
  ElfW(Ehdr) header;
  if (!Within(size, 0, sizeof header) || !read(0, &header, sizeof header) ||
      std::char_traits<char>::compare(reinterpret_cast<const char*>(header.e_ident), ELFMAG, SELFMAG) != 0)
    return "not a shared library (no ELF header)";
  // Both are single bytes, readable in any ELF file. They are settled first because the wider
  // fields below are read in this build's own layout and byte order.
  if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != ELFDATA2LSB)
    return "built for another word size or byte order";
  if (header.e_machine != kMachine)
    return "built for another machine (machine " + std::to_string(header.e_machine) + ")";
  if (header.e_type != ET_DYN) return "not a shared library";
  // The loop below steps by sizeof segment, so entries of another size would be misread. Nine
  // 64-bit program headers of 56 bytes at offset 64, for example, need a file of at least 568
  // bytes. The uint64_t factor keeps a product such as 65535 * 65535 from overflowing int.
  if (header.e_phentsize != sizeof(ElfW(Phdr)) ||
      !Within(size, header.e_phoff, uint64_t(header.e_phnum) * sizeof(ElfW(Phdr))) ||
      (header.e_shnum > 0 && !Within(size, header.e_shoff, uint64_t(header.e_shnum) * header.e_shentsize)))
    return "cut short: its headers end past the end of the file";
  bool loads = false;
  for (uint16_t i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment;
    if (!read(header.e_phoff + i * sizeof segment, &segment, sizeof segment)) return "its headers cannot be read";
    if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC) continue;
    loads = loads || segment.p_type == PT_LOAD;
    // p_filesz counts the bytes stored in the file; p_memsz may be larger, with the rest
    // zero-filled in memory, so it is not compared.
    if (!Within(size, segment.p_offset, segment.p_filesz))
      return "cut short: its contents end past the end of the file";
  }
  return loads ? std::string() : "not a shared library (nothing to load)";
}

#endif

}  // namespace vexafs::host
