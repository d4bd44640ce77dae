/*
 * Turns a pattern text into pieces once, then fills those pieces in for each source. Parsing
 * splits the text at "/" into components, each a run of literal and field pieces, and stops at the
 * first error, so a pattern object exists only for text that passed. Expanding looks up each
 * field's tag or its fallback, joins the pieces of a component, and then makes the result fit for
 * one file name. The last component becomes the base name and those before it the folders.
 * Cleaning and cutting follow a fixed order, because a cut can expose a new ending.
 */
#include "core/output_name_pattern.h"

#include <algorithm>
#include <utility>

#include "core/output_path.h"
#include "core/text.h"
#include "platform/paths.h"
#include "platform/utf8.h"

namespace core {
namespace {

using Field = NamePattern::Field;

struct FieldSpelling {
  std::string_view name;
  Field field;
  bool isNumber;  // takes a width
};
// Names are matched exactly, so "{Artist}" is unknown. A new field needs a row here and a case in
// `fieldValue`.
constexpr FieldSpelling kFields[] = {
    {"artist", Field::Artist, false}, {"albumartist", Field::AlbumArtist, false},
    {"album", Field::Album, false},   {"track", Field::Track, true},
    {"disc", Field::Disc, true},      {"title", Field::Title, false},
    {"year", Field::Year, false},     {"genre", Field::Genre, false},
    {"name", Field::Name, false},
};

// The longest name most file systems take, and what a base name leaves free for "-N".
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::size_t kNumberRoom = 8;  // "-" and up to seven digits
constexpr int kMaxWidth = 9;

// Characters Windows and many shares refuse in a name, besides control characters.
constexpr std::string_view kRefusedElsewhere = "\\:*?\"<>|";

// Reads what stands between the braces, such as "track:02". On failure it fills `error` and
// returns nothing, and `parse` hands that text on unchanged.
std::optional<NamePattern::Piece> readField(std::string_view inside, std::string& error) {
  std::string_view name = inside;
  std::optional<std::string_view> width;
  if (std::size_t colon = inside.find(':'); colon != std::string_view::npos) {
    name = inside.substr(0, colon);
    width = inside.substr(colon + 1);
  }
  auto spelling = std::find_if(std::begin(kFields), std::end(kFields),
                               [&](const FieldSpelling& f) { return f.name == name; });
  if (spelling == std::end(kFields)) {
    error = "unknown field {" + std::string(inside) + "}";
    return std::nullopt;
  }
  // Width 0 means none was given, and `padded` then adds nothing.
  NamePattern::Piece piece{{}, spelling->field, 0};
  if (width) {
    if (!spelling->isNumber) {
      error = "{" + std::string(name) + "} takes no width; only {track} and {disc} do";
      return std::nullopt;
    }
    // At most two digits reach `toInt`, so the conversion cannot overflow. Two are allowed for the
    // "02" spelling: "02" gives 2, while "10" passes here and fails the range check below.
    const bool digits =
        !width->empty() && width->size() <= 2 &&
        std::all_of(width->begin(), width->end(), [](char c) { return c >= '0' && c <= '9'; });
    // Text that is no number becomes 0, which lets the one range check refuse "", "x", "0" and
    // "123" alike.
    piece.width = digits ? toInt(*width) : 0;
    if (piece.width < 1 || piece.width > kMaxWidth) {
      error = "the width in {" + std::string(inside) + "} is not a number from 1 to 9, as in {" +
              std::string(name) + ":02}";
      return std::nullopt;
    }
  }
  return piece;
}

// The tag's value without white space at its ends; nothing when absent or blank.
std::optional<std::string> tagValue(const SourceTags& tags, const std::string& key) {
  auto found = tags.find(key);
  if (found == tags.end()) return std::nullopt;
  std::string value = trim(found->second);
  if (value.empty()) return std::nullopt;
  return value;
}

// `width` is a minimum: "3" with 2 gives "03", but "123" with 2 stays whole.
std::string padded(std::string number, int width) {
  if (static_cast<int>(number.size()) < width)
    number.insert(0, static_cast<std::size_t>(width) - number.size(), '0');
  return number;
}

// A track or disc number: "3/12" gives 3, zero-padded to `width`. Text that is no number ("A1",
// a vinyl side) is kept as it is.
std::optional<std::string> numberValue(const SourceTags& tags, const std::string& key, int width) {
  std::optional<std::string> value = tagValue(tags, key);
  if (!value) return std::nullopt;
  // Without a "/", `find` gives npos and the whole value is taken. A value such as "/12" leaves
  // nothing before the slash and counts as missing.
  std::string number = trim(value->substr(0, value->find('/')));
  if (number.empty()) return std::nullopt;
  // Leading zeros are dropped before padding, so the pattern's width decides and not the tag's:
  // "0007" with width 2 gives "07". For "000" the search finds no other digit, and the limit of
  // size - 1 keeps one "0".
  if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return number;
  // As text, so that no length of digits overflows.
  number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
  return padded(std::move(number), width);
}

// The first four digits in a row of the date ("2019-05-01", "05/01/2019").
std::optional<std::string> yearValue(const SourceTags& tags) {
  // "date" is preferred, but one without four digits in a row, such as "n/a", still lets "year" be
  // tried.
  for (const char* key : {"date", "year"}) {
    std::optional<std::string> value = tagValue(tags, key);
    if (!value) continue;
    int run = 0;
    for (std::size_t i = 0; i < value->size(); ++i) {
      // Any other character restarts the count. In "05/01/2019" the runs of two end at each slash,
      // and the fourth digit of "2019" is at i = 9, so the result starts at 6.
      run = ((*value)[i] >= '0' && (*value)[i] <= '9') ? run + 1 : 0;
      if (run == 4) return value->substr(i - 3, 4);
    }
  }
  return std::nullopt;
}

// Gives the raw text of one field, which may still hold separators; `expand` replaces them. The
// piece must have a field, as it is dereferenced unchecked.
std::string fieldValue(const NamePattern::Piece& piece, const std::string& inputPath,
                       const SourceTags& tags, const MissingTagWords& missing) {
  const std::string name = baseNameOf(inputPath);
  auto either = [](std::optional<std::string> value, std::string fallback) {
    return value ? std::move(*value) : std::move(fallback);
  };
  switch (*piece.field) {
    case Field::Artist:
      // The two artist fields stand in for each other before the missing word is used, so a source
      // with either tag keeps a real name.
      return either(tagValue(tags, "artist"),
                    either(tagValue(tags, "album_artist"), missing.artist));
    case Field::AlbumArtist:
      return either(tagValue(tags, "album_artist"),
                    either(tagValue(tags, "artist"), missing.artist));
    case Field::Album:
      return either(tagValue(tags, "album"), missing.album);
    // A file without a number is the first of a single disc, and the track before any other.
    case Field::Track:
      return either(numberValue(tags, "track", piece.width), padded("0", piece.width));
    case Field::Disc:
      return either(numberValue(tags, "disc", piece.width), padded("1", piece.width));
    case Field::Title:
      // The source's own base name comes before the missing word, which is left for a source like
      // ".hidden" whose base name is empty.
      return either(tagValue(tags, "title"), name.empty() ? missing.title : name);
    case Field::Year:
      return either(yearValue(tags), missing.year);
    case Field::Genre:
      return either(tagValue(tags, "genre"), missing.genre);
    case Field::Name:
      return name;
  }
  return name;
}

bool isRefusedElsewhere(char c) {
  // Without the cast, a signed char would make the bytes of non-ASCII UTF-8 characters negative,
  // and they would be taken for control characters.
  return static_cast<unsigned char>(c) < 0x20 || kRefusedElsewhere.find(c) != std::string::npos;
}

}  // namespace

// `value()` throws if the default text does not parse, so a change to that constant must keep it a
// valid pattern.
NamePattern::NamePattern() : NamePattern(parse(kDefaultNamePattern).pattern.value()) {}

NamePatternParse NamePattern::parse(std::string_view text) {
  NamePatternParse result;
  // `components` and `spelled` start with one entry and grow together at each "/", so a trailing
  // slash leaves an empty last entry that is refused below.
  std::vector<Component> components(1);
  std::vector<std::string> spelled(1);  // each component as written, to refuse "." and ".."
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '/') {
      components.emplace_back();
      spelled.emplace_back();
      ++at;
    } else if (c == '{') {
      // The first "}" closes the field. A "{" before it is part of the field's name, which then
      // matches no known field.
      std::size_t close = text.find('}', at);
      if (close == std::string_view::npos) {
        result.error = "a { is not closed";
        return result;
      }
      std::optional<Piece> piece = readField(text.substr(at + 1, close - at - 1), result.error);
      if (!piece) return result;
      components.back().push_back(*piece);
      spelled.back() += text.substr(at, close - at + 1);
      at = close + 1;
    } else if (c == '}') {
      result.error = "a } has no { before it";
      return result;
    } else {
      // Characters gather in one literal piece until a field interrupts it: "{track} - {title}"
      // gives three pieces, the middle one " - ".
      if (components.back().empty() || components.back().back().field)
        components.back().push_back({});
      components.back().back().literal += c;
      spelled.back() += c;
      ++at;
    }
  }
  // The check uses the spelling, not the values: "{artist}" passes here even if a tag is "..",
  // which `expand` deals with for folders.
  for (const std::string& part : spelled) {
    if (part.empty()) {
      result.error = text.empty() ? "the pattern is empty"
                                  : "the pattern has an empty folder or file name (a / at its "
                                    "start or end, or two in a row)";
      return result;
    }
    if (part == "." || part == "..") {
      result.error = "the pattern has a \"" + part + "\" folder; names stay in the output folder";
      return result;
    }
  }
  result.pattern = NamePattern(std::string(text), std::move(components));
  return result;
}

// Always gives a result; missing tags and unusable characters are replaced rather than reported.
PatternName NamePattern::expand(const std::string& inputPath, const SourceTags& tags,
                                bool safeNames, std::size_t extensionBytes,
                                const MissingTagWords& missing) const {
  PatternName name;
  for (std::size_t index = 0; index < components_.size(); ++index) {
    const bool isBaseName = index + 1 == components_.size();
    std::string part;
    for (const Piece& piece : components_[index]) {
      if (!piece.field) {
        part += piece.literal;
        continue;
      }
      std::string value = fieldValue(piece, inputPath, tags, missing);
      // A value is never a path: its separators, of any system, stay inside the one name.
      std::replace(value.begin(), value.end(), '/', '_');
      std::replace(value.begin(), value.end(), '\\', '_');
      part += value;
    }
    // What this system reads as a separator in the literal text too.
    std::replace_if(part.begin(), part.end(), &platform::isPathSeparator, '_');
    // Each replacement is one byte for one byte, so it does not change how much the cut below
    // removes.
    if (safeNames) std::replace_if(part.begin(), part.end(), &isRefusedElsewhere, '_');
    // The inner minimum keeps the unsigned subtraction from wrapping when the extension is very
    // long. A four-byte extension leaves 255 - 12 = 243 bytes.
    const std::size_t room =
        isBaseName ? kMaxNameBytes - std::min(kMaxNameBytes, extensionBytes + kNumberRoom)
                   : kMaxNameBytes;
    part = platform::utf8Prefix(part, room);
    if (safeNames) {
      // Must follow the cut, which can leave a dot or space at the end that was in the middle
      // before. Working back from the end, "Vol. 1. " becomes "Vol. 1__".
      for (auto end = part.rbegin(); end != part.rend() && (*end == '.' || *end == ' '); ++end)
        *end = '_';
    }
    if (isBaseName) {
      // Empty only for a source named like ".hidden": the extension alone, as always.
      name.baseName = std::move(part);
    } else {
      // A folder made of dots alone could lead out of the output folder, so ".." becomes "__". A
      // base name may stay "..", since the extension follows it.
      if (part.empty() || std::all_of(part.begin(), part.end(), [](char c) { return c == '.'; }))
        std::replace(part.begin(), part.end(), '.', '_');
      if (part.empty()) part = "_";
      name.folders.push_back(std::move(part));
    }
  }
  return name;
}

std::string shownOutputName(const PatternName& name, const std::string& extension) {
  std::string shown;
  for (const std::string& folder : name.folders) shown = platform::joinPath(shown, folder);
  return platform::joinPath(shown, name.baseName + extension);
}

std::string outputExtension(const std::string& catalogueExtension, bool lowerCase) {
  if (!lowerCase) return catalogueExtension;
  std::string lower = catalogueExtension;
  // Only A to Z change, whatever the locale, so the bytes of non-ASCII characters stay as they
  // are.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

}  // namespace core
