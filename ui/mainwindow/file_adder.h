#pragma once
// Adding files to the list without ever holding the window's thread: rows of picked files appear
// at once and get their durations as the probes answer, off this thread and in parallel; dropped
// or chosen folders are walked and filtered off this thread, and their rows arrive in path order.

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "appfiles/application_files.h"
#include "core/probe_pool.h"
#include "ui/mainwindow/file_list_batch_view.h"
#include "ui/mainwindow/ui_thread.h"

namespace ui {

class FileAdder {
 public:
  // `probesAnswered` is called on the window's thread whenever rows have taken their answers;
  // `alreadyListed` at the end of an addition that left out files already in the list, with how
  // many.
  FileAdder(FileListBatchView& list, std::function<void()> probesAnswered,
            std::function<void(int count)> alreadyListed);
  // Answers still to come are dropped; a probe or a walk that hangs is left behind.
  ~FileAdder();

  FileAdder(const FileAdder&) = delete;
  FileAdder& operator=(const FileAdder&) = delete;

  // Files the user picked, each listed whatever it holds.
  void addFiles(const std::vector<std::string>& paths);
  // Files and folders: a folder stands for the audio files of its whole tree.
  void addPaths(const std::vector<std::string>& paths);

  // Rows about to be removed: their answers are dropped.
  void forget(const std::vector<FileListBatchView::RowId>& ids);

  // True while a folder walk or a probe has not answered (tests and benchmarks).
  bool busy() const;

 private:
  void appendPickedFiles(std::shared_ptr<const std::vector<std::string>> paths, std::size_t start,
                         int alreadyListed);
  void additionEnded(int alreadyListed);
  void answer(const core::ProbeAnswer& answer);
  void takeAnswersLater();

  // Probe answers on their way to the window's thread.
  struct WaitingAnswers {
    std::mutex mutex;
    std::vector<core::ProbeAnswer> waiting;
  };

  FileListBatchView& list_;
  std::function<void()> probesAnswered_;
  std::function<void(int)> alreadyListed_;
  std::shared_ptr<const core::MediaProber> prober_;
  // Work posted to the window's thread runs only while this adder lives.
  Liveness liveness_;
  // Folder walks, and picked files still being listed; counted on the window's thread.
  int walks_ = 0;
  WaitingAnswers answers_;
  std::set<FileListBatchView::RowId> pending_;  // rows whose probe is still to answer
  std::unique_ptr<core::ProbePool> pool_;
};

}  // namespace ui
