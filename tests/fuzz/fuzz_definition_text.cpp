// The definition-text reader on any text: every section reads without failing, and each record
// has one name for each value.
#include "commands/global_im_export.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = fuzz::Text(data, size);
  CGlobalImExport reader;
  for (const char* tag : {"<IndexGroups>", "<IndexTexts>", "<Fonts>", "<FontClasses>"}) {
    vb::Variant records = reader.DefinitionFromCSVToArray(std::string_view(tag), std::string_view(text));
    reader.Problems();
    if (!records.IsArray()) continue;
    for (const vb::Variant& record : records.AsArray().Data()) {
      fuzz::Check(record.IsArray() && record.AsArray().Dimensions() == 2, "a record that is no two-row array");
      const vb::SafeArray& r = record.AsArray();
      fuzz::Check(r.Bounds()[0].count == 2, "a record without its name and value rows");
    }
  }
  return 0;
}
