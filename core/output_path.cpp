#include "core/output_path.h"

namespace core {

std::string baseNameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string freeOutputPath(const std::string& folder, const std::string& inputPath,
                           const std::string& extension,
                           const std::function<bool(const std::string&)>& isTaken) {
  std::string stem = folder + baseNameOf(inputPath);
  std::string candidate = stem + extension;
  for (int number = 1; isTaken(candidate); ++number) {
    candidate = stem + "-" + std::to_string(number) + extension;
  }
  return candidate;
}

}  // namespace core
