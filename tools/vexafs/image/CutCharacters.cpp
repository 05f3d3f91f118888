#include "tools/vexafs/image/CutCharacters.h"

namespace vexafs::image {

namespace {

bool Continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// The bytes a sequence with this lead announces, as the C library's decoder reads leads
// (the old five- and six-byte forms included); 0 for a byte that leads none.
size_t Announced(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF7) return 4;
  if (c >= 0xF8 && c <= 0xFB) return 5;
  if (c >= 0xFC && c <= 0xFD) return 6;
  return 0;
}

}  // namespace

std::string WithoutCutCharacter(const std::string& name) {
  size_t lead = name.size();
  while (lead > 0 && name.size() - lead < 5 && Continuation(static_cast<unsigned char>(name[lead - 1]))) --lead;
  if (lead == 0) return name;
  --lead;  // the byte before the continuation bytes
  const size_t announced = Announced(static_cast<unsigned char>(name[lead]));
  if (announced == 0 || name.size() - lead >= announced) return name;
  std::string held = name;
  for (size_t i = lead; i < held.size(); ++i) held[i] = '_';
  return held;
}

}  // namespace vexafs::image
