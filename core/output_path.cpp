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

OutputPathChoice chooseOutputPath(const std::string& folder, const std::string& inputPath,
                                  const std::string& extension, ExistingOutputPolicy policy,
                                  const OutputNameUse& use) {
  auto takenByNumbering = [&](const std::string& candidate) {
    return use.byThisBatch(candidate) || use.onDisk(candidate);
  };
  switch (policy) {
    case ExistingOutputPolicy::Number:
      break;
    case ExistingOutputPolicy::Skip: {
      std::string unnumbered = folder + baseNameOf(inputPath) + extension;
      if (!use.byThisBatch(unnumbered) && use.onDisk(unnumbered)) return {unnumbered, true};
      break;
    }
    case ExistingOutputPolicy::Overwrite:
      return {freeOutputPath(folder, inputPath, extension,
                             [&](const std::string& candidate) {
                               return use.byThisBatch(candidate) || use.isTheInput(candidate);
                             }),
              false};
  }
  return {freeOutputPath(folder, inputPath, extension, takenByNumbering), false};
}

std::string structuredOutputFolder(const std::string& outputFolder, const std::string& inputPath,
                                   const std::string& addedFromFolder) {
  if (addedFromFolder.empty()) return outputFolder;
  std::string given = addedFromFolder;
  while (given.size() > 1 && given.back() == '/') given.pop_back();
  std::size_t slash = given.rfind('/');
  std::string name = slash == std::string::npos ? given : given.substr(slash + 1);
  if (name == "." || name == "..") name.clear();
  std::string folder = outputFolder;
  if (!name.empty()) folder += name + "/";
  std::string prefix = given.back() == '/' ? given : given + "/";
  if (!inputPath.starts_with(prefix)) return folder;
  std::string relative = inputPath.substr(prefix.size());
  while (relative.starts_with('/')) relative.erase(0, 1);
  std::size_t lastSlash = relative.rfind('/');
  if (lastSlash != std::string::npos) folder += relative.substr(0, lastSlash + 1);
  return folder;
}

}  // namespace core
