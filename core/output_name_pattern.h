#pragma once
// Output names made of a source's tags. A pattern such as "{artist}/{album}/{track:02} - {title}"
// gives the folders below the output folder and the base name of each output; the default,
// "{name}", is the source's own base name, as outputs were always named.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/source_tags.h"

namespace core {

inline constexpr std::string_view kDefaultNamePattern = "{name}";

// What a pattern makes of one source: the folders below the output folder, outermost first, and
// the base name the extension follows.
struct PatternName {
  std::vector<std::string> folders;
  std::string baseName;

  bool operator==(const PatternName&) const = default;
};

// What a field gives when the source lacks its tag, in the user's language. The default words are
// the English ones; a missing track or disc number is 0 or 1, and a missing title the source's own
// name, which need no words.
struct MissingTagWords {
  std::string artist = "Unknown Artist";
  std::string album = "Unknown Album";
  std::string title = "Unknown Title";  // only for a source whose own name is empty
  std::string year = "Unknown Year";
  std::string genre = "Unknown Genre";
};

struct NamePatternParse;

class NamePattern {
 public:
  // The default pattern.
  NamePattern();

  // Reads `text`: literal text, fields in braces ("{artist}", "{track:02}") and "/" between
  // folders. Unknown fields, a width on a field that is no number, an unclosed brace, and an
  // empty, "." or ".." folder (a leading, doubled or trailing "/" among them) are refused.
  static NamePatternParse parse(std::string_view text);

  const std::string& text() const { return text_; }
  bool isDefault() const { return text_ == kDefaultNamePattern; }

  // The pattern filled in for the source at `inputPath` with `tags`. Every part is fit to be one
  // file name: a value's own "/" and "\" become "_", no folder is empty, "." or "..", a folder is
  // cut to 255 bytes and the base name to what leaves `extensionBytes` and a "-N" number room,
  // never inside a UTF-8 character. With `safeNames`, characters other systems refuse in a name
  // (\ : * ? " < > |, control characters, trailing dots and spaces) become "_".
  PatternName expand(const std::string& inputPath, const SourceTags& tags, bool safeNames,
                     std::size_t extensionBytes, const MissingTagWords& missing = {}) const;

  // What the parts of the pattern are; public only for the parser.
  enum class Field { Artist, AlbumArtist, Album, Track, Disc, Title, Year, Genre, Name };
  struct Piece {
    std::string literal;         // when no field
    std::optional<Field> field;  // a field instead of literal text
    int width = 0;               // the least digits of a number field, zero-padded
  };
  using Component = std::vector<Piece>;

 private:
  NamePattern(std::string text, std::vector<Component> components)
      : text_(std::move(text)), components_(std::move(components)) {}

  std::string text_;
  std::vector<Component> components_;  // the folders, then the base name
};

struct NamePatternParse {
  std::optional<NamePattern> pattern;
  std::string error;  // why the text is no pattern, when it is not
};

// The name below the output folder that `name` and `extension` make, folders joined by this
// system's separator ("Nina/Blue/03 - Lilac Wine.mp3"), as the user is shown it.
std::string shownOutputName(const PatternName& name, const std::string& extension);

// The catalogue's extension, or the same in lower case (".MP3" or ".mp3").
std::string outputExtension(const std::string& catalogueExtension, bool lowerCase);

}  // namespace core
