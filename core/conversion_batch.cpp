#include "core/conversion_batch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "core/encoder_output.h"
#include "core/encoder_runner.h"
#include "core/file_conversion.h"
#include "core/loudness.h"
#include "core/output_path.h"
#include "core/output_reservation.h"
#include "platform/paths.h"
#include "platform/trash.h"

namespace core {

namespace {

// A row whose conversion has been handed to a thread and has not ended.
struct RunningRow {
  std::uint32_t processId = 0;  // 0 until the encoder runs
  std::optional<double> durationSeconds;
  std::string outputPath;
  std::string latestOutput;
  double reachedSeconds = -1;  // the most the encoder has reported, for progress as it arrives
};

}  // namespace

struct ConversionBatch::Shared {
  Shared(std::shared_ptr<ConversionSession> session, std::shared_ptr<BatchView> view,
         std::span<const FormatPreset> catalogue, BatchPolicy policy)
      : session(std::move(session)),
        view(std::move(view)),
        catalogue(catalogue.begin(), catalogue.end()),
        policy(policy) {}

  std::shared_ptr<ConversionSession> session;
  std::shared_ptr<BatchView> view;
  // A copy, so that the front may change its presets between batches; workers read it unlocked,
  // so it changes only while none runs.
  std::vector<FormatPreset> catalogue;
  const BatchPolicy policy;
  Publisher<BatchEvent> events;

  std::mutex mutex;                // guards the fields below and the end of a batch
  std::atomic<int> generation{0};  // the number of the newest batch
  std::thread worker;              // the newest worker; it joins the one before it
  int runningWorkers = 0;
  std::condition_variable idle;

  mutable std::mutex rowsMutex;  // guards `running` and `rowsChangeCount`
  std::map<int, RunningRow> running;
  std::uint64_t rowsChangeCount = 0;
  std::condition_variable rowsChangedOrStopped;
};

namespace {

class Worker {
 public:
  Worker(ConversionBatch::Shared& shared, int generation, BatchSettings settings)
      : shared_(shared),
        view_(*shared.view),
        policy_(shared.policy),
        generation_(generation),
        settings_(std::move(settings)),
        outputs_(settings_.ifOutputExists) {
    settings_.filesAtOnce = std::max(1, settings_.filesAtOnce);
  }

  void run() {
    if (policy_.reading == BatchPolicy::Reading::AtStart) {
      rowCountAtStart_ = view_.rowCount();
      presetNameAtStart_ = view_.selectedPresetName();
    }
    for (int row = 0; waitForFreeSlot(); ++row) {
      if (takeUpRow(row) == RowEnd::EndsBatch) break;
    }
    joinConversions();
    endBatch(tagAlbums());
  }

 private:
  enum class RowEnd { Continues, EndsBatch };

  // False once the user stopped this batch or a newer one has replaced it.
  bool isCurrent() const {
    return shared_.session->converting && shared_.generation == generation_;
  }

  // Waits until fewer than `filesAtOnce` rows convert; false when the batch was stopped meanwhile.
  bool waitForFreeSlot() {
    std::unique_lock lock(slotMutex_);
    slotFreed_.wait(lock, [this] {
      return static_cast<int>(activeOutputs_.size()) < settings_.filesAtOnce || !isCurrent();
    });
    joinFinishedLocked();
    return isCurrent();
  }

  void publish(const BatchEvent& event) { shared_.events.publish(event); }

  // Counts a row's end and tells the fronts of it.
  void rowEnded(const BatchEvent& event) {
    {
      std::lock_guard lock(countsMutex_);
      switch (event.kind) {
        case BatchEventKind::Converted:
          ++counts_.converted;
          if (event.endedEarly) ++counts_.endedEarly;
          break;
        case BatchEventKind::Failed:
          ++counts_.failed;
          break;
        case BatchEventKind::Skipped:
          ++counts_.skipped;
          break;
        case BatchEventKind::OutputExists:
          ++counts_.outputExists;
          break;
        case BatchEventKind::Stopped:
          ++counts_.stopped;
          break;
        default:
          break;
      }
    }
    publish(event);
  }

  std::optional<int> rowCount() {
    return policy_.reading == BatchPolicy::Reading::AtStart ? rowCountAtStart_ : view_.rowCount();
  }
  std::optional<std::string> presetName() {
    return policy_.reading == BatchPolicy::Reading::AtStart ? presetNameAtStart_
                                                            : view_.selectedPresetName();
  }

  RowEnd takeUpRow(int row) {
    std::optional<int> count = rowCount();
    if (!count || row >= *count) return RowEnd::EndsBatch;
    // News counted before the read, so that a probe answering between the read and the wait is
    // not missed.
    std::uint64_t seen = rowsChangeCount();
    std::optional<BatchRow> details = view_.row(row);
    while (details && details->checked && details->probePending) {
      if (!waitForRowsChange(seen)) return RowEnd::EndsBatch;
      seen = rowsChangeCount();
      details = view_.row(row);
    }
    if (!details) return RowEnd::EndsBatch;
    if (!details->checked) return RowEnd::Continues;
    noteAlbumRow(row, *details);
    if (details->unreadable) {
      rowEnded(policy_.unreadableRow == BatchPolicy::UnreadableRow::Skipped
                   ? BatchEvent::skipped(row)
                   : BatchEvent::failed(row, "", details->unreadableReason));
      return RowEnd::Continues;
    }
    std::optional<std::string> chosenPreset = presetName();
    if (!chosenPreset) return RowEnd::EndsBatch;
    const FormatPreset* found = findPreset(shared_.catalogue, *chosenPreset);
    if (!found) {
      rowEnded(BatchEvent::failed(row, "", ""));
      return RowEnd::Continues;
    }
    const FormatPreset& preset = *found;

    const OutputPlace place = outputPlace(*details, preset);
    const std::string& folder = place.folder;
    // A name counts as this batch's while another row is still writing it, once a row wrote it,
    // and, unless the policy gives failed rows' names back, once it was handed out at all.
    if (settings_.ifOutputExists == ExistingOutputPolicy::Overwrite) protectListedInputs();
    const OutputPathChoice choice =
        outputs_.chooseName(folder, details->inputPath, place.extension, place.baseName);
    if (!choice.skip) {
      std::lock_guard lock(slotMutex_);
      activeOutputs_.insert(choice.path);
    }
    if (choice.skip) {
      rowEnded(BatchEvent::outputExists(row, choice.path));
      return RowEnd::Continues;
    }
    const std::string output = choice.path;
    publish(BatchEvent::outputChosen(row, output));
    {
      std::lock_guard lock(shared_.rowsMutex);
      shared_.running[row] = RunningRow{0, details->durationSeconds, output, {}};
    }
    // Held while the thread starts, so it cannot report its end before it is on the list.
    std::lock_guard lock(slotMutex_);
    conversions_.emplace(row,
                         std::thread([this, row, &preset, input = details->inputPath, place, output,
                                      facts = details->facts, duration = details->durationSeconds] {
                           convertRow(row, preset, input, place, output, facts, duration);
                         }));
    return RowEnd::Continues;
  }

  // Where a row's output goes and what it is called, before any number is added.
  struct OutputPlace {
    std::string folder;  // ends with a separator
    std::string baseName;
    std::string extension;
    // The folder that is there already, the output folder or the source's own: the folders
    // between it and `folder` are made as needed.
    std::string base;
  };

  OutputPlace outputPlace(const BatchRow& details, const FormatPreset& preset) const {
    OutputPlace place;
    // A relative input (as typed on a command line) has its folder from the working folder.
    place.base = settings_.besideSource ? platform::folderOf(platform::withoutCurrentFolderSteps(
                                              platform::absolutePath(details.inputPath)))
                                        : settings_.outputFolder;
    // Beside its source, an output already stands where the kept structure would put it.
    place.folder =
        settings_.keepFolderStructure && !settings_.besideSource
            ? structuredOutputFolder(place.base, details.inputPath, details.addedFromFolder)
            : place.base;
    place.extension = outputExtension(preset.extension, settings_.lowerCaseExtension);
    PatternName named =
        settings_.namePattern.expand(details.inputPath, details.tags, settings_.safeNames,
                                     place.extension.size(), settings_.missingTagWords);
    // The pattern's folders lie below the output folder, or below the kept structure's folder.
    for (const std::string& folder : named.folders)
      place.folder = platform::withTrailingSeparator(platform::joinPath(place.folder, folder));
    place.baseName = std::move(named.baseName);
    return place;
  }

  // Every listed input, rows added since included, is a file no output of this batch replaces.
  void protectListedInputs() {
    std::optional<std::vector<std::string>> paths = view_.inputPathsFrom(protectedRows_);
    if (!paths) return;
    for (const std::string& path : *paths) outputs_.protectInput(path);
    protectedRows_ += static_cast<int>(paths->size());
  }

  std::uint64_t rowsChangeCount() const {
    std::lock_guard lock(shared_.rowsMutex);
    return shared_.rowsChangeCount;
  }

  // Until the front reports news of its rows after `seen` or the batch is stopped; false when
  // stopped.
  bool waitForRowsChange(std::uint64_t seen) {
    std::unique_lock lock(shared_.rowsMutex);
    // The bound only guards against a front that never reports; news normally wakes it at once.
    shared_.rowsChangedOrStopped.wait_for(lock, std::chrono::seconds(1), [&] {
      return shared_.rowsChangeCount != seen || !isCurrent();
    });
    return isCurrent();
  }

  // The row's output took another name than the one chosen for it.
  void renameActiveOutput(const std::string& chosen, const std::string& reserved) {
    std::lock_guard lock(slotMutex_);
    activeOutputs_.erase(chosen);
    activeOutputs_.insert(reserved);
  }

  static std::optional<EarlyEnd> earlyEnd(std::optional<double> reached,
                                          std::optional<double> duration) {
    if (!reached || !duration || !endedClearlyShort(*reached, *duration)) return std::nullopt;
    return EarlyEnd{*reached, *duration};
  }

  void convertRow(int row, const FormatPreset& preset, const std::string& input,
                  const OutputPlace& place, std::string output, const SourceFacts& facts,
                  std::optional<double> durationSeconds) {
    // The name chosen above is reserved on disk only now, just before the encoder starts: when
    // another program has taken it meanwhile, the row is written under the next free name.
    const std::string& folder = place.folder;
    const LoudnessOptions loudness{.writeReplayGain = settings_.writeReplayGain,
                                   .normalize = settings_.normalizeLoudness};
    FileConversionResult result =
        convertFile(settings_.encoderProgram, preset, input,
                    {outputs_, folder, output, folder == place.base ? std::string() : place.base,
                     place.baseName, settings_.lowerCaseExtension},
                    facts,
                    {.outputChosen =
                         [this, row, &output](const std::string& reserved, const std::string&) {
                           if (reserved == output) return;
                           renameActiveOutput(output, reserved);
                           output = reserved;
                           {
                             std::lock_guard lock(shared_.rowsMutex);
                             shared_.running[row].outputPath = reserved;
                           }
                           publish(BatchEvent::outputChosen(row, reserved));
                         },
                     .started =
                         [this, row](std::uint32_t id) {
                           std::lock_guard lock(shared_.rowsMutex);
                           shared_.running[row].processId = id;
                         },
                     .output = [this, row](std::string_view chunk) { outputArrived(row, chunk); },
                     .stopRequested = [this] { return !isCurrent(); }},
                    {.embedFolderArt = settings_.embedFolderArt}, loudness);
    {
      // Off the running rows before the event, so no later progress tick overwrites its status.
      std::lock_guard lock(shared_.rowsMutex);
      shared_.running.erase(row);
    }
    // An encoder may end of the stop's signal before the stop is seen.
    if (result.end == FileConversionEnd::Failed && !isCurrent() && !result.outputPath.empty())
      result.end = FileConversionEnd::Stopped;
    // Only once the output stands complete under its name, so that no source is gone without
    // its conversion.
    std::optional<std::string> originalKept;
    if (result.end == FileConversionEnd::Converted && settings_.trashOriginals)
      originalKept = platform::moveToTrash(input);
    switch (result.end) {
      case FileConversionEnd::Converted: {
        if (result.loudness) {
          albumTrackConverted(
              row, preset, output,
              {*result.loudness, result.reachedSeconds.value_or(durationSeconds.value_or(0))});
        }
        BatchEvent converted = BatchEvent::converted(
            row, output, result.outputSize, earlyEnd(result.reachedSeconds, durationSeconds),
            withOriginalKept(std::move(result.note), originalKept), result.loudness);
        converted.originalKept = originalKept.value_or("");
        rowEnded(converted);
        break;
      }
      case FileConversionEnd::Stopped:
        rowEnded(BatchEvent::stopped(row, output));
        break;
      case FileConversionEnd::Failed:
        rowEnded(BatchEvent::failed(row, result.outputPath, result.failureReason));
        break;
    }
    if (result.end != FileConversionEnd::Converted && policy_.failedNamesAreFreed)
      outputs_.giveBack(output);
    std::lock_guard lock(slotMutex_);
    activeOutputs_.erase(output);
    finishedRows_.push_back(row);
    slotFreed_.notify_all();
  }

  // A source that stayed is said on its row beside any other note.
  static std::string withOriginalKept(std::string note, const std::optional<std::string>& why) {
    if (!why) return note;
    if (!note.empty()) note += "; ";
    return note + "original kept: " + *why;
  }

  void outputArrived(int row, std::string_view chunk) {
    std::optional<BatchEvent> news;
    {
      std::lock_guard lock(shared_.rowsMutex);
      RunningRow& running = shared_.running[row];
      running.latestOutput.assign(chunk);
      if (!policy_.progressAsOutputArrives) return;
      // A chunk that begins inside a progress line reads as 0 seconds: keep the most reached.
      std::optional<double> reached = elapsedSecondsFromOutput(chunk);
      if (!reached || *reached <= running.reachedSeconds) return;
      running.reachedSeconds = *reached;
      std::string percent = running.durationSeconds
                                ? progressText(*reached, static_cast<int>(*running.durationSeconds))
                                : std::string();
      if (!percent.empty()) news = BatchEvent::progress(row, percent, reached, std::nullopt);
    }
    if (news) publish(*news);
  }

  // Joins the threads of rows that have ended; slotMutex_ is held.
  void joinFinishedLocked() {
    for (int row : finishedRows_) {
      auto found = conversions_.find(row);
      if (found == conversions_.end()) continue;
      found->second.join();
      conversions_.erase(found);
    }
    finishedRows_.clear();
  }

  void joinConversions() {
    std::unique_lock lock(slotMutex_);
    slotFreed_.wait(lock, [this] { return activeOutputs_.empty(); });
    joinFinishedLocked();
  }

  void endBatch(std::vector<std::string> albumNotes) {
    {
      std::lock_guard lock(shared_.mutex);
      // A newer batch owns the session and the controls now.
      if (shared_.generation != generation_) return;
      shared_.session->converting = false;
    }
    std::lock_guard lock(countsMutex_);
    publish(BatchEvent::ended(counts_, std::move(albumNotes)));
  }

  // The rows of one folder the user added, as ReplayGain sees an album.
  struct Album {
    int rows = 0;  // taken up by this batch
    struct Track {
      const FormatPreset* preset;
      std::string outputPath;
      AlbumTrack measured;
    };
    std::vector<Track> converted;
  };

  void noteAlbumRow(int row, const BatchRow& details) {
    if (!settings_.writeReplayGain || details.addedFromFolder.empty()) return;
    std::lock_guard lock(albumsMutex_);
    const std::string folder = platform::folderOf(details.inputPath);
    albumOfRow_[row] = folder;
    ++albums_[folder].rows;
  }

  void albumTrackConverted(int row, const FormatPreset& preset, const std::string& outputPath,
                           const AlbumTrack& measured) {
    std::lock_guard lock(albumsMutex_);
    auto album = albumOfRow_.find(row);
    if (album == albumOfRow_.end()) return;
    albums_[album->second].converted.push_back({&preset, outputPath, measured});
  }

  // Writes the album tags of every album whose rows all converted, once no row runs; the notes
  // name the albums left with track tags only.
  std::vector<std::string> tagAlbums() {
    std::vector<std::string> notes;
    std::lock_guard lock(albumsMutex_);
    for (const auto& [folder, album] : albums_) {
      const std::string shown = platform::withTrailingSeparator(folder);
      if (!isCurrent()) {
        notes.push_back(shown + ": no album tags, the batch was stopped");
        continue;
      }
      if (static_cast<int>(album.converted.size()) != album.rows) {
        notes.push_back(shown + ": no album tags, not every file of the folder converted");
        continue;
      }
      std::vector<AlbumTrack> tracks;
      for (const Album::Track& track : album.converted) tracks.push_back(track.measured);
      const std::optional<LoudnessMeasurement> loudness = albumLoudness(tracks);
      for (const Album::Track& track : album.converted) {
        if (!replayGainMuxer(*track.preset)) continue;  // its row has said so
        std::string error =
            writeAlbumTags(settings_.encoderProgram, *track.preset, track.outputPath, *loudness);
        if (!error.empty()) notes.push_back(track.outputPath + ": no album tags, " + error);
      }
    }
    return notes;
  }

  ConversionBatch::Shared& shared_;
  BatchView& view_;
  const BatchPolicy policy_;
  const int generation_;
  BatchSettings settings_;

  std::mutex slotMutex_;  // guards the fields below
  std::condition_variable slotFreed_;
  std::set<std::string> activeOutputs_;  // one for each row converting now
  std::map<int, std::thread> conversions_;
  std::vector<int> finishedRows_;  // rows whose thread has ended and waits to be joined
  // Chooses the rows' output names as they are taken up, in list order, and reserves each on disk
  // just before its encoder starts.
  OutputReservations outputs_;

  int protectedRows_ = 0;  // rows whose inputs protectListedInputs() has read
  std::optional<int> rowCountAtStart_;
  std::optional<std::string> presetNameAtStart_;

  std::mutex countsMutex_;
  BatchCounts counts_;

  std::mutex albumsMutex_;               // guards the fields below
  std::map<std::string, Album> albums_;  // by the source folder
  std::map<int, std::string> albumOfRow_;
};

}  // namespace

ConversionBatch::ConversionBatch(std::shared_ptr<ConversionSession> session,
                                 std::shared_ptr<BatchView> view,
                                 std::span<const FormatPreset> catalogue, BatchPolicy policy)
    : shared_(std::make_shared<Shared>(std::move(session), std::move(view), catalogue, policy)) {}

Publisher<BatchEvent>& ConversionBatch::events() {
  return shared_->events;
}

ConversionBatch::~ConversionBatch() {
  std::lock_guard lock(shared_->mutex);
  // The worker keeps what it needs alive. Should the program end meanwhile, its encoder dies with
  // it, and the next run into the folder removes the partial file.
  if (shared_->worker.joinable()) shared_->worker.detach();
}

void ConversionBatch::start(BatchSettings settings) {
  std::lock_guard lock(shared_->mutex);
  int generation = ++shared_->generation;
  shared_->session->converting = true;
  ++shared_->runningWorkers;
  std::thread previous = std::move(shared_->worker);
  shared_->worker = std::thread([shared = shared_, previous = std::move(previous), generation,
                                 settings = std::move(settings)]() mutable {
    // One batch at a time: rows of a stopped batch finish before the next batch takes rows up.
    if (previous.joinable()) previous.join();
    Worker(*shared, generation, std::move(settings)).run();
    std::lock_guard lock(shared->mutex);
    --shared->runningWorkers;
    shared->idle.notify_all();
  });
}

void ConversionBatch::stop() {
  shared_->session->converting = false;
  std::lock_guard lock(shared_->rowsMutex);
  shared_->rowsChangedOrStopped.notify_all();
  for (const auto& [row, running] : shared_->running) {
    if (running.processId > 0) stopEncoderProcess(running.processId);
  }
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

void ConversionBatch::rowsChanged() {
  std::lock_guard lock(shared_->rowsMutex);
  ++shared_->rowsChangeCount;
  shared_->rowsChangedOrStopped.notify_all();
}

bool ConversionBatch::useCatalogue(std::span<const FormatPreset> catalogue) {
  std::lock_guard lock(shared_->mutex);
  if (shared_->runningWorkers != 0) return false;
  shared_->catalogue.assign(catalogue.begin(), catalogue.end());
  return true;
}

bool ConversionBatch::isIdle() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->runningWorkers == 0;
}

std::vector<int> ConversionBatch::runningRows() const {
  std::lock_guard lock(shared_->rowsMutex);
  std::vector<int> rows;
  for (const auto& [row, running] : shared_->running) {
    if (running.processId > 0) rows.push_back(row);
  }
  return rows;
}

std::vector<RunningRowOutput> ConversionBatch::takeRunningOutput() {
  std::vector<RunningRowOutput> outputs;
  if (!shared_->session->converting) return outputs;
  std::lock_guard lock(shared_->rowsMutex);
  for (auto& [row, running] : shared_->running) {
    if (running.latestOutput.empty()) continue;
    outputs.push_back({row, running.durationSeconds, running.outputPath,
                       std::exchange(running.latestOutput, {})});
  }
  return outputs;
}

}  // namespace core
