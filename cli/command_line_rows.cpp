/*
 * Probes the input files one after another on a background thread and answers the batch's
 * questions about them meanwhile. Each finished row goes into its slot under the mutex, and the
 * callback that follows tells a waiting batch to ask again; until then the row reads as pending.
 * Stopping sets a flag that the thread reads between files, then joins it.
 */
#include "cli/command_line_rows.h"

#include "core/file_conversion.h"
#include "platform/files.h"

namespace cli {

// probed_ takes its size from the member files_, declared earlier and so already filled; the
// parameter is moved from by then.
CommandLineRows::CommandLineRows(std::vector<core::AddedFile> files,
                                 std::shared_ptr<const core::MediaProber> prober,
                                 std::string presetName)
    : files_(std::move(files)),
      prober_(std::move(prober)),
      presetName_(std::move(presetName)),
      probed_(files_.size()) {}

CommandLineRows::~CommandLineRows() {
  stopProbing();
}

void CommandLineRows::startProbing(ProbeNews news, std::function<void()> rowsChanged) {
  probing_ = std::thread([this, news = std::move(news), rowsChanged = std::move(rowsChanged)] {
    probeAll(news, rowsChanged);
  });
}

void CommandLineRows::stopProbingSoon() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
}

// The joinable() check lets this run twice, or with probing never started; the destructor calls it
// again after an explicit stop.
void CommandLineRows::stopProbing() {
  stopProbingSoon();
  if (probing_.joinable()) probing_.join();
}

void CommandLineRows::probeAll(const ProbeNews& news, const std::function<void()>& rowsChanged) {
  for (std::size_t index = 0; index < files_.size(); ++index) {
    {
      // Held only to read the flag, so row() can answer while a slow probe runs.
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    const std::string& path = files_[index].path;
    core::BatchRow row;
    row.checked = true;
    row.inputPath = path;
    row.addedFromFolder = files_[index].addedFromFolder;
    // A FIFO or a device is never opened: reading it could wait for good.
    if (platform::isSpecialFile(path)) {
      row.unreadable = true;
      row.unreadableReason = core::kNotRegularFile;
    } else if (core::MediaProbe probe = prober_->probe(path); probe.readable()) {
      // Whole seconds of the duration as the window shows it, so percentages match.
      if (probe.durationSeconds)
        row.durationSeconds = core::shownDurationSeconds(*probe.durationSeconds);
      row.facts = probe.sourceFacts();
      row.tags = probe.tags;
    } else {
      row.unreadable = true;
      row.unreadableReason = probe.failureReason;
    }
    // Comes before the row is stored, so the duration is reported before the batch can see the
    // file as probed, and before the move empties `row`.
    news(static_cast<int>(index), row.durationSeconds);
    {
      std::lock_guard lock(mutex_);
      probed_[index] = std::move(row);
    }
    // Called with the mutex released, since row() locks the same non-recursive mutex.
    rowsChanged();
  }
}

std::optional<int> CommandLineRows::rowCount() {
  return static_cast<int>(files_.size());
}

std::optional<core::BatchRow> CommandLineRows::row(int row) {
  std::lock_guard lock(mutex_);
  if (row < 0 || row >= static_cast<int>(probed_.size())) return std::nullopt;
  if (probed_[row]) return probed_[row];
  core::BatchRow pending;
  pending.checked = true;
  pending.probePending = true;
  pending.inputPath = files_[row].path;
  return pending;
}

std::optional<std::string> CommandLineRows::selectedPresetName() {
  return presetName_;
}

}  // namespace cli
