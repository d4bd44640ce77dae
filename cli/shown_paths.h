#pragma once
// How a run's lines name its files, short enough to stay on one line in a big library: a file
// found in a folder given with -r by its path below that folder ("Artist/Album/01.flac"), a file
// given by itself as it was typed, and an output by its path inside the output folder, which the
// run names once as it starts; an output beside its input is named as that input is.

#include <string>
#include <vector>

#include "core/folder_tree.h"

namespace cli {

class ShownPaths {
 public:
  // `files` are the run's inputs, by row; `outputFolder` is the folder the outputs go to, empty
  // when each goes beside its input.
  ShownPaths(const std::vector<core::AddedFile>& files, std::string outputFolder);

  std::size_t fileCount() const { return inputs_.size(); }
  const std::string& input(int row) const { return inputs_.at(static_cast<std::size_t>(row)); }
  // `outputPath` of `row` below the output folder, or beside its input in the input's shown
  // folder; as it is when it lies elsewhere.
  std::string output(int row, const std::string& outputPath) const;

 private:
  std::vector<std::string> inputs_;        // by row
  std::vector<std::string> inputFolders_;  // by row: the folder each input lies in, in full
  std::string outputFolder_;
};

}  // namespace cli
