#include "platform/paths.h"

#include <algorithm>

#include "platform/path_root.h"

namespace platform {
namespace {

// Where the file name starts: just after the last separator, or at 0 without one.
std::size_t fileNameStart(std::string_view path) {
  auto separator = std::find_if(path.rbegin(), path.rend(), isPathSeparator);
  return static_cast<std::size_t>(path.rend() - separator);
}

}  // namespace

std::string fileNameOf(std::string_view path) {
  return std::string(path.substr(fileNameStart(path)));
}

std::string folderOf(std::string_view path) {
  return std::string(path.substr(0, fileNameStart(path)));
}

std::string extensionOf(std::string_view path) {
  std::string_view name = path.substr(fileNameStart(path));
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return std::string(name.substr(dot));
}

bool endsWithSeparator(std::string_view text) {
  return !text.empty() && isPathSeparator(text.back());
}

std::string withTrailingSeparator(std::string_view folder) {
  std::string result(folder);
  if (!result.empty() && !endsWithSeparator(result)) result += pathSeparator();
  return result;
}

std::string withoutTrailingSeparators(std::string_view path) {
  // A root keeps its separator: a drive root ("C:\") without it would name a current folder.
  const std::size_t kept = std::max<std::size_t>(pathRootLength(path), 1);
  while (path.size() > kept && endsWithSeparator(path)) path.remove_suffix(1);
  return std::string(path);
}

std::string joinPath(std::string_view folder, std::string_view name) {
  return withTrailingSeparator(folder) + std::string(name);
}

std::optional<std::string> pathBelow(std::string_view folder, std::string_view path) {
  if (folder.empty()) return std::nullopt;
  const std::string base = withoutTrailingSeparators(folder);
  // Spelt inside, whichever separators the folder and the path use where the system takes two.
  if (path.size() < base.size() ||
      !std::equal(base.begin(), base.end(), path.begin(), [](char a, char b) {
        return a == b || (isPathSeparator(a) && isPathSeparator(b));
      }))
    return std::nullopt;
  path.remove_prefix(base.size());
  // "/musical" is not below "/music": a separator follows, unless the folder is a root with one.
  if (!endsWithSeparator(base) && !endsWithSeparator(path.substr(0, 1))) return std::nullopt;
  // "/music//a.wav" lies below "/music" as much as "/music/a.wav" does.
  while (!path.empty() && isPathSeparator(path.front())) path.remove_prefix(1);
  if (path.empty()) return std::nullopt;
  return std::string(path);
}

std::string withHomeExpanded(std::string_view path, std::string_view home) {
  if (home.empty() || !path.starts_with('~')) return std::string(path);
  if (path.size() > 1 && !isPathSeparator(path[1])) return std::string(path);
  // "~/" joins the home folder with one separator, whether or not the home ends with one.
  if (path.size() <= 2) return path.size() == 1 ? std::string(home) : withTrailingSeparator(home);
  return joinPath(home, path.substr(2));
}

std::string withoutCurrentFolderSteps(std::string_view path) {
  std::string result;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !isPathSeparator(path[end])) ++end;
    const std::string_view step = path.substr(start, end - start);
    const bool last = end >= path.size();
    if (step != ".") {
      result += step;
      if (!last) result += path[end];
    }
    start = end + 1;
  }
  // A last "." takes the separator before it with it ("/music/." is "/music"), but not the root.
  if (path.ends_with(".") && (path.size() == 1 || isPathSeparator(path[path.size() - 2])))
    result = withoutTrailingSeparators(result);
  return result.empty() && !path.empty() ? std::string(".") : result;
}

}  // namespace platform
