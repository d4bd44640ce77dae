/*
 * Works out for each input, once, the name to show and its full folder, so that output() can later
 * name a file beside its input in the same style.
 */
#include "cli/shown_paths.h"

#include <utility>

#include "platform/paths.h"

namespace cli {

ShownPaths::ShownPaths(const std::vector<core::AddedFile>& files, std::string outputFolder)
    : outputFolder_(std::move(outputFolder)) {
  inputs_.reserve(files.size());
  for (const core::AddedFile& file : files) {
    // A path that does not lie below its folder is shown as given.
    inputs_.push_back(
        file.addedFromFolder.empty()
            ? file.path
            : platform::pathBelow(file.addedFromFolder, file.path).value_or(file.path));
    // As the batch finds the folder an output beside it goes to.
    inputFolders_.push_back(
        platform::folderOf(platform::withoutCurrentFolderSteps(platform::absolutePath(file.path))));
  }
}

std::string ShownPaths::output(int row, const std::string& outputPath) const {
  if (!outputFolder_.empty())
    return platform::pathBelow(outputFolder_, outputPath).value_or(outputPath);
  const std::size_t index = static_cast<std::size_t>(row);
  std::optional<std::string> beside = platform::pathBelow(inputFolders_.at(index), outputPath);
  if (!beside) return outputPath;
  // An input shown as "Artist/01.flac" with "01.mp3" beside it gives "Artist/01.mp3".
  return platform::folderOf(inputs_.at(index)) + *beside;
}

}  // namespace cli
