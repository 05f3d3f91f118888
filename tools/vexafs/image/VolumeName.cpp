/*
 * Fits a volume name to the two descriptors and words the message for one that does not fit. Both
 * message functions compare the forms from FitVolumeName with the name itself: equal forms mean it
 * fits whole, and the message is then empty. Joliet's form counts only when that tree is written.
 */
#include "tools/vexafs/image/VolumeName.h"

#include <cstdint>
#include "conversions/TextConversion.h"

namespace vexafs::image {

namespace {

// The longest start of text that has at most limit bytes and ends between characters.
std::string CutBytes(const std::string& text, size_t limit) {
  size_t end = 0;
  while (end < text.size()) {
    uint32_t c = 0;
    const size_t length = vexa::conversions::Utf8Sequence(text, end, c);
    // A length of 0 still moves on by one byte, so the loop ends on text that does not decode.
    const size_t next = end + (length == 0 ? 1 : length);
    if (next > limit) break;
    end = next;
  }
  return text.substr(0, end);
}

// The longest start of text that has at most limit UTF-16 units and ends between characters.
std::string CutCharacters(const std::string& text, size_t limit) {
  vexa::conversions::WideText wide = vexa::conversions::Utf16(text);
  if (wide.size() > limit) {
    wide.resize(limit);
    // A character of two units at places 16 and 17 would leave its first half at the end; dropping
    // that gives 15 units.
    if (wide.back() >= 0xD800 && wide.back() <= 0xDBFF) wide.pop_back();  // half a pair
  }
  return vexa::conversions::Utf8(wide);
}

size_t Characters(const std::string& text) { return vexa::conversions::Utf16(text).size(); }

}  // namespace

VolumeForms FitVolumeName(const std::string& name) {
  VolumeForms forms;
  forms.iso = CutBytes(name, kIsoVolumeBytes);
  // Cut from the ISO form, so both limits apply: eleven characters of three bytes (33 bytes)
  // become ten in both forms, though Joliet's limit alone would take eleven.
  forms.joliet = CutCharacters(forms.iso, kJolietVolumeCharacters);
  return forms;
}

std::string VolumeNameRefusal(const std::string& name, bool withJoliet) {
  const VolumeForms forms = FitVolumeName(name);
  const bool isoCuts = forms.iso != name;
  const bool jolietCuts = withJoliet && forms.joliet != name;
  if (!isoCuts && !jolietCuts) return std::string();
  std::string text = "volume name \"" + name + "\" (" + std::to_string(name.size()) + " bytes, " +
                     std::to_string(Characters(name)) + " characters) is too long: ISO 9660 holds " +
                     std::to_string(kIsoVolumeBytes) + " bytes";
  if (withJoliet)
    text += ", Joliet " + std::to_string(kJolietVolumeCharacters) + " characters (Windows would show \"" +
            forms.joliet + "\"; --no-joliet leaves Joliet out)";
  return text;
}

std::string VolumeNameNote(const std::string& name, bool withJoliet) {
  const VolumeForms forms = FitVolumeName(name);
  if (forms.iso == name && (!withJoliet || forms.joliet == name)) return std::string();
  std::string text = "volume name \"" + name + "\" is cut to fit: ISO 9660 holds \"" + forms.iso + "\"";
  if (withJoliet) text += ", Joliet (what Windows shows) \"" + forms.joliet + "\"";
  return text;
}

}  // namespace vexafs::image
