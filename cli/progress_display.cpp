/*
 * Turns batch events into a block of running lines and an overall line that is rewritten in place,
 * with finished lines left standing above it. show() passes events to outputChosen, progress or
 * finish, which update running_ and overall_ and may call redraw to go back up drawnLines_ rows
 * and draw the block again. Without a columns function only finished lines are printed. mutex_
 * guards this state and the writes; it is not recursive, so writeFinishedLine, redraw and
 * overallLine rely on a lock their caller holds.
 */
#include "cli/progress_display.h"

#include <algorithm>

#include "cli/printable_text.h"
#include "core/encoder_output.h"
#include "core/loudness.h"
#include "core/media_probe.h"
#include "core/text.h"
#include "platform/terminal.h"

namespace cli {
namespace {

// Percentages come about twice a second per encoder; more redraws than this only flicker.
constexpr std::chrono::milliseconds kRedrawInterval{100};
// Stands in a running line until its first progress event brings a percentage.
constexpr const char* kStartingText = "0.00%";

// ", but the source ended at 00:00:02 of 00:00:42" for a source shorter than it said.
std::string earlyEndNote(const core::BatchEvent& event) {
  if (!event.endedEarly) return {};
  return ", but the source ended at " +
         core::trim(core::durationText(event.endedEarly->reachedSeconds)) + " of " +
         core::trim(core::durationText(event.endedEarly->durationSeconds));
}

}  // namespace

ProgressDisplay::ProgressDisplay(std::FILE* out, std::function<int()> columns,
                                 const ShownPaths& paths, NotStartedLines notStartedLines)
    : ConversionReport(paths),
      out_(out),
      columns_(std::move(columns)),
      notStartedLines_(notStartedLines),
      durations_(fileCount()) {
  // Durations come as the files are probed; until then a file weighs the average.
  for (std::size_t row = 0; row < fileCount(); ++row) {
    overall_.plan(static_cast<int>(row), std::nullopt);
  }
}

std::string ProgressDisplay::withOutput(int row, const std::string& outputPath) const {
  return shownInput(row) + " -> " + shownOutput(row, outputPath);
}

void ProgressDisplay::fileProbed(int row, std::optional<double> durationSeconds) {
  std::lock_guard lock(mutex_);
  durations_.at(row) = durationSeconds;
  // An unknown duration leaves the file's plan as the constructor made it.
  if (redrawsInPlace() && durationSeconds) overall_.plan(row, durationSeconds);
}

void ProgressDisplay::show(const core::BatchEvent& event) {
  using Kind = core::BatchEventKind;
  const int row = event.row;
  switch (event.kind) {
    case Kind::OutputChosen:
      outputChosen(row, event.outputPath);
      break;
    case Kind::Progress:
      // An event without a reached position is dropped whole, its percentage text included.
      if (event.reachedSeconds) progress(row, *event.reachedSeconds, event.text);
      break;
    case Kind::Converted:
      // The tracker hears of the end before finish redraws, so the overall line drawn under this
      // result already counts the file. noteEnd releases the lock before finish takes it again.
      noteEnd([row](core::BatchProgressTracker& overall) { overall.rowConverted(row); });
      finish(row, withOutput(row, event.outputPath) + ": done (" +
                      core::sizeText(event.outputSize, "Kb") + ")" + earlyEndNote(event) +
                      (showLoudness_ && event.loudness ? ", " + core::loudnessText(*event.loudness)
                                                       : "") +
                      (event.note.empty() ? "" : "; " + printable(event.note)));
      break;
    case Kind::Failed:
    case Kind::Skipped:
      // A skipped file counts as failed for the tracker and gets the same ERROR line.
      noteEnd([row](core::BatchProgressTracker& overall) { overall.rowFailed(row); });
      finish(row, shownInput(row) + ": ERROR: " + printable(event.text));
      break;
    case Kind::Stopped:
      // The tracker is not told of a stop, so lines can stay drawn until end() clears them.
      finish(row, shownInput(row) + ": stopped");
      break;
    case Kind::OutputExists:
      noteEnd([row](core::BatchProgressTracker& overall) { overall.rowLeft(row); });
      finish(row, shownInput(row) + ": skipped, " + shownOutput(row, event.outputPath) + " exists");
      break;
    case Kind::Ended:
      for (const std::string& note : event.albumNotes) {
        // Album notes belong to no row, so they bypass finish, and the lock writeFinishedLine
        // needs is taken here.
        std::lock_guard lock(mutex_);
        writeFinishedLine(printable(note));
      }
      break;
  }
}

void ProgressDisplay::outputChosen(int row, const std::string& outputPath) {
  // columns_ is not changed after construction, so this can be tested before locking.
  if (!redrawsInPlace()) return;
  std::lock_guard lock(mutex_);
  auto found = std::find_if(running_.begin(), running_.end(),
                            [&](const RunningFile& running) { return running.row == row; });
  // Another program took the name first chosen: the line names the one written.
  if (found != running_.end()) {
    // The tracker is not started a second time, and the new name appears with the next redraw.
    found->line = withOutput(row, outputPath);
    return;
  }
  running_.push_back({row, withOutput(row, outputPath), kStartingText});
  overall_.rowStarted(row, durations_.at(row));
  redraw("");
}

void ProgressDisplay::progress(int row, double reachedSeconds, const std::string& percent) {
  if (!redrawsInPlace()) return;
  std::lock_guard lock(mutex_);
  overall_.rowReached(row, reachedSeconds);
  auto found = std::find_if(running_.begin(), running_.end(),
                            [&](const RunningFile& running) { return running.row == row; });
  // A row with no running line draws nothing, though the tracker has already taken its position.
  if (found == running_.end()) return;
  found->percent = percent;
  // A percentage held back by the interval stays in running_ and appears with the next redraw,
  // whichever file causes it.
  if (std::chrono::steady_clock::now() - lastDrawn_ >= kRedrawInterval) redraw("");
}

// `change` runs with the lock held, so it must not call members that lock.
template <typename Change>
void ProgressDisplay::noteEnd(Change change) {
  if (!redrawsInPlace()) return;
  std::lock_guard lock(mutex_);
  change(overall_);
}

void ProgressDisplay::filesNotStarted(const std::vector<int>& rows) {
  if (notStartedLines_ == NotStartedLines::EachFile) {
    for (int row : rows) finish(row, shownInput(row) + ": not converted");
    return;
  }
  // A stop early in a big library leaves thousands unstarted: one line rather than a screenful.
  if (rows.empty()) return;
  std::lock_guard lock(mutex_);
  writeFinishedLine(std::to_string(rows.size()) + (rows.size() == 1 ? " file" : " files") +
                    " not started");
}

void ProgressDisplay::finish(int row, const std::string& line) {
  std::lock_guard lock(mutex_);
  // The file leaves running_ first, or the redraw would list it again below its own finished line.
  // A row that never started is simply not found.
  std::erase_if(running_, [&](const RunningFile& running) { return running.row == row; });
  writeFinishedLine(line);
}

void ProgressDisplay::writeFinishedLine(const std::string& line) {
  if (!redrawsInPlace()) {
    std::fprintf(out_, "%s\n", line.c_str());
    // Flushed line by line, so that a reader at the other end of a pipe sees each result as it
    // comes.
    std::fflush(out_);
    return;
  }
  redraw(line);
}

void ProgressDisplay::redraw(const std::string& finishedLine) {
  // Gathered in one string and written by one call, so that clearing and redrawing reach the
  // terminal together.
  std::string screen;
  // Up to the first running line, and clear from there down.
  if (drawnLines_ > 0) screen += "\x1b[" + std::to_string(drawnLines_) + "F";
  screen += "\x1b[J";
  // This line is not cut to the width: it is never redrawn, so it may wrap without upsetting the
  // row count.
  if (!finishedLine.empty()) screen += finishedLine + "\n";
  // Asked at each redraw, so a resized window is followed. At 80 columns lines are cut to 79; at 0
  // or 1 they are left whole.
  int columns = columns_();
  for (const RunningFile& running : running_) {
    std::string line = running.line + ": " + running.percent;
    // A line that wrapped would take two rows and spoil the count of rows to go back up.
    if (columns > 1) line = platform::lastColumnsOf(line, columns - 1);
    screen += line + "\n";
  }
  // Must match the rows drawn below the finished line: two running files and the overall line make
  // 3, and the next redraw then begins with ESC[3F.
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
  // Terminals commonly take ESC[0F as one line up, which would clear a finished line.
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
