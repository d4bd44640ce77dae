#include "ui/mainwindow/file_adder.h"

#include <algorithm>
#include <thread>

#include "core/encoder_command.h"
#include "core/folder_tree.h"
#include "platform/files.h"
#include "ui/mainwindow/ui_thread.h"

namespace ui {
namespace {

// Rows added in one turn of the window's thread, so that a large folder never holds it long.
constexpr std::size_t kRowsPerTurn = 100;

}  // namespace

FileAdder::FileAdder(FileListBatchView& list, std::function<void()> probesAnswered,
                     std::function<void(int count)> alreadyListed)
    : list_(list),
      probesAnswered_(std::move(probesAnswered)),
      alreadyListed_(std::move(alreadyListed)),
      prober_(core::makeMediaProber(core::encoderProgram())),
      pool_(std::make_unique<core::ProbePool>(
          prober_, [this](const core::ProbeAnswer& answer) { this->answer(answer); })) {}

FileAdder::~FileAdder() {
  pool_->shutdown();
}

bool FileAdder::busy() const {
  return !pending_.empty() || walks_ > 0;
}

void FileAdder::addFiles(const std::vector<std::string>& paths) {
  ++walks_;
  appendPickedFiles(std::make_shared<const std::vector<std::string>>(paths), 0, 0);
}

void FileAdder::additionEnded(int alreadyListed) {
  --walks_;
  if (alreadyListed > 0) alreadyListed_(alreadyListed);
}

// The first rows at once, the rest a turn at a time, so that thousands of picked files never hold
// the window's thread long; each row's probe starts as its row appears.
void FileAdder::appendPickedFiles(std::shared_ptr<const std::vector<std::string>> paths,
                                  std::size_t start, int alreadyListed) {
  const std::size_t end = std::min(paths->size(), start + kRowsPerTurn);
  for (std::size_t i = start; i < end; ++i) {
    const std::string& path = (*paths)[i];
    const std::optional<FileListBatchView::RowId> id =
        list_.appendPendingRow(path, platform::fileSize(path));
    if (!id) {
      ++alreadyListed;
      continue;
    }
    pending_.insert(*id);
    pool_->submit(*id, path);
  }
  if (end == paths->size()) {
    additionEnded(alreadyListed);
    return;
  }
  postToUiThread(liveness_.token(), [this, paths, end, alreadyListed] {
    appendPickedFiles(paths, end, alreadyListed);
  });
}

// Called on a pool worker. Answers gather until the window's thread takes them, up to a turn's
// worth at a time, so that thousands of them cost neither thousands of turns nor one long one.
void FileAdder::answer(const core::ProbeAnswer& answer) {
  {
    std::lock_guard lock(answers_.mutex);
    answers_.waiting.push_back(answer);
    if (answers_.waiting.size() > 1) return;  // a turn to take them is already on its way
  }
  takeAnswersLater();
}

void FileAdder::takeAnswersLater() {
  postToUiThread(liveness_.token(), [this] {
    std::vector<core::ProbeAnswer> taken;
    bool more = false;
    {
      std::lock_guard lock(answers_.mutex);
      const std::size_t count = std::min(answers_.waiting.size(), kRowsPerTurn);
      taken.assign(answers_.waiting.begin(), answers_.waiting.begin() + count);
      answers_.waiting.erase(answers_.waiting.begin(), answers_.waiting.begin() + count);
      more = !answers_.waiting.empty();
    }
    if (more) takeAnswersLater();
    bool shown = false;
    for (const core::ProbeAnswer& answer : taken) {
      // A row removed meanwhile has been forgotten: its late answer is dropped.
      if (pending_.erase(answer.id) == 0) continue;
      shown = list_.probeAnswered(answer.id, answer.probe) || shown;
    }
    if (shown) probesAnswered_();
  });
}

void FileAdder::addPaths(const std::vector<std::string>& paths) {
  ++walks_;
  // The walk and the probes that tell audio from covers and logs run off the window's thread.
  std::thread([this, paths, prober = prober_, receiver = liveness_.token()] {
    // Counted on the window's thread, turn by turn.
    auto alreadyListed = std::make_shared<int>(0);
    const core::AddedFiles added = core::filesForAddedPaths(paths);
    std::vector<core::ProbedFile> kept =
        core::probeAndKeepAddedFiles(added.files, prober, core::ProbePool::defaultWorkerCount());
    for (std::size_t start = 0; start < kept.size() || start == 0; start += kRowsPerTurn) {
      std::vector<std::pair<core::ProbedFile, std::optional<std::uint64_t>>> rows;
      for (std::size_t i = start; i < std::min(kept.size(), start + kRowsPerTurn); ++i) {
        rows.emplace_back(kept[i], platform::fileSize(kept[i].file.path));
      }
      const bool last = start + kRowsPerTurn >= kept.size();
      if (receiver.expired()) return;  // the rows would be dropped
      postToUiThread(receiver, [this, rows = std::move(rows), last, alreadyListed] {
        for (const auto& [file, bytes] : rows) {
          if (!list_.appendProbedRow(file.file, bytes, file.probe)) ++*alreadyListed;
        }
        probesAnswered_();
        if (last) additionEnded(*alreadyListed);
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
