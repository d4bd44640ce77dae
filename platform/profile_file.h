#pragma once
// One key of an initialisation file ("[section]" lines, each followed by "key=value" lines),
// read and written the way the Windows profile calls do: section and key names match without
// regard to letter case, blanks around names and values are ignored, the first matching section
// and key count, and lines starting with ';' or '#' are comments.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

inline constexpr std::uint64_t kMaxProfileFileBytes = 1024 * 1024;

enum class ProfileFileState { Missing, Readable, TooLarge };
ProfileFileState profileFileState(const std::string& path);

// The value of `key` in `section`, whole; nothing when the file, the section or the key is
// missing. A pair of matching quotes around the value is removed, so a value can keep blanks at
// its ends ("Cannot create: ").
std::optional<std::string> readProfileValue(const std::string& path, std::string_view section,
                                            std::string_view key);

// The value, or `defaultValue` when it is missing, cut to bufferSize - 1 bytes but never inside a
// UTF-8 character.
std::string readProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize);

// Sets `key` in `section` to `value`: replaces the key's line in place, or adds the key at the end
// of its section, or adds the section at the end of the file (creating the file). Comments and
// other lines stay as they are. The file is replaced as a whole (replaceFileContent), never left
// half written. False when it cannot be written, when a name or the value holds a line break, or
// when the file is too large to be read.
bool writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

// One section of a file, with its entries in file order.
struct ProfileSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> entries;  // key and value, quotes removed
};

// Every section of the file in file order, read as readProfileValue reads values: of sections of
// one name (letter case aside) only the first, and in it only the first line of a key. Empty when
// the file is missing, unreadable or too large (profileFileState tells which).
std::vector<ProfileSection> readProfileSections(const std::string& path);

// Replaces the whole file with `sections`, for a file the program keeps to itself. A value with
// blanks at its ends is quoted so that it reads back whole. False, with the file unchanged, when it
// cannot be written, when a name or a value holds a line break, or a section name holds ']'.
bool writeProfileSections(const std::string& path, const std::vector<ProfileSection>& sections);

}  // namespace platform
