#include "core/output_reservation.h"

#include <algorithm>
#include <span>
#include <utility>

#include "core/output_name_pattern.h"
#include "core/output_path.h"
#include "core/preset_catalogue.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/utf8.h"

namespace core {
namespace {

// Marks a partial file as this program's, in every run: no user names a file so.
constexpr std::string_view kPartialMark = ".tarnvox-part";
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

// Whether `name` is the shape of a partial file of this program: hidden, with the mark, and with
// one of the catalogue's output extensions after it.
bool isPartialName(std::string_view name) {
  if (!name.starts_with('.')) return false;
  const std::size_t mark = name.rfind(kPartialMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  const std::string_view extension = name.substr(mark + kPartialMark.size());
  const std::span<const FormatPreset> catalogue = presetCatalogue();
  // Outputs may take the catalogue's extension in lower case.
  return std::any_of(catalogue.begin(), catalogue.end(), [&](const FormatPreset& preset) {
    return !extension.empty() &&
           (preset.extension == extension || outputExtension(preset.extension, true) == extension);
  });
}

}  // namespace

bool outputNameIsTakenOnDisk(const std::string& path) {
  return platform::pathExists(path) || platform::pathExists(partialPathFor(path));
}

std::string partialPathFor(const std::string& outputPath) {
  SplitPath split = splitPath(outputPath);
  std::string tail = std::string(kPartialMark) + split.extension;
  std::size_t room = kMaxFileNameBytes > tail.size() + 1 ? kMaxFileNameBytes - tail.size() - 1 : 0;
  return split.folder + "." + platform::utf8Prefix(split.stem, room) + tail;
}

void removeAbandonedPartials(const std::string& folder) {
  for (const std::string& path : platform::filesInFolder(folder)) {
    // The lock tells a run still writing from a leftover, whichever process table it is in.
    if (isPartialName(platform::fileNameOf(path))) platform::removeFileUnlessInUse(path);
  }
}

ReservedOutput::ReservedOutput(std::string path, std::string partialPath,
                               platform::HeldFile partialFile, bool replacesExisting,
                               NextName nextName)
    : path_(std::move(path)),
      partialPath_(std::move(partialPath)),
      partialFile_(std::move(partialFile)),
      replacesExisting_(replacesExisting),
      nextName_(std::move(nextName)) {}

ReservedOutput::ReservedOutput(ReservedOutput&& other) noexcept
    : path_(std::move(other.path_)),
      partialPath_(std::move(other.partialPath_)),
      partialFile_(std::move(other.partialFile_)),
      replacesExisting_(other.replacesExisting_),
      nextName_(std::move(other.nextName_)),
      settled_(other.settled_) {
  other.settled_ = true;
}

ReservedOutput::~ReservedOutput() {
  if (!settled_) release();
}

bool ReservedOutput::keep(std::string* error) {
  std::string reason;
  auto fail = [&] {
    if (error) *error = "cannot give the output its name " + path_ + ": " + reason;
    release();
    return false;
  };
  if (replacesExisting_) {
    // The file the user asked to overwrite is replaced in this one rename.
    if (!platform::renameFile(partialPath_, path_, &reason)) return fail();
  } else {
    // Anything another program put under the name meanwhile stays: the output takes the next one.
    int attempt = 0;
    for (;;) {
      platform::NoReplaceRename renamed =
          platform::renameWithoutReplacing(partialPath_, path_, &reason);
      if (renamed == platform::NoReplaceRename::Renamed) break;
      if (renamed == platform::NoReplaceRename::Failed) return fail();
      if (++attempt == kMaxClaimAttempts || !nextName_) {
        reason = "every name is taken";
        return fail();
      }
      path_ = nextName_();
    }
  }
  partialFile_.reset();
  settled_ = true;
  return true;
}

void ReservedOutput::release() {
  if (partialFile_) platform::removeFileIfIdentical(partialPath_, partialFile_->identity());
  partialFile_.reset();
  settled_ = true;
}

OutputPathChoice OutputReservations::chooseName(const std::string& folder,
                                                const std::string& inputPath,
                                                const std::string& extension,
                                                const NamedBaseName& named) {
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
       }},
      named);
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
                                                 const std::string& extension,
                                                 const NamedBaseName& named) {
  // A name taken since it was chosen: the next free one, whatever the policy, so that nothing
  // another program has just made is replaced.
  std::string path = freeOutputPath(
      folder, inputPath, extension,
      [this](const std::string& candidate) {
        return reserved_.contains(candidate) || outputNameIsTakenOnDisk(candidate);
      },
      named);
  reserved_.insert(path);
  return path;
}

OutputClaim OutputReservations::claim(const std::string& folder, const std::string& inputPath,
                                      const std::string& extension,
                                      const std::string& preferredPath,
                                      const NamedBaseName& named) {
  std::lock_guard lock(mutex_);
  OutputClaim claim;
  if (cleanedFolders_.insert(folder).second) removeAbandonedPartials(folder);
  // Without a name chosen before, the first name free on disk: one a failed run gave back is
  // used again. With one, the names promised to other inputs stay theirs.
  auto nextFreeName = [&] {
    if (!preferredPath.empty()) return chooseNameLocked(folder, inputPath, extension, named);
    return freeOutputPath(folder, inputPath, extension, &outputNameIsTakenOnDisk, named);
  };
  // The existing file the user asked to overwrite stays whole until the conversion has
  // succeeded; only a name chosen for this input may be replaced.
  auto mayReplace = [&](const std::string& candidate) {
    return policy_ == ExistingOutputPolicy::Overwrite && candidate == preferredPath &&
           !platform::isDirectory(candidate);
  };
  std::string candidate = preferredPath.empty() ? nextFreeName() : preferredPath;
  for (int attempt = 0; attempt < kMaxClaimAttempts; ++attempt, candidate = nextFreeName()) {
    if (platform::pathExists(candidate) && !mayReplace(candidate)) continue;
    std::string partial = partialPathFor(candidate);
    platform::ExclusiveFile partialFile = platform::createFileExclusively(partial, true);
    if (partialFile.outcome == platform::ExclusiveFile::Outcome::Failed) {
      claim.error = "cannot create a file in " + folder + ": " + partialFile.error;
      return claim;
    }
    // Another conversion, here or in another program, reserved it since it was chosen.
    if (partialFile.outcome == platform::ExclusiveFile::Outcome::NameTaken) continue;
    const bool existing = platform::pathExists(candidate);
    if (existing && !mayReplace(candidate)) {
      platform::removeFileIfIdentical(partial, partialFile.file->identity());
      continue;
    }
    reserved_.insert(candidate);
    claim.output.emplace(candidate, partial, std::move(*partialFile.file), existing,
                         [this, folder, inputPath, extension, named] {
                           std::lock_guard lock(mutex_);
                           return chooseNameLocked(folder, inputPath, extension, named);
                         });
    return claim;
  }
  claim.error = "no free output name for " + inputPath + " in " + folder;
  return claim;
}

}  // namespace core
