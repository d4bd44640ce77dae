#pragma once
// The one line per file that tarnvox-convert writes: on a terminal the running files' lines are
// redrawn in place with their percentages, and each file's last line stays once it has ended;
// elsewhere (a pipe, a file) only the last lines are written, as plain lines.

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "cli/parallel_conversion.h"

namespace cli {

class ProgressDisplay : public ConversionListener {
 public:
  // `columns` gives the terminal's current width (0 when unknown); null for plain lines.
  ProgressDisplay(std::FILE* out, std::function<int()> columns);

  void fileStarted(const FileReport& file) override;
  void fileProgress(const FileReport& file, const std::string& percent) override;
  void fileConverted(const FileReport& file, std::uint64_t outputSize) override;
  void fileFailed(const FileReport& file, const std::string& reason) override;
  void fileStopped(const FileReport& file) override;
  void fileNotConverted(const FileReport& file) override;

 private:
  struct RunningFile {
    std::size_t index;
    std::string line;  // without its status
    std::string percent;
  };

  bool redrawsInPlace() const { return static_cast<bool>(columns_); }
  // `file` has ended: `line` is written for good and the file leaves the running ones.
  void finish(const FileReport& file, const std::string& line);
  // Redraws the running files' lines below the finished ones; `finishedLine` is written first.
  void redraw(const std::string& finishedLine);

  std::FILE* out_;
  std::function<int()> columns_;
  std::mutex mutex_;
  std::vector<RunningFile> running_;  // in the order they started
  int drawnLines_ = 0;                // running lines on the screen below the cursor's line
  std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace cli
