#include "platform/profile_file.h"

#include <vector>

#include "platform/ascii_case.h"
#include "platform/file_content.h"
#include "platform/utf8.h"

namespace platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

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
  if (text.ends_with('\r')) {
    text.remove_suffix(1);
    line.endsWithCarriageReturn = true;
  }
  line.text = text;
  std::string_view content = trimmed(text);
  if (content.empty() || content.front() == ';' || content.front() == '#') return line;
  if (content.front() == '[') {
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

Position positionOf(const std::vector<Line>& lines, std::string_view section,
                    std::string_view key) {
  Position position;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (line.kind == Line::Kind::Section) {
      if (position.section != Position::npos) break;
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
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool holdsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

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
    if (end + length > maxBytes) break;
    end += length;
  }
  return std::string(text.substr(0, end));
}

}  // namespace

std::optional<std::string> readProfileValue(const std::string& path, std::string_view section,
                                            std::string_view key) {
  std::optional<std::string> content = readFileContent(path);
  if (!content) return std::nullopt;
  ParsedFile file = parsedFile(*content);
  Position position = positionOf(file.lines, section, key);
  if (position.key == Position::npos) return std::nullopt;
  return std::string(withoutQuotes(file.lines[position.key].value));
}

std::string readProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize) {
  if (bufferSize == 0) return {};
  std::optional<std::string> value = readProfileValue(path, section, key);
  return cutAtCharacter(value ? std::string_view(*value) : defaultValue, bufferSize - 1);
}

bool writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value)) return false;
  std::string content = readFileContent(path).value_or(std::string());
  ParsedFile file = parsedFile(content);
  bool windowsLineEnds = !file.lines.empty() && file.lines.front().endsWithCarriageReturn;
  std::string carriageReturn = windowsLineEnds ? "\r" : "";

  std::vector<std::string> lines;
  for (const Line& line : file.lines) {
    lines.push_back(std::string(line.text) + (line.endsWithCarriageReturn ? "\r" : ""));
  }
  Position position = positionOf(file.lines, section, key);
  std::string entry = std::string(key) + "=" + std::string(value) + carriageReturn;
  if (position.key != Position::npos) {
    const Line& old = file.lines[position.key];
    lines[position.key] =
        std::string(old.name) + "=" + std::string(value) + (old.endsWithCarriageReturn ? "\r" : "");
  } else if (position.section != Position::npos) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(position.lastOfSection + 1), entry);
  } else {
    if (!lines.empty() && !trimmed(file.lines.back().text).empty()) {
      if (!file.endsWithLineBreak) lines.back() += carriageReturn;
      lines.push_back(carriageReturn);
    }
    lines.push_back("[" + std::string(section) + "]" + carriageReturn);
    lines.push_back(entry);
  }
  // A file that did not end with a line break gets one once a line follows its last.
  file.endsWithLineBreak = file.endsWithLineBreak || position.key == Position::npos;
  return replaceFileContent(path, joined(file, lines));
}

}  // namespace platform
