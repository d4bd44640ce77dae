#pragma once
// The one line per file that tarnvox-convert writes: on a terminal the running files' lines are
// redrawn in place with their percentages, below them an overall line (files done, percent, time
// left), and each file's last line stays once it has ended; elsewhere (a pipe, a file) only the
// last lines are written, as plain lines.

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "cli/conversion_report.h"
#include "core/batch_progress.h"

namespace cli {

class ProgressDisplay : public ConversionReport {
 public:
  // How the files a stop kept from starting are told: one line that counts them, or a line each.
  enum class NotStartedLines { Count, EachFile };

  // `columns` gives the terminal's current width (0 when unknown); null for plain lines.
  // `paths` names the files the run converts.
  ProgressDisplay(std::FILE* out, std::function<int()> columns, const ShownPaths& paths,
                  NotStartedLines notStartedLines);

  void fileProbed(int row, std::optional<double> durationSeconds) override;
  void show(const core::BatchEvent& event) override;
  void filesNotStarted(const std::vector<int>& rows) override;

  // A converted file's line adds the loudness measured of it.
  void showLoudness() { showLoudness_ = true; }

  // The run is over: the lines still drawn in place (those of an interrupted run) are cleared.
  void end();

 private:
  struct RunningFile {
    int row;
    std::string line;  // without its status
    std::string percent;
  };

  bool redrawsInPlace() const { return static_cast<bool>(columns_); }
  // "input -> output" as each file's line begins.
  std::string withOutput(int row, const std::string& outputPath) const;
  void outputChosen(int row, const std::string& outputPath);
  void progress(int row, double reachedSeconds, const std::string& percent);
  // The file's end, on the overall line: `change` is the tracker's news of it.
  template <typename Change>
  void noteEnd(Change change);
  // `row` has ended: `line` is written for good and the file leaves the running ones.
  void finish(int row, const std::string& line);
  // With the lock held: `line` is written for good, above the lines redrawn in place.
  void writeFinishedLine(const std::string& line);
  // Redraws the running files' lines and the overall line below the finished ones;
  // `finishedLine` is written first.
  void redraw(const std::string& finishedLine);
  // "Overall: 3/12 files - 27% - 1 min left"; empty once every file has ended.
  std::string overallLine() const;

  std::FILE* out_;
  std::function<int()> columns_;
  const NotStartedLines notStartedLines_;
  std::mutex mutex_;
  std::vector<RunningFile> running_;              // in the order they started
  std::vector<std::optional<double>> durations_;  // by row, as probed
  int drawnLines_ = 0;                            // lines on the screen below the cursor's line
  std::chrono::steady_clock::time_point lastDrawn_;
  const std::chrono::steady_clock::time_point startedAt_ = std::chrono::steady_clock::now();
  core::BatchProgressTracker overall_;
  bool showLoudness_ = false;
};

}  // namespace cli
