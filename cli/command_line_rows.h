#pragma once
// The files of one tarnvox-convert run as the batch reads them: every one checked, in the order
// given, probed ahead on a thread of their own so that a file has mostly been probed before its
// turn comes. A file not yet probed reads as pending; the batch waits for it.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/batch_view.h"
#include "core/folder_tree.h"
#include "core/media_probe.h"

namespace cli {

class CommandLineRows : public core::BatchView {
 public:
  // Told of each file's duration as it has been probed (none when the probe gave none), from the
  // probing thread, in input order.
  using ProbeNews = std::function<void(int row, std::optional<double> durationSeconds)>;

  CommandLineRows(std::vector<core::AddedFile> files,
                  std::shared_ptr<const core::MediaProber> prober, std::string presetName);
  ~CommandLineRows() override;

  CommandLineRows(const CommandLineRows&) = delete;
  CommandLineRows& operator=(const CommandLineRows&) = delete;

  // Starts probing; `rowsChanged` is called after each probe, so that a batch waiting for it reads
  // the row again.
  void startProbing(ProbeNews news, std::function<void()> rowsChanged);
  // From any thread: no further file is probed.
  void stopProbingSoon();
  // No further file is probed; waits for the probe under way, which ends within its time limit.
  // From the thread that started the probing.
  void stopProbing();

  const std::string& inputPath(int row) const { return files_.at(row).path; }

  std::optional<int> rowCount() override;
  std::optional<core::BatchRow> row(int row) override;
  std::optional<std::string> selectedPresetName() override;

 private:
  void probeAll(const ProbeNews& news, const std::function<void()>& rowsChanged);

  const std::vector<core::AddedFile> files_;
  const std::shared_ptr<const core::MediaProber> prober_;
  const std::string presetName_;

  std::mutex mutex_;                                   // guards the fields below
  std::vector<std::optional<core::BatchRow>> probed_;  // by row, once probed
  bool stopping_ = false;
  std::thread probing_;
};

}  // namespace cli
