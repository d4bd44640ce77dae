#include "ui/mainwindow/file_adder.h"

#include <thread>

#include <wx/app.h>

#include "core/encoder_command.h"
#include "core/folder_tree.h"
#include "core/input_files.h"

namespace ui {
namespace {

// Rows added in one turn of the window's thread, so that a large folder never holds it long.
constexpr std::size_t kRowsPerTurn = 200;

std::string sizeTextOf(const std::string& path) {
  return core::describeInputFile(core::MediaProbe{}, path, "").size;
}

}  // namespace

FileAdder::FileAdder(FileListBatchView& list, std::function<void()> probesAnswered)
    : list_(list),
      probesAnswered_(std::move(probesAnswered)),
      prober_(core::makeMediaProber(core::encoderProgram())),
      pool_(std::make_unique<core::ProbePool>(
          prober_, [this](const core::ProbeAnswer& answer) { this->answer(answer); })) {}

FileAdder::~FileAdder() {
  *alive_ = false;
  pool_->shutdown();
}

bool FileAdder::busy() const {
  return !pending_.empty() || *walks_ > 0;
}

void FileAdder::addFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    const FileListBatchView::RowId id = list_.appendPendingRow(path, sizeTextOf(path));
    pending_.insert(id);
    pool_->submit(id, path);
  }
}

// Called on a pool worker: the answer is carried to the window's thread.
void FileAdder::answer(const core::ProbeAnswer& answer) {
  wxTheApp->CallAfter([this, alive = alive_, answer] {
    // A row removed meanwhile has been forgotten: its late answer is dropped.
    if (!*alive || pending_.erase(answer.id) == 0) return;
    if (list_.probeAnswered(answer.id, answer.probe)) probesAnswered_();
  });
}

void FileAdder::addPaths(const std::vector<std::string>& paths) {
  ++*walks_;
  // The walk and the probes that tell audio from covers and logs run off the window's thread.
  std::thread([this, paths, prober = prober_, alive = alive_, walks = walks_] {
    const core::AddedFiles added = core::filesForAddedPaths(paths);
    std::vector<core::ProbedFile> kept =
        core::probeAndKeepAddedFiles(added.files, prober, core::ProbePool::defaultWorkerCount());
    for (std::size_t start = 0; start < kept.size() || start == 0; start += kRowsPerTurn) {
      std::vector<std::pair<core::ProbedFile, std::string>> rows;
      for (std::size_t i = start; i < std::min(kept.size(), start + kRowsPerTurn); ++i) {
        rows.emplace_back(kept[i], sizeTextOf(kept[i].file.path));
      }
      const bool last = start + kRowsPerTurn >= kept.size();
      if (!*alive) return;
      wxTheApp->CallAfter([this, rows = std::move(rows), last, alive, walks] {
        if (last) --*walks;
        if (!*alive) return;
        for (const auto& [file, size] : rows) list_.appendProbedRow(file.file, size, file.probe);
        probesAnswered_();
      });
      if (last) break;
    }
  }).detach();
}

void FileAdder::forget(const std::vector<FileListBatchView::RowId>& ids) {
  for (FileListBatchView::RowId id : ids) {
    if (pending_.erase(id) > 0) pool_->cancel(id);
  }
}

}  // namespace ui
