#include "cli/shown_paths.h"

#include <utility>

#include "platform/paths.h"

namespace cli {

ShownPaths::ShownPaths(const std::vector<core::AddedFile>& files, std::string outputFolder)
    : outputFolder_(std::move(outputFolder)) {
  inputs_.reserve(files.size());
  for (const core::AddedFile& file : files) {
    inputs_.push_back(
        file.addedFromFolder.empty()
            ? file.path
            : platform::pathBelow(file.addedFromFolder, file.path).value_or(file.path));
  }
}

std::string ShownPaths::output(const std::string& outputPath) const {
  return platform::pathBelow(outputFolder_, outputPath).value_or(outputPath);
}

}  // namespace cli
