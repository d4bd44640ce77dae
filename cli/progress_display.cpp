#include "cli/progress_display.h"

#include <algorithm>

#include "cli/printable_text.h"
#include "core/encoder_output.h"
#include "platform/terminal.h"

namespace cli {
namespace {

// Percentages come about twice a second per encoder; more redraws than this only flicker.
constexpr std::chrono::milliseconds kRedrawInterval{100};
constexpr const char* kStartingText = "0.00%";

// Names and reasons come from outside: never written raw.
std::string withOutput(const FileReport& file) {
  return printable(file.inputPath) + " -> " + printable(file.outputPath);
}

}  // namespace

ProgressDisplay::ProgressDisplay(std::FILE* out, std::function<int()> columns,
                                 std::size_t fileCount)
    : out_(out), columns_(std::move(columns)) {
  // Durations come as the files are probed; until then a file weighs the average.
  for (std::size_t index = 0; index < fileCount; ++index) {
    overall_.plan(static_cast<int>(index), std::nullopt);
  }
}

void ProgressDisplay::fileProbed(const FileReport& file) {
  if (!redrawsInPlace() || !file.durationSeconds) return;
  std::lock_guard lock(mutex_);
  overall_.plan(static_cast<int>(file.index), file.durationSeconds);
}

void ProgressDisplay::fileStarted(const FileReport& file) {
  if (!redrawsInPlace()) return;
  std::lock_guard lock(mutex_);
  running_.push_back({file.index, withOutput(file), kStartingText});
  overall_.rowStarted(static_cast<int>(file.index), file.durationSeconds);
  redraw("");
}

void ProgressDisplay::fileProgress(const FileReport& file, double reachedSeconds,
                                   const std::string& percent) {
  if (!redrawsInPlace()) return;
  std::lock_guard lock(mutex_);
  overall_.rowReached(static_cast<int>(file.index), reachedSeconds);
  auto found = std::find_if(running_.begin(), running_.end(), [&](const RunningFile& running) {
    return running.index == file.index;
  });
  if (found == running_.end()) return;
  found->percent = percent;
  if (std::chrono::steady_clock::now() - lastDrawn_ >= kRedrawInterval) redraw("");
}

void ProgressDisplay::fileConverted(const FileReport& file, std::uint64_t outputSize) {
  if (redrawsInPlace()) {
    std::lock_guard lock(mutex_);
    overall_.rowConverted(static_cast<int>(file.index));
  }
  finish(file, withOutput(file) + ": done (" + core::sizeText(outputSize, "Kb") + ")");
}

void ProgressDisplay::fileFailed(const FileReport& file, const std::string& reason) {
  if (redrawsInPlace()) {
    std::lock_guard lock(mutex_);
    overall_.rowFailed(static_cast<int>(file.index));
  }
  finish(file, printable(file.inputPath) + ": ERROR: " + printable(reason));
}

void ProgressDisplay::fileStopped(const FileReport& file) {
  finish(file, printable(file.inputPath) + ": stopped");
}

void ProgressDisplay::fileNotConverted(const FileReport& file) {
  finish(file, printable(file.inputPath) + ": not converted");
}

void ProgressDisplay::fileSkipped(const FileReport& file) {
  if (redrawsInPlace()) {
    std::lock_guard lock(mutex_);
    overall_.rowLeft(static_cast<int>(file.index));
  }
  finish(file, printable(file.inputPath) + ": skipped, " + printable(file.outputPath) + " exists");
}

void ProgressDisplay::finish(const FileReport& file, const std::string& line) {
  std::lock_guard lock(mutex_);
  if (!redrawsInPlace()) {
    std::fprintf(out_, "%s\n", line.c_str());
    std::fflush(out_);
    return;
  }
  std::erase_if(running_, [&](const RunningFile& running) { return running.index == file.index; });
  redraw(line);
}

void ProgressDisplay::redraw(const std::string& finishedLine) {
  std::string screen;
  // Up to the first running line, and clear from there down.
  if (drawnLines_ > 0) screen += "\x1b[" + std::to_string(drawnLines_) + "F";
  screen += "\x1b[J";
  if (!finishedLine.empty()) screen += finishedLine + "\n";
  int columns = columns_();
  for (const RunningFile& running : running_) {
    std::string line = running.line + ": " + running.percent;
    // A line that wrapped would take two rows and spoil the count of rows to go back up.
    if (columns > 1) line = platform::lastColumnsOf(line, columns - 1);
    screen += line + "\n";
  }
  drawnLines_ = static_cast<int>(running_.size());
  if (std::string overall = overallLine(); !overall.empty()) {
    if (columns > 1) overall = platform::lastColumnsOf(overall, columns - 1);
    screen += overall + "\n";
    ++drawnLines_;
  }
  std::fputs(screen.c_str(), out_);
  std::fflush(out_);
  lastDrawn_ = std::chrono::steady_clock::now();
}

void ProgressDisplay::end() {
  if (!redrawsInPlace()) return;
  std::lock_guard lock(mutex_);
  if (drawnLines_ == 0) return;
  std::fputs(("\x1b[" + std::to_string(drawnLines_) + "F\x1b[J").c_str(), out_);
  std::fflush(out_);
  drawnLines_ = 0;
}

std::string ProgressDisplay::overallLine() const {
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt_).count();
  const core::BatchProgress progress = overall_.progress(elapsed);
  if (progress.filesDone == progress.filesTotal) return {};
  std::string line = "Overall: " + std::to_string(progress.filesDone) + "/" +
                     std::to_string(progress.filesTotal) + " files - " +
                     std::to_string(progress.percent) + "%";
  if (progress.secondsLeft) {
    line += " - " + core::timeLeftText(*progress.secondsLeft, core::kEnglishTimeLeftTexts);
  }
  return line;
}

}  // namespace cli
