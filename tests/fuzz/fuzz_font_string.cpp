// Font strings as a project holds them: any text reads as a font and describes itself; a font read
// from a string writes a 60-character string that reads back as the same font.
#include "fuzz_support.h"
#include "model/mfont.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = fuzz::Text(data, size);
  ui::Font font = MFont::ReadFontString(text);
  MFont::FontStringDescription(text);
  MFont::FontDescription(font);
  std::string written;
  try {
    written = MFont::FontToString(font);
  } catch (const vb::Error& e) {
    // A name read back from a string always fits; a size of five digits does not.
    fuzz::Check(e.Number() == vb::err::InvalidProcedureCall, "an error other than 5");
    return 0;
  }
  fuzz::Check(vb::Len(written) == MFont::kFontStringLength, "a font string that is not 60 characters");
  fuzz::Check(MFont::FontToString(MFont::ReadFontString(written)) == written, "a font string that does not read back");
  return 0;
}
