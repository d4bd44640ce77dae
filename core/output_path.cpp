/*
 * Builds output paths by joining a folder, a base name and an extension, and settles clashes by
 * asking the caller's functions about each candidate. Nothing here touches the disk itself, and no
 * name is reserved: the caller has to record a chosen path before asking for the next, or two
 * inputs can get the same one. The folder to build on can first be extended with the sub-folders
 * an input was found in.
 */
#include "core/output_path.h"

#include "platform/paths.h"

namespace core {

// The folder is removed before the dot is looked for, or a dot in a folder's name could be taken
// for the start of the extension.
std::string baseNameOf(const std::string& path) {
  // Unlike a file's extension, the base name loses a leading dot too: ".hidden" has none.
  std::string name = platform::fileNameOf(path);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

namespace {

// Whether `path` lies below `folder` (which ends with a separator), however each spells its
// separators: on Windows a folder typed with "/" holds files listed with "\\".
bool startsWithFolder(std::string_view path, std::string_view folder) {
  // Also keeps the loop within `path`. The ending separator of `folder` matters: "/Music/Art/"
  // does not match "/Music/Artist/t.wav".
  if (path.size() < folder.size()) return false;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    const bool bothSeparators =
        platform::isPathSeparator(path[i]) && platform::isPathSeparator(folder[i]);
    if (path[i] != folder[i] && !bothSeparators) return false;
  }
  return true;
}

// A name that is present but empty is used as it is; only an absent one falls back to the input's.
// No separator is added after `folder`.
std::string outputStem(const std::string& folder, const std::string& inputPath,
                       const NamedBaseName& named) {
  return folder + (named ? *named : baseNameOf(inputPath));
}

}  // namespace

std::string freeOutputPath(const std::string& folder, const std::string& inputPath,
                           const std::string& extension,
                           const std::function<bool(const std::string&)>& isTaken,
                           const NamedBaseName& named) {
  std::string stem = outputStem(folder, inputPath, named);
  std::string candidate = stem + extension;
  // Numbers are added to the stem, not to the last candidate: "song.mp3", "song-1.mp3",
  // "song-2.mp3". The loop ends only when `isTaken` gives false.
  for (int number = 1; isTaken(candidate); ++number) {
    candidate = stem + "-" + std::to_string(number) + extension;
  }
  return candidate;
}

OutputPathChoice chooseOutputPath(const std::string& folder, const std::string& inputPath,
                                  const std::string& extension, ExistingOutputPolicy policy,
                                  const OutputNameUse& use, const NamedBaseName& named) {
  auto takenByNumbering = [&](const std::string& candidate) {
    return use.byThisBatch(candidate) || use.onDisk(candidate);
  };
  switch (policy) {
    case ExistingOutputPolicy::Number:
      break;
    case ExistingOutputPolicy::Skip: {
      std::string unnumbered = outputStem(folder, inputPath, named) + extension;
      // The input itself under that name (an output beside its source) is no output that
      // exists: it is numbered, since it can never be replaced.
      if (!use.byThisBatch(unnumbered) && use.onDisk(unnumbered) && !use.isAnInput(unnumbered))
        return {unnumbered, true};
      break;
    }
    case ExistingOutputPolicy::Overwrite:
      // `onDisk` is not asked, which is what lets an existing file be chosen for replacement.
      return {freeOutputPath(
                  folder, inputPath, extension,
                  [&](const std::string& candidate) {
                    return use.byThisBatch(candidate) || use.isAnInput(candidate);
                  },
                  named),
              false};
  }
  return {freeOutputPath(folder, inputPath, extension, takenByNumbering, named), false};
}

std::string structuredOutputFolder(const std::string& outputFolder, const std::string& inputPath,
                                   const std::string& addedFromFolder) {
  if (addedFromFolder.empty()) return outputFolder;
  // Trailing separators go first so that the last name can be read: "/Music/Artist/" gives
  // "Artist".
  std::string given = platform::withoutTrailingSeparators(addedFromFolder);
  std::string name = platform::fileNameOf(given);
  // These steps name no folder of their own, and ".." joined to the output folder would lead out
  // of it.
  if (name == "." || name == "..") name.clear();
  std::string folder = outputFolder;
  if (!name.empty()) folder = platform::withTrailingSeparator(platform::joinPath(folder, name));
  std::string prefix = platform::withTrailingSeparator(given);
  // An input that is not below the given folder keeps that folder's name but gets no sub-folders.
  if (!startsWithFolder(inputPath, prefix)) return folder;
  std::string_view relative = std::string_view(inputPath).substr(prefix.size());
  // A doubled separator after the prefix would leave `relative` starting with one, as in
  // "/Music//Album/t.wav", and it would no longer be relative.
  while (!relative.empty() && platform::isPathSeparator(relative.front()))
    relative.remove_prefix(1);
  return folder + platform::folderOf(relative);
}

}  // namespace core
