#include "core/output_reservation.h"

#include <algorithm>
#include <utility>

#include "core/output_path.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/utf8.h"

namespace core {
namespace {

constexpr std::string_view kPartialMark = ".part";
// The longest file name most file systems take.
constexpr std::size_t kMaxFileNameBytes = 255;
// Names tried before giving up when other programs keep taking them.
constexpr int kMaxClaimAttempts = 1000;

struct SplitPath {
  std::string folder;  // with its separator, or empty
  std::string stem;    // the file name before its last '.'
  std::string extension;
};

SplitPath splitPath(const std::string& path) {
  // Split as the output's name was made: base name, then the preset's extension.
  std::string folder = platform::folderOf(path);
  std::string name = platform::fileNameOf(path);
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {folder, name, ""};
  return {folder, name.substr(0, dot), name.substr(dot)};
}

// `text` cut to at most `bytes` bytes, never inside a UTF-8 character.
std::string cutBetweenCharacters(const std::string& text, std::size_t bytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t step = platform::utf8StepLength(std::string_view(text).substr(end));
    if (end + step > bytes) break;
    end += step;
  }
  return text.substr(0, end);
}

// What a partial file's name tells: the output file's name and the process that wrote it.
struct PartialName {
  std::string outputName;
  platform::ProcessId owner = 0;
};

std::optional<PartialName> readPartialName(std::string_view name) {
  if (!name.starts_with('.')) return std::nullopt;
  std::string_view body = name;
  std::string_view extension;
  if (!body.ends_with(kPartialMark)) {
    std::size_t dot = body.rfind('.');
    extension = body.substr(dot);
    body = body.substr(0, dot);
    if (!body.ends_with(kPartialMark)) return std::nullopt;
  }
  body.remove_suffix(kPartialMark.size());
  std::size_t dot = body.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == body.size()) return std::nullopt;
  std::string_view digits = body.substr(dot + 1);
  if (digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  PartialName partial;
  partial.owner = static_cast<platform::ProcessId>(std::stoul(std::string(digits)));
  partial.outputName = std::string(body.substr(1, dot - 1)) + std::string(extension);
  return partial;
}

}  // namespace

bool outputNameIsTakenOnDisk(const std::string& path) {
  return platform::pathExists(path) || platform::pathExists(partialPathFor(path));
}

std::string partialPathFor(const std::string& outputPath) {
  SplitPath split = splitPath(outputPath);
  std::string tail = "." + std::to_string(platform::currentProcessId()) +
                     std::string(kPartialMark) + split.extension;
  std::size_t room = kMaxFileNameBytes > tail.size() + 1 ? kMaxFileNameBytes - tail.size() - 1 : 0;
  return split.folder + "." + cutBetweenCharacters(split.stem, room) + tail;
}

void removeAbandonedPartials(const std::string& folder) {
  for (const std::string& path : platform::filesInFolder(folder)) {
    std::optional<PartialName> partial = readPartialName(platform::fileNameOf(path));
    if (!partial || platform::processIsRunning(partial->owner)) continue;
    // A conversion that finished took its partial file away, so an output beside a partial file
    // is the empty file that reserved the name.
    std::string output = platform::joinPath(folder, partial->outputName);
    if (platform::fileSize(output) == 0u && !platform::isSpecialFile(output))
      platform::removeFile(output);
    platform::removeFile(path);
  }
}

ReservedOutput::ReservedOutput(std::string path, std::string partialPath,
                               std::optional<platform::HeldFile> placeholder)
    : path_(std::move(path)),
      partialPath_(std::move(partialPath)),
      placeholder_(std::move(placeholder)) {}

ReservedOutput::ReservedOutput(ReservedOutput&& other) noexcept
    : path_(std::move(other.path_)),
      partialPath_(std::move(other.partialPath_)),
      placeholder_(std::move(other.placeholder_)),
      settled_(other.settled_) {
  other.settled_ = true;
}

ReservedOutput::~ReservedOutput() {
  if (!settled_) release();
}

bool ReservedOutput::keep(std::string* error) {
  // Only the empty file this run made may be replaced; anything else there is another's. A file
  // the user asked to overwrite is replaced in the one rename below.
  if (placeholder_ && platform::identityOf(path_) != placeholder_->identity()) {
    if (error)
      *error = "another program took the output's name " + path_ + " during the conversion";
    release();
    return false;
  }
  std::string reason;
  if (!platform::renameFile(partialPath_, path_, &reason)) {
    if (error) *error = "cannot give the output its name " + path_ + ": " + reason;
    release();
    return false;
  }
  settled_ = true;
  return true;
}

void ReservedOutput::release() {
  // The reservation goes first: a run ended between the two removals leaves only a partial file,
  // which the next run into the folder recognises and removes.
  if (placeholder_) platform::removeFileIfIdentical(path_, placeholder_->identity());
  platform::removeFile(partialPath_);
  settled_ = true;
}

OutputPathChoice OutputReservations::chooseName(const std::string& folder,
                                                const std::string& inputPath,
                                                const std::string& extension) {
  std::lock_guard lock(mutex_);
  OutputPathChoice choice = chooseOutputPath(
      folder, inputPath, extension, policy_,
      {[this](const std::string& candidate) { return reserved_.contains(candidate); },
       &outputNameIsTakenOnDisk,
       // Links are followed on both sides: an input named through a link to an output, or an
       // output name that links to the input, is the input all the same.
       [this, input = platform::followedIdentityOf(inputPath)](const std::string& candidate) {
         const std::optional<platform::FileIdentity> file = platform::followedIdentityOf(candidate);
         return file && (file == input || inputs_.contains(*file));
       }});
  if (!choice.skip) reserved_.insert(choice.path);
  return choice;
}

void OutputReservations::protectInput(const std::string& inputPath) {
  const std::optional<platform::FileIdentity> input = platform::followedIdentityOf(inputPath);
  std::lock_guard lock(mutex_);
  if (input) inputs_.insert(*input);
}

void OutputReservations::giveBack(const std::string& path) {
  std::lock_guard lock(mutex_);
  reserved_.erase(path);
}

std::string OutputReservations::chooseNameLocked(const std::string& folder,
                                                 const std::string& inputPath,
                                                 const std::string& extension) {
  // A name taken since it was chosen: the next free one, whatever the policy, so that nothing
  // another program has just made is replaced.
  std::string path =
      freeOutputPath(folder, inputPath, extension, [this](const std::string& candidate) {
        return reserved_.contains(candidate) || outputNameIsTakenOnDisk(candidate);
      });
  reserved_.insert(path);
  return path;
}

OutputClaim OutputReservations::claim(const std::string& folder, const std::string& inputPath,
                                      const std::string& extension,
                                      const std::string& preferredPath) {
  std::lock_guard lock(mutex_);
  OutputClaim claim;
  if (cleanedFolders_.insert(folder).second) removeAbandonedPartials(folder);
  // Without a name chosen before, the first name free on disk: one a failed run gave back is
  // used again. With one, the names promised to other inputs stay theirs.
  auto nextFreeName = [&] {
    if (!preferredPath.empty()) return chooseNameLocked(folder, inputPath, extension);
    return freeOutputPath(folder, inputPath, extension, &outputNameIsTakenOnDisk);
  };
  std::string candidate = preferredPath.empty() ? nextFreeName() : preferredPath;
  for (int attempt = 0; attempt < kMaxClaimAttempts; ++attempt) {
    // The partial file first, so that a run killed at any moment leaves a partial file beside
    // any reservation it made, by which the next run recognises both.
    std::string partial = partialPathFor(candidate);
    platform::ExclusiveFile partialFile = platform::createFileExclusively(partial);
    if (partialFile.outcome == platform::ExclusiveFile::Outcome::Failed) {
      claim.error = "cannot create a file in " + folder + ": " + partialFile.error;
      return claim;
    }
    if (partialFile.outcome == platform::ExclusiveFile::Outcome::Created) {
      platform::ExclusiveFile reservation = platform::createFileExclusively(candidate);
      if (reservation.outcome == platform::ExclusiveFile::Outcome::Created) {
        reserved_.insert(candidate);
        claim.output.emplace(candidate, partial, std::move(reservation.file));
        return claim;
      }
      // The existing file the user asked to overwrite stays whole until the conversion has
      // succeeded; only a name chosen for this input may be replaced.
      if (reservation.outcome == platform::ExclusiveFile::Outcome::NameTaken &&
          policy_ == ExistingOutputPolicy::Overwrite && candidate == preferredPath &&
          !platform::isDirectory(candidate)) {
        reserved_.insert(candidate);
        claim.output.emplace(candidate, partial, std::nullopt);
        return claim;
      }
      platform::removeFile(partial);
      if (reservation.outcome == platform::ExclusiveFile::Outcome::Failed) {
        claim.error = "cannot create " + candidate + ": " + reservation.error;
        return claim;
      }
    }
    // Another program (or another reservation here) has taken it since it was chosen.
    candidate = nextFreeName();
  }
  claim.error = "no free output name for " + inputPath + " in " + folder;
  return claim;
}

}  // namespace core
