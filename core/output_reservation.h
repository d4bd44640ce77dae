#pragma once
// Output names for conversions that run at the same time, in this program or in several. A name
// is first chosen in memory, so that inputs with one base name ("a/x.wav", "b/x.wav") are numbered
// in the order they were given; it is then reserved on disk, just before its encoder starts, by
// creating its hidden partial file exclusively and holding it locked. The encoder writes there;
// the final name is taken only once the conversion has finished, by a rename that never replaces
// a file (the next free number when another program took the name meanwhile), so that nothing,
// not even an empty file, stands under a final name before its conversion has succeeded. When the
// user chose to overwrite, an existing file keeps its name (and its content) until the partial
// file replaces it.

#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "core/output_path.h"
#include "platform/files.h"

namespace core {

// The hidden file beside `outputPath` that this program's encoder writes until the conversion has
// finished: "/out/song.MP3" gives "/out/.song.tarnvox-part.MP3". It is the same in every run, so
// that it reserves the name for all of them; the mark after the (perhaps shortened) name says
// this program made it, and the extension stays last, so the encoder can still tell the format
// from the name.
std::string partialPathFor(const std::string& outputPath);

// True when anything stands at `path` or at its partial file's name (another conversion, in this
// program or another, reserved it).
bool outputNameIsTakenOnDisk(const std::string& path);

// Removes from `folder` the partial files of runs that ended without cleaning up after themselves
// (killed outright): only files with this program's mark and one of its output extensions, and
// only when no program holds them locked, so that a run still writing (in whatever process
// namespace or on whatever machine) and every file of the user's stay.
void removeAbandonedPartials(const std::string& folder);

// An output name reserved on disk for one conversion, and the partial file its encoder writes.
// Dropped without keep() or release(), it is released.
class ReservedOutput {
 public:
  // Gives the name to take instead when another program took `path` during the conversion.
  using NextName = std::function<std::string()>;

  // With `replacesExisting`, the name belongs to an existing file that keep() replaces.
  ReservedOutput(std::string path, std::string partialPath, platform::HeldFile partialFile,
                 bool replacesExisting, NextName nextName);
  ReservedOutput(ReservedOutput&& other) noexcept;
  ReservedOutput& operator=(ReservedOutput&&) = delete;
  ReservedOutput(const ReservedOutput&) = delete;
  ~ReservedOutput();

  const std::string& path() const { return path_; }
  const std::string& partialPath() const { return partialPath_; }

  // The finished partial file takes the output's name, or the next free one when another program
  // took it meanwhile (path() then says which). False with the reason when it cannot (the
  // reservation is then released).
  bool keep(std::string* error);
  // Removes the partial file, when it is still the one this run made: never another program's
  // file, nor the existing file it was to replace.
  void release();

 private:
  std::string path_;
  std::string partialPath_;
  std::optional<platform::HeldFile> partialFile_;  // held locked until the reservation ends
  bool replacesExisting_ = false;
  NextName nextName_;
  bool settled_ = false;
};

struct OutputClaim {
  std::optional<ReservedOutput> output;
  std::string error;  // why no name could be reserved
};

class OutputReservations {
 public:
  explicit OutputReservations(ExistingOutputPolicy policy = ExistingOutputPolicy::Number)
      : policy_(policy) {}

  // The output path as chooseOutputPath chooses it under this object's policy: a name counts as
  // this batch's when this object has handed it out before (and it was not given back), and as on
  // disk when anything stands there. Held in memory only. A skipped input is handed no name. Safe
  // from several threads.
  OutputPathChoice chooseName(const std::string& folder, const std::string& inputPath,
                              const std::string& extension,
                              const NamedBaseName& named = std::nullopt);

  // `inputPath` is read by this batch: under Overwrite its file is never replaced, whichever row's
  // output would take its name (a later row could not read it any more).
  void protectInput(const std::string& inputPath);

  // A name handed out for a conversion that failed or was stopped is free for later inputs again.
  // Without this, names depend only on the order of the calls, never on how conversions end.
  void giveBack(const std::string& path);

  // Reserves an output name on disk: `preferredPath` (a name chosen before) when it is still
  // free, or, under Overwrite, when an existing file stands there (it is replaced only by keep());
  // else the next name chosen as chooseName chooses; without a preferred path, the first name
  // free on disk. The first reservation in a folder removes the partial files that runs killed
  // outright have left there.
  OutputClaim claim(const std::string& folder, const std::string& inputPath,
                    const std::string& extension, const std::string& preferredPath = "",
                    const NamedBaseName& named = std::nullopt);

 private:
  std::string chooseNameLocked(const std::string& folder, const std::string& inputPath,
                               const std::string& extension, const NamedBaseName& named);

  const ExistingOutputPolicy policy_;
  std::mutex mutex_;
  std::set<std::string> reserved_;
  std::set<platform::FileIdentity> inputs_;  // followed identities of the batch's inputs
  std::set<std::string> cleanedFolders_;
};

}  // namespace core
