#pragma once
// Naming output files: the input's base name in the output folder, numbered "-1", "-2", ... when
// the name is taken, so that no existing file is overwritten unless the user asked for that.

#include <functional>
#include <optional>
#include <string>

namespace core {

// The file name without its folder and without its last extension: "/in/live.set.wav" gives
// "live.set", "/in/noext" gives "noext", "/in/.hidden" gives "".
std::string baseNameOf(const std::string& path);

// The base name an output takes: `named`, the one the naming pattern made, or the input's own.
// The functions below take it last, since most callers name outputs after their input.
using NamedBaseName = std::optional<std::string>;

// folder + base name + extension, or folder + base name + "-n" + extension with the first n from 1
// at which `isTaken` is false. `folder` ends with a separator.
std::string freeOutputPath(const std::string& folder, const std::string& inputPath,
                           const std::string& extension,
                           const std::function<bool(const std::string&)>& isTaken,
                           const NamedBaseName& named = std::nullopt);

// What to do when the output's name already stands on disk.
enum class ExistingOutputPolicy {
  Number,     // take the next free name: "-1", "-2", ...
  Skip,       // convert nothing for that input
  Overwrite,  // replace the file, once the conversion has succeeded
};

// What the name choice asks of a candidate name.
struct OutputNameUse {
  // Handed to another input of this batch (written, being written or promised).
  std::function<bool(const std::string&)> byThisBatch;
  // Anything stands there now.
  std::function<bool(const std::string&)> onDisk;
  // It is an input of this batch (this one's or another's), by whatever spelling.
  std::function<bool(const std::string&)> isAnInput;
};

struct OutputPathChoice {
  std::string path;
  // The input is not to be converted: `path`, its unnumbered name, stands on disk and the policy
  // is Skip.
  bool skip = false;
};

// The output path for `inputPath` under `policy`. Number takes the first name neither this batch
// nor the disk holds. Skip skips when the unnumbered name stands on disk, no input of this batch
// was given it and it is no input of it, else numbers as Number does. Overwrite takes the first
// name that neither this batch holds nor is an input of it: an existing file there is replaced, but
// another input's output of this batch or an input is never lost.
OutputPathChoice chooseOutputPath(const std::string& folder, const std::string& inputPath,
                                  const std::string& extension, ExistingOutputPolicy policy,
                                  const OutputNameUse& use,
                                  const NamedBaseName& named = std::nullopt);

// The folder an input's output goes to when the folder structure is kept: for a file found in a
// folder the user gave, that folder's own name and the sub-folders between it and the file,
// inside `outputFolder` ("/out/" with "/home/u/Music/Artist" and
// "/home/u/Music/Artist/Album/t.wav" gives "/out/Artist/Album/"); `outputFolder` itself for a file
// given by itself. A folder given as "." or the root has no name of its own: only its sub-folders
// are kept. `outputFolder` ends with a separator, and so does the result.
std::string structuredOutputFolder(const std::string& outputFolder, const std::string& inputPath,
                                   const std::string& addedFromFolder);

}  // namespace core
