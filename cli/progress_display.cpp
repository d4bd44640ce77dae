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

ProgressDisplay::ProgressDisplay(std::FILE* out, std::function<int()> columns)
    : out_(out), columns_(std::move(columns)) {}

void ProgressDisplay::fileStarted(const FileReport& file) {
  if (!redrawsInPlace()) return;
  std::lock_guard lock(mutex_);
  running_.push_back({file.index, withOutput(file), kStartingText});
  redraw("");
}

void ProgressDisplay::fileProgress(const FileReport& file, const std::string& percent) {
  if (!redrawsInPlace()) return;
  std::lock_guard lock(mutex_);
  auto found = std::find_if(running_.begin(), running_.end(), [&](const RunningFile& running) {
    return running.index == file.index;
  });
  if (found == running_.end()) return;
  found->percent = percent;
  if (std::chrono::steady_clock::now() - lastDrawn_ >= kRedrawInterval) redraw("");
}

void ProgressDisplay::fileConverted(const FileReport& file, std::uint64_t outputSize) {
  finish(file, withOutput(file) + ": done (" + core::sizeText(outputSize, "Kb") + ")");
}

void ProgressDisplay::fileFailed(const FileReport& file, const std::string& reason) {
  finish(file, printable(file.inputPath) + ": ERROR: " + printable(reason));
}

void ProgressDisplay::fileStopped(const FileReport& file) {
  finish(file, printable(file.inputPath) + ": stopped");
}

void ProgressDisplay::fileNotConverted(const FileReport& file) {
  finish(file, printable(file.inputPath) + ": not converted");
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
  std::fputs(screen.c_str(), out_);
  std::fflush(out_);
  lastDrawn_ = std::chrono::steady_clock::now();
}

}  // namespace cli
