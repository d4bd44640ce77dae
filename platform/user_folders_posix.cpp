#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

namespace platform {
namespace {

constexpr std::string_view kDocumentsEntry = "XDG_DOCUMENTS_DIR";
constexpr std::string_view kHomeVariable = "$HOME";

// XDG_CONFIG_HOME counts only when it is an absolute path.
std::string userDirsFile(const std::string& home) {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  std::string folder = configHome && *configHome == '/' ? configHome : home + "/.config";
  return folder + "/user-dirs.dirs";
}

std::string_view withoutLeadingBlanks(std::string_view text) {
  std::size_t start = text.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The folder of a line `XDG_DOCUMENTS_DIR="$HOME/Documents"` (or an absolute path in the quotes);
// the file is shell syntax, so a backslash escapes the next character.
std::optional<std::string> documentsFolderOfLine(std::string_view line, const std::string& home) {
  line = withoutLeadingBlanks(line);
  if (!line.starts_with(kDocumentsEntry)) return std::nullopt;
  line = withoutLeadingBlanks(line.substr(kDocumentsEntry.size()));
  if (!line.starts_with('=')) return std::nullopt;
  line = withoutLeadingBlanks(line.substr(1));
  if (!line.starts_with('"')) return std::nullopt;
  line.remove_prefix(1);

  std::string folder;
  if (line.starts_with(kHomeVariable)) {
    folder = home;
    line.remove_prefix(kHomeVariable.size());
  } else if (!line.starts_with('/')) {
    return std::nullopt;
  }
  bool closed = false;
  for (std::size_t i = 0; i < line.size() && !closed; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      folder += line[++i];
    } else if (line[i] == '"') {
      closed = true;
    } else {
      folder += line[i];
    }
  }
  if (!closed) return std::nullopt;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

std::string documentsFolder() {
  std::string home = homeFolder();
  std::optional<std::string> folder;
  std::ifstream userDirs(userDirsFile(home));
  // The file is sourced by the shell, so the last assignment wins.
  for (std::string line; std::getline(userDirs, line);) {
    if (auto fromLine = documentsFolderOfLine(line, home)) folder = fromLine;
  }
  return folder ? *folder : home + "/Documents";
}

}  // namespace platform
