/*
 * Reads and edits files of sections and key=value lines. A reading call takes a stamp of the file
 * and looks the value up in a table kept per path, which is parsed anew only when the stamp
 * differs. A writing call parses the current bytes into lines, changes or adds what it needs,
 * replaces the file as a whole and then hands the written text to the same cache. The parsed lines
 * are views, so the text they came from must outlive them; the tables hold copies and may be
 * shared between threads.
 */
#include "platform/profile_file.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/file_content.h"
#include "platform/file_stamp.h"
#include "platform/utf8.h"

namespace platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

// Only spaces and tabs are cut, and the result is a view into `text`. For " a b\t" the first kept
// byte is at 1 and the last at 3, so the length is 3 - 1 + 1 = 3: "a b".
std::string_view trimmed(std::string_view text) {
  std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

// One line of the file as the profile calls see it.
struct Line {
  enum class Kind { Other, Section, Entry };
  std::string_view text;  // without its line end
  bool endsWithCarriageReturn = false;
  Kind kind = Kind::Other;
  std::string_view name;   // section name or key
  std::string_view value;  // of an entry
};

Line parsedLine(std::string_view text) {
  Line line;
  // The carriage return must go before trimming, which does not remove it: it would otherwise end
  // up in the value and hide a closing quote.
  if (text.ends_with('\r')) {
    text.remove_suffix(1);
    line.endsWithCarriageReturn = true;
  }
  line.text = text;
  std::string_view content = trimmed(text);
  if (content.empty() || content.front() == ';' || content.front() == '#') return line;
  if (content.front() == '[') {
    // The last ']' closes the name and what follows it is ignored: "[a]b] x" has it at 4, so 3
    // bytes from 1 give "a]b". Without a ']' the name runs to the end of the line.
    std::size_t close = content.rfind(']');
    line.kind = Line::Kind::Section;
    line.name = trimmed(content.substr(1, close == std::string_view::npos ? close : close - 1));
    return line;
  }
  std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return line;
  line.kind = Line::Kind::Entry;
  line.name = trimmed(content.substr(0, equals));
  line.value = trimmed(content.substr(equals + 1));
  return line;
}

// The file's content split into lines, after a byte order mark (kept aside).
struct ParsedFile {
  std::string_view byteOrderMark;
  std::vector<Line> lines;
  bool endsWithLineBreak = false;
};

ParsedFile parsedFile(std::string_view content) {
  ParsedFile file;
  if (content.starts_with(kByteOrderMark)) {
    file.byteOrderMark = kByteOrderMark;
    content.remove_prefix(kByteOrderMark.size());
  }
  // This must be noted before the loop consumes the text, because "a" and "a\n" both give one line
  // and only this flag tells them apart when the file is joined again.
  file.endsWithLineBreak = content.ends_with('\n');
  while (!content.empty()) {
    std::size_t end = content.find('\n');
    file.lines.push_back(parsedLine(content.substr(0, end)));
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
  }
  return file;
}

// Where a section and a key lie among the lines; npos for what is missing.
struct Position {
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::size_t section = npos;
  std::size_t key = npos;
  std::size_t lastOfSection = npos;  // the last line of the section that is not blank
};

// Follows the rule of tableOf, first section and first key, but gives line indexes, so that a
// write changes the very line a read would answer from.
Position positionOf(const std::vector<Line>& lines, std::string_view section,
                    std::string_view key) {
  Position position;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (line.kind == Line::Kind::Section) {
      // The next header of whatever name ends the search, so a later section of the same name is
      // not looked at.
      if (position.section != Position::npos) break;
      // The header counts as the last line at first, so a key added to an empty section goes right
      // below it.
      if (equalIgnoringAsciiCase(line.name, section)) position.section = position.lastOfSection = i;
    } else if (position.section != Position::npos) {
      if (!trimmed(line.text).empty()) position.lastOfSection = i;
      if (line.kind == Line::Kind::Entry && position.key == Position::npos &&
          equalIgnoringAsciiCase(line.name, key)) {
        position.key = i;
      }
    }
  }
  return position;
}

std::string_view withoutQuotes(std::string_view value) {
  // With fewer than two bytes a lone quote would count as both the opening and the closing one.
  // Just one pair is removed, so quotes inside it stay.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool holdsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// Each string in `lines` already carries its own carriage return, so only '\n' is added here,
// after the last line only if the file is to end with one.
std::string joined(const ParsedFile& file, const std::vector<std::string>& lines) {
  std::string content(file.byteOrderMark);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    content += lines[i];
    if (i + 1 < lines.size() || file.endsWithLineBreak) content += '\n';
  }
  return content;
}

// `text` cut to at most `maxBytes` bytes, never inside a UTF-8 character; bytes that are not
// UTF-8 are cut between bytes.
std::string cutAtCharacter(std::string_view text, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t length = utf8StepLength(text.substr(end));
    // The whole step is tested before `end` moves. With maxBytes 4 and "ab文", the steps 1 and 1
    // reach 2, and 2 + 3 = 5 is too much, so "ab" is returned.
    if (end + length > maxBytes) break;
    end += length;
  }
  return std::string(text.substr(0, end));
}

// Only ASCII letters change and UTF-8 bytes stay as they are. This must fold names just as
// equalIgnoringAsciiCase compares them, or a key that a write finds could be missed by a read.
std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return lower;
}

// Parsed names cannot hold '\n', so it keeps the pairs "a", "bc" and "ab", "c" apart.
std::string tableKey(std::string_view section, std::string_view key) {
  return lowerCase(section) + '\n' + lowerCase(key);
}

// One file's values by section and key, as the profile calls would find them.
struct ProfileTable {
  FileStamp stamp;
  // A table made without content thus already stands for a missing file.
  ProfileFileState state = ProfileFileState::Missing;
  std::unordered_map<std::string, std::string> values;
};

std::shared_ptr<const ProfileTable> tableOf(const FileStamp& stamp, std::string_view content) {
  auto table = std::make_shared<ProfileTable>();
  table->stamp = stamp;
  table->state = ProfileFileState::Readable;
  ParsedFile file = parsedFile(content);
  // Only the first section of a name counts, and in it only the first line of a key.
  std::unordered_set<std::string> sectionsSeen;
  // Starts false so that entries above the first header are skipped.
  bool inFirstOfItsName = false;
  std::string section;
  for (const Line& line : file.lines) {
    if (line.kind == Line::Kind::Section) {
      section = lowerCase(line.name);
      // insert() reports true only for a new name: the headers a, b, A give true, true, false, and
      // the entries below the last one are passed over.
      inFirstOfItsName = sectionsSeen.insert(section).second;
    } else if (line.kind == Line::Kind::Entry && inFirstOfItsName) {
      // emplace() leaves a value already there alone, which makes the first line of a key win. The
      // key must have the form tableKey builds; `section` is in lower case already.
      table->values.emplace(section + '\n' + lowerCase(line.name),
                            std::string(withoutQuotes(line.value)));
    }
  }
  return table;
}

// The mutex guards the map only. Tables are not changed once they are in it, so a caller can go on
// reading its table without the lock, even after another thread has put a newer one in its place.
class ProfileCache {
 public:
  // The file's table, read now only when the file is new here or has changed on disk.
  std::shared_ptr<const ProfileTable> table(const std::string& path) {
    std::optional<FileStamp> stamp = fileStampOf(path);
    // Held during the read too, so threads asking for the same new file do not each parse it: the
    // later ones find the finished table.
    std::lock_guard lock(mutex_);
    if (!stamp || !stamp->regular) {
      // Dropping the old table frees it and keeps it from answering should a file appear at this
      // path again.
      tables_.erase(path);
      return missing();
    }
    auto found = tables_.find(path);
    if (found != tables_.end() && found->second->stamp == *stamp) return found->second;
    std::shared_ptr<const ProfileTable> table = read(path, *stamp);
    // A file that changed while it was read is read again next time.
    if (fileStampOf(path) == stamp) tables_[path] = table;
    return table;
  }

  // After our own write of `content`.
  void update(const std::string& path, std::string_view content) {
    std::optional<FileStamp> stamp = fileStampOf(path);
    std::lock_guard lock(mutex_);
    if (stamp) {
      // The table comes from the text just written, without reading the file back. When no stamp
      // can be had, the entry is dropped instead and the next read goes to the disk.
      tables_[path] = tableOf(*stamp, content);
    } else {
      tables_.erase(path);
    }
  }

 private:
  static std::shared_ptr<const ProfileTable> missing() {
    // One empty table serves all such answers; it can be shared because it is const.
    static const auto none = std::make_shared<const ProfileTable>();
    return none;
  }

  static std::shared_ptr<const ProfileTable> read(const std::string& path, const FileStamp& stamp) {
    // The size in the stamp is checked first so that a huge file is not loaded at all. This table
    // carries the stamp too, so the answer is kept until the file changes.
    if (stamp.size > kMaxProfileFileBytes) {
      auto tooLarge = std::make_shared<ProfileTable>();
      tooLarge->stamp = stamp;
      tooLarge->state = ProfileFileState::TooLarge;
      return tooLarge;
    }
    std::optional<std::string> content = readFileContent(path);
    // The file may have grown since the stamp was taken, so the size of what was really read is
    // checked as well.
    if (!content || content->size() > kMaxProfileFileBytes) return missing();
    return tableOf(stamp, *content);
  }

  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const ProfileTable>> tables_;
};

ProfileCache& cache() {
  static ProfileCache instance;
  return instance;
}

}  // namespace

ProfileFileState profileFileState(const std::string& path) {
  return cache().table(path)->state;
}

std::optional<std::string> readProfileValue(const std::string& path, std::string_view section,
                                            std::string_view key) {
  std::shared_ptr<const ProfileTable> table = cache().table(path);
  auto found = table->values.find(tableKey(section, key));
  // Tables of missing and too large files hold no values, so they end here without a test of their
  // own.
  if (found == table->values.end()) return std::nullopt;
  return found->second;
}

std::string readProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize) {
  // A buffer of 0 has no room even for the ending zero byte, and 0 - 1 below would wrap round to
  // the largest size.
  if (bufferSize == 0) return {};
  std::optional<std::string> value = readProfileValue(path, section, key);
  // An empty value is still a value: "k=" gives "" and not the default. The default is cut to the
  // buffer as well.
  return cutAtCharacter(value ? std::string_view(*value) : defaultValue, bufferSize - 1);
}

bool writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  // A line break would turn one line into several: the value "x\n[b]" would open a new section
  // when read back.
  if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value)) return false;
  // A file too large to read is not ours to rewrite either, nor is a FIFO or a device.
  std::optional<FileStamp> stamp = fileStampOf(path);
  if (stamp && (!stamp->regular || stamp->size > kMaxProfileFileBytes)) return false;
  std::string content = readFileContent(path).value_or(std::string());
  ParsedFile file = parsedFile(content);
  // The first line decides the line ends of added lines; lines already there keep their own.
  bool windowsLineEnds = !file.lines.empty() && file.lines.front().endsWithCarriageReturn;
  std::string carriageReturn = windowsLineEnds ? "\r" : "";

  // One string for each parsed line, in the same order, so the indexes that positionOf finds in
  // file.lines fit here until something is inserted.
  std::vector<std::string> lines;
  for (const Line& line : file.lines) {
    lines.push_back(std::string(line.text) + (line.endsWithCarriageReturn ? "\r" : ""));
  }
  Position position = positionOf(file.lines, section, key);
  std::string entry = std::string(key) + "=" + std::string(value) + carriageReturn;
  if (position.key != Position::npos) {
    const Line& old = file.lines[position.key];
    // The key keeps the file's spelling and the line its own line end, but blanks around them go:
    // "  destina = " becomes "destina=/new/".
    lines[position.key] =
        std::string(old.name) + "=" + std::string(value) + (old.endsWithCarriageReturn ? "\r" : "");
  } else if (position.section != Position::npos) {
    // Blank lines that end a section stay below the new key. In "[s]", "a=1", "", "[t]" the last
    // line that counts is 1, so the entry is inserted at 2, before the blank line.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(position.lastOfSection + 1), entry);
  } else {
    // A blank line is put before the new section unless the file is empty or ends with a blank
    // line already.
    if (!lines.empty() && !trimmed(file.lines.back().text).empty()) {
      // A last line without a line break was parsed without a carriage return, and needs one now
      // that a line follows it.
      if (!file.endsWithLineBreak) lines.back() += carriageReturn;
      lines.push_back(carriageReturn);
    }
    lines.push_back("[" + std::string(section) + "]" + carriageReturn);
    lines.push_back(entry);
  }
  // A file that did not end with a line break gets one once a line follows its last.
  file.endsWithLineBreak = file.endsWithLineBreak || position.key == Position::npos;
  std::string written = joined(file, lines);
  if (!replaceFileContent(path, written)) return false;
  // Only after a successful replacement, so that the cache does not hold text that never reached
  // the file. The next read then does not depend on the new stamp differing from the old.
  cache().update(path, written);
  return true;
}

// Reads the file itself, because the cached table has lost what is needed here: the order, the
// spelling of names and sections without entries.
std::vector<ProfileSection> readProfileSections(const std::string& path) {
  std::optional<FileStamp> stamp = fileStampOf(path);
  if (!stamp || !stamp->regular || stamp->size > kMaxProfileFileBytes) return {};
  std::optional<std::string> content = readFileContent(path);
  if (!content || content->size() > kMaxProfileFileBytes) return {};
  std::vector<ProfileSection> sections;
  std::unordered_set<std::string> sectionsSeen;
  std::unordered_set<std::string> keysSeen;
  bool inFirstOfItsName = false;
  for (const Line& line : parsedFile(*content).lines) {
    if (line.kind == Line::Kind::Section) {
      inFirstOfItsName = sectionsSeen.insert(lowerCase(line.name)).second;
      if (inFirstOfItsName) sections.push_back({std::string(line.name), {}});
      // Keys are compared within one section only; the same key may appear again in the next.
      keysSeen.clear();
    } else if (line.kind == Line::Kind::Entry && inFirstOfItsName &&
               keysSeen.insert(lowerCase(line.name)).second) {
      // The flag is true only after this section was added above, so back() exists and is the
      // right one.
      sections.back().entries.emplace_back(line.name, withoutQuotes(line.value));
    }
  }
  return sections;
}

// The whole text is built and checked before the file is touched, so a refused name or value
// leaves it unchanged.
bool writeProfileSections(const std::string& path, const std::vector<ProfileSection>& sections) {
  std::string written;
  for (const ProfileSection& section : sections) {
    if (holdsLineBreak(section.name) || section.name.find(']') != std::string::npos) return false;
    if (!written.empty()) written += "\n";
    written += "[" + section.name + "]\n";
    for (const auto& [key, value] : section.entries) {
      // A key is read up to the first '=', so the key "k=x" with value "v" would come back as "k"
      // with "x=v".
      if (holdsLineBreak(key) || holdsLineBreak(value) || key.find('=') != std::string::npos)
        return false;
      // Quotes are added just where reading would shorten the value: at blank ends, or at a
      // matching pair of its own. The value "q" with its quotes is written with a second pair
      // around it, and reading removes only the outer one.
      bool keepEnds = !value.empty() && (trimmed(value).size() != value.size() ||
                                         withoutQuotes(value).size() != value.size());
      written += key + "=" + (keepEnds ? "\"" + value + "\"" : value) + "\n";
    }
  }
  std::optional<FileStamp> stamp = fileStampOf(path);
  // The old content is not needed, so unlike in writeProfileString its size does not matter here.
  if (stamp && !stamp->regular) return false;
  if (!replaceFileContent(path, written)) return false;
  cache().update(path, written);
  return true;
}

}  // namespace platform
