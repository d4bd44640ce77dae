#include "core/conversion_batch.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/encoder_output.h"
#include "core/encoder_runner.h"
#include "core/file_conversion.h"
#include "core/output_reservation.h"

namespace core {

struct ConversionBatch::Shared {
  Shared(std::shared_ptr<ConversionSession> session, std::shared_ptr<BatchView> view,
         const PresetCatalogue& catalogue)
      : session(std::move(session)), view(std::move(view)), catalogue(catalogue) {}

  std::shared_ptr<ConversionSession> session;
  std::shared_ptr<BatchView> view;
  const PresetCatalogue& catalogue;

  std::mutex mutex;                // guards the fields below and the end of a batch
  std::atomic<int> generation{0};  // the number of the newest batch
  std::thread worker;              // the newest worker; it joins the one before it
  int runningWorkers = 0;
  std::condition_variable idle;
};

namespace {

class Worker {
 public:
  Worker(ConversionBatch::Shared& shared, int generation, BatchSettings settings)
      : shared_(shared),
        session_(*shared.session),
        view_(*shared.view),
        generation_(generation),
        settings_(std::move(settings)) {}

  void run() {
    try {
      session_.encoderProcessId = 0;
      for (int row = 0; row < view_.rowCount(); ++row) {
        if (convertRow(row) == RowEnd::EndsBatch) break;
      }
      endBatch();
    } catch (const BatchViewGone&) {
      // The window has closed: nobody is left to show the rest to.
    }
  }

 private:
  enum class RowEnd { Continues, EndsBatch };

  // False once the user stopped this batch or a newer one has replaced it.
  bool isCurrent() const { return session_.converting != 0 && shared_.generation == generation_; }

  RowEnd convertRow(int row) {
    session_.clearLatestOutput();
    if (!view_.isChecked(row)) return RowEnd::Continues;
    session_.currentRow = row + 1;

    if (view_.cellText(row, kTimeLengthColumn) == kUnknownFormat) {
      view_.setCellText(row, kProgressColumn, kErrorStatus);
      view_.uncheck(row);
      return RowEnd::Continues;
    }
    int presetNumber = findPresetByName(shared_.catalogue, view_.selectedPresetName());
    if (presetNumber == 0) {
      view_.setCellText(row, kProgressColumn, kErrorStatus);
      return RowEnd::Continues;
    }
    const FormatPreset& preset = shared_.catalogue.preset(presetNumber);

    std::string input = view_.cellText(row, kFileNameColumn);
    session_.encoderProcessId = 0;
    FileConversionResult result = convertFile(
        settings_.encoderProgram, preset, input, {outputs_, settings_.outputFolder, ""},
        {.outputChosen = [this, row](
                             const std::string& output,
                             const std::string&) { view_.setCellText(row, kOutputColumn, output); },
         .started = [this](std::uint32_t id) { session_.encoderProcessId = id; },
         .output = [this](std::string_view chunk) { session_.replaceLatestOutput(chunk); },
         .stopRequested = [this] { return !isCurrent(); }});
    switch (result.end) {
      case FileConversionEnd::Converted:
        view_.setCellText(row, kFileSizeColumn, sizeText(result.outputSize, "Kb"));
        view_.postRowFinished(row + 1);
        break;
      case FileConversionEnd::Stopped:
        view_.setCellText(row, kFileSizeColumn, "");
        view_.markRowStopped(row);
        break;
      case FileConversionEnd::Failed:
        view_.setCellText(row, kFileSizeColumn, "");
        view_.setCellText(row, kProgressColumn,
                          std::string(kErrorStatus) + ": " + result.failureReason);
        break;
    }
    return isCurrent() ? RowEnd::Continues : RowEnd::EndsBatch;
  }

  void endBatch() {
    {
      std::lock_guard lock(shared_.mutex);
      // A newer batch owns the session and the controls now.
      if (shared_.generation != generation_) return;
      session_.converting = 0;
      session_.currentRow = 0;
    }
    view_.enableInputFields();
    view_.showConvertIcon();
    view_.showStartLabel();
  }

  ConversionBatch::Shared& shared_;
  ConversionSession& session_;
  BatchView& view_;
  const int generation_;
  const BatchSettings settings_;
  OutputReservations outputs_;
};

}  // namespace

ConversionBatch::ConversionBatch(std::shared_ptr<ConversionSession> session,
                                 std::shared_ptr<BatchView> view, const PresetCatalogue& catalogue)
    : shared_(std::make_shared<Shared>(std::move(session), std::move(view), catalogue)) {}

ConversionBatch::~ConversionBatch() {
  std::lock_guard lock(shared_->mutex);
  // The worker keeps what it needs alive. Should the program end meanwhile, its encoder dies with
  // it, and the next run into the folder removes the partial file.
  if (shared_->worker.joinable()) shared_->worker.detach();
}

void ConversionBatch::start(BatchSettings settings) {
  std::lock_guard lock(shared_->mutex);
  int generation = ++shared_->generation;
  shared_->session->converting = 1;
  ++shared_->runningWorkers;
  std::thread previous = std::move(shared_->worker);
  shared_->worker = std::thread([shared = shared_, previous = std::move(previous), generation,
                                 settings = std::move(settings)]() mutable {
    // At most one worker converts at a time.
    if (previous.joinable()) previous.join();
    Worker(*shared, generation, std::move(settings)).run();
    std::lock_guard lock(shared->mutex);
    --shared->runningWorkers;
    shared->idle.notify_all();
  });
}

void ConversionBatch::stop() {
  shared_->session->converting = 0;
  std::uint32_t encoder = shared_->session->encoderProcessId;
  if (encoder > 0) stopEncoderProcess(encoder);
}

void ConversionBatch::waitUntilIdle() {
  std::thread last;
  {
    std::unique_lock lock(shared_->mutex);
    shared_->idle.wait(lock, [this] { return shared_->runningWorkers == 0; });
    last = std::move(shared_->worker);
  }
  if (last.joinable()) last.join();
}

}  // namespace core
