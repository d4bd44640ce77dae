/*
 * Works out a batch's percentage and time left, and puts the time into words. The tracker keeps
 * one record a row, changed by the row events, and hands copies of them to the pure calculation
 * whenever progress is asked for, so no running total has to be kept in step. The time left is
 * first rounded to a unit, which then picks the text its numbers are put into.
 */
#include "core/batch_progress.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace core {
namespace {

constexpr double kLeastWeightSeconds = 1.0;

// The duration must be present: it is read without a check, so callers test for it first.
double weightOf(const std::optional<double>& durationSeconds) {
  return std::max(*durationSeconds, kLeastWeightSeconds);
}

}  // namespace

// Takes two passes, because the weight of a file of unknown length is the mean of the known ones
// and so needs them all first. With one file of 100 s ended, one of 300 s at 100 s and one
// unknown, the weights are 100, 300 and 200: 200 of 600 is done, 33 percent, and after 60 s
// another 120 s remain.
BatchProgress batchProgress(std::span<const FileWork> files, double elapsedSeconds) {
  BatchProgress progress;
  progress.filesTotal = static_cast<int>(files.size());
  if (files.empty()) return progress;

  double knownWeight = 0;
  int knownFiles = 0;
  for (const FileWork& file : files) {
    if (!file.durationSeconds) continue;
    knownWeight += weightOf(file.durationSeconds);
    ++knownFiles;
  }
  const double unknownWeight = knownFiles > 0 ? knownWeight / knownFiles : kLeastWeightSeconds;

  double totalWeight = 0;
  double doneWeight = 0;
  for (const FileWork& file : files) {
    const double weight = file.durationSeconds ? weightOf(file.durationSeconds) : unknownWeight;
    totalWeight += weight;
    if (file.ended) {
      ++progress.filesDone;
      doneWeight += weight;
    } else if (file.durationSeconds) {
      // A file of unknown duration has no share to show until it ends.
      doneWeight += std::clamp(file.reachedSeconds, 0.0, weight);
    }
  }
  // Decided by count and not by weight, so 100 percent does not hang on a sum of fractions.
  if (progress.filesDone == progress.filesTotal) {
    progress.percent = 100;
    progress.secondsLeft = 0;
    return progress;
  }
  const double fraction = doneWeight / totalWeight;
  // The cap at 99 matters when a running file's reading has reached its full duration: the
  // fraction can then be 1 although a file has yet to end.
  progress.percent = std::clamp(static_cast<int>(std::floor(fraction * 100)), 0, 99);
  if (doneWeight > 0 && elapsedSeconds > 0) {
    progress.secondsLeft = elapsedSeconds * (totalWeight - doneWeight) / doneWeight;
  }
  return progress;
}

void BatchProgressTracker::clear() {
  rows_.clear();
}

// A call without a duration still adds the row, but leaves a duration learned earlier in place.
void BatchProgressTracker::plan(int row, std::optional<double> durationSeconds) {
  TrackedRow& tracked = rows_[row];
  if (durationSeconds) tracked.work.durationSeconds = durationSeconds;
}

void BatchProgressTracker::rowStarted(int row, std::optional<double> durationSeconds) {
  TrackedRow& tracked = rows_[row];
  tracked.started = true;
  if (durationSeconds) tracked.work.durationSeconds = durationSeconds;
}

void BatchProgressTracker::passedRowsBefore(int row) {
  std::erase_if(rows_, [row](const auto& entry) {
    const auto& [number, tracked] = entry;
    return number < row && !tracked.started && !tracked.work.ended;
  });
}

void BatchProgressTracker::rowLeft(int row) {
  rows_.erase(row);
}

// Looks the row up instead of indexing the map, so a late reading for a row that has left does not
// bring it back.
void BatchProgressTracker::rowReached(int row, double seconds) {
  auto found = rows_.find(row);
  if (found == rows_.end()) return;
  FileWork& work = found->second.work;
  work.reachedSeconds = std::max(work.reachedSeconds, seconds);
}

void BatchProgressTracker::rowConverted(int row) {
  end(row, false);
}

void BatchProgressTracker::rowFailed(int row) {
  end(row, true);
}

// Indexing adds a row not seen before, so one that fails before it starts still counts in the
// total and as done.
void BatchProgressTracker::end(int row, bool failed) {
  TrackedRow& tracked = rows_[row];
  tracked.work.ended = true;
  tracked.failed = failed;
}

// Failures are counted here because the calculation sees only that a file ended, not how.
BatchProgress BatchProgressTracker::progress(double elapsedSeconds) const {
  std::vector<FileWork> files;
  files.reserve(rows_.size());
  int failed = 0;
  for (const auto& [row, tracked] : rows_) {
    files.push_back(tracked.work);
    if (tracked.failed) ++failed;
  }
  BatchProgress progress = batchProgress(files, elapsedSeconds);
  progress.filesFailed = failed;
  return progress;
}

// The map is ordered by row number, so the first match is the lowest running row.
std::optional<int> BatchProgressTracker::firstRunningRow() const {
  for (const auto& [row, tracked] : rows_) {
    if (tracked.started && !tracked.work.ended) return row;
  }
  return std::nullopt;
}

// Rounds up at each step, and a unit that fills up passes to the next: 55.5 s becomes 56, then 60,
// and is said as 1 minute; 3541 s becomes 60 minutes, and is said as 1 hour 0 minutes. Negative
// input counts as zero, and the least result is 5 seconds.
TimeLeft roundedTimeLeft(double seconds) {
  TimeLeft left;
  const double whole = std::max(0.0, std::ceil(seconds));
  if (whole < 60) {
    left.seconds = std::max(5, static_cast<int>(std::ceil(whole / 5)) * 5);
    // 56 to 59 seconds round up to a whole minute.
    if (left.seconds < 60) return left;
  }
  const int minutes = static_cast<int>(std::ceil(whole / 60));
  if (minutes < 60) {
    left.unit = TimeLeft::Unit::Minutes;
    left.minutes = std::max(1, minutes);
    left.seconds = 0;
    return left;
  }
  left.unit = TimeLeft::Unit::HoursAndMinutes;
  left.hours = minutes / 60;
  left.minutes = minutes % 60;
  left.seconds = 0;
  return left;
}

std::string timeLeftText(double seconds, const TimeLeftTexts& texts) {
  const TimeLeft left = roundedTimeLeft(seconds);
  switch (left.unit) {
    case TimeLeft::Unit::Seconds:
      return withNumbers(texts.seconds, left.seconds);
    case TimeLeft::Unit::Minutes:
      return withNumbers(texts.minutes, left.minutes);
    case TimeLeft::Unit::HoursAndMinutes:
      break;
  }
  return withNumbers(texts.hoursAndMinutes, left.hours, left.minutes);
}

std::string withNumbers(std::string_view text, int first, int second) {
  const std::string numbers[] = {std::to_string(first), std::to_string(second)};
  return withValues(text, numbers);
}

// Goes through the text once and does not look again at what it inserted, so a value that itself
// holds "%1" stays as it is. Any mark without a value is copied character by character, which is
// why "%%1" gives a percent sign followed by the first value.
std::string withValues(std::string_view text, std::span<const std::string> values) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t mark =
        i + 1 < text.size() && text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9'
            ? static_cast<std::size_t>(text[i + 1] - '1')
            : values.size();
    if (mark < values.size()) {
      result += values[mark];
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace core
