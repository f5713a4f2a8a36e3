#pragma once
// CTextFit: whether an index text fits the controls that show it, in the language of one grid
// column, and which controls show it: what the index-text grid's colouring and tips read.
//
// Rules:
// - The links (TidxConnections), controls (TidxControls), font classes (TidxFontClasses), fonts
//   (TidxFonts) and forms (TidxForms) are read into memory and read again whenever the project
//   file changed since (the connection's change stamp), so every answer is about the tables as
//   they are. A table, column or row that is missing leaves out what it would have given (no
//   misfit, no tip line); nothing fails.
// - A text's links are taken in the order of the TextID index. A control's font: "@" and a font
//   class's name (without regard to case) is that class's font for the column's language (typeface
//   FontName, size, character set, italic, strike-through, underline, weight); a missing class,
//   value or font leaves the font of the link before; any other non-empty text is a font string;
//   an empty one takes the font class of the control's FontClassID (as the text-length check
//   does), and without one leaves the font of the link before. A link before which no font was found is not
//   measured.
// - The text is measured with each parameter field replaced by its sample and each "\n" as a line
//   break, read from its stored form as the text-length check reads it; it misfits when its width
//   is above the control's client width or its height above its client height (equal fits).
// - The tip is "BENUTZT IN", then CR LF and "form.control" per link whose control and form exist;
//   for a language column (an empty column is none) it goes on with one line per font of the column's measurement that
//   is not installed, naming the family it was measured in.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text/measure.h"

namespace db {
class Connection;
}

class CTextFit {
 public:
  // Reads the tables again when the project changed since the last call (or on the first call).
  void Refresh(const std::shared_ptr<db::Connection>& connection);
  // As Refresh for the cells of one painting: the connection's own writes are seen at once, those
  // of other connections (the studio's controls editor) within kOtherWritersEvery.
  void RefreshForPainting(const std::shared_ptr<db::Connection>& connection);
  static constexpr std::chrono::milliseconds kOtherWritersEvery{250};
  // Drops what was read (a closed project).
  void Clear();

  // True when the stored text of the column's language does not fit one of its controls.
  bool Misfit(int32_t textID, const std::string& column, const std::string& stored);
  std::string Tip(int32_t textID, const std::string& column);

 private:
  struct Control {
    int32_t form = 0;
    std::string name;
    std::string fontInformation;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t fontClass = 0;  // FontClassID, 0 for none
  };
  struct FontClass {
    std::unordered_map<std::string, int32_t> fonts;  // language column -> TidxFonts.ID
  };
  // The measuring font of each link of the text in the column's language (nullptr: not measured).
  using Measuring = std::vector<std::pair<const Control*, std::shared_ptr<text::FontSpec>>>;
  // Kept until the tables are read again: a grid asks for the same cells at every painting.
  const Measuring& MeasuringFonts(int32_t textID, const std::string& column);
  Measuring FindMeasuringFonts(int32_t textID, const std::string& column);
  // By column (a grid has a few language columns, so a list beats hashing the name per cell), then text.
  std::vector<std::pair<std::string, std::unordered_map<int32_t, Measuring>>> measuring_;
  void Read(const std::shared_ptr<db::Connection>& connection);

  const db::Connection* connection_ = nullptr;               // not owned: the project connection last read
  uint64_t stamp_ = 0;                                       // its change stamp when the tables were read
  uint64_t localStamp_ = 0;                                  // its own writes when last looked at
  std::chrono::steady_clock::time_point looked_{};           // when the change stamp was last read
  std::unordered_map<int32_t, std::vector<int32_t>> links_;  // TextID -> ControlIDs, index order
  std::unordered_map<int32_t, Control> controls_;
  std::unordered_map<std::string, FontClass> classes_;  // by case-folded name
  std::unordered_map<int32_t, std::string> classIDs_;   // ID -> case-folded name
  std::unordered_map<int32_t, std::shared_ptr<text::FontSpec>> fonts_;
  std::unordered_map<int32_t, std::string> forms_;
};
