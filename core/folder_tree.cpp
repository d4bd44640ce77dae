/*
 * Turns the paths a user adds into one flat list of files, then probes such a list with a pool of
 * workers and drops the folder finds without sound. One TreeWalk serves all the paths of a call,
 * so its set of entered folders spans them. The probing function blocks its caller until the last
 * answer is in.
 */
#include "core/folder_tree.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "core/probe_pool.h"
#include "platform/folder_listing.h"

namespace core {
namespace {

using FolderIdentity = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

class TreeWalk {
 public:
  explicit TreeWalk(AddedFiles& result) : result_(result) {}

  void addPath(const std::string& path) {
    platform::PathStatus status = platform::pathStatus(path);
    if (status.kind != platform::PathKind::Folder) {
      // Only folders are checked for repeats: a file given twice is listed twice.
      result_.files.push_back({path, ""});
    } else if (enter(status)) {
      // Given "Music" and then "Music/Album", the second adds nothing if the first walk entered
      // it, and its files keep "Music" as their top folder.
      walk(path, path);
    }
  }

 private:
  // False for a folder already walked: a link back up the tree, or a second way to the same one.
  bool enter(const platform::PathStatus& folder) {
    // The device is part of the key because inode numbers repeat across file systems.
    return entered_.insert({folder.device, folder.inode}).second;
  }

  void walk(const std::string& folder, const std::string& topFolder) {
    platform::FolderListing listing = platform::listFolder(folder);
    // A problem does not end the walk; any names that were listed are still taken.
    if (!listing.problem.empty()) result_.problems.push_back(folder + ": " + listing.problem);
    std::sort(listing.names.begin(), listing.names.end());
    for (const std::string& name : listing.names) {
      if (name.starts_with(".")) continue;
      std::string path = platform::pathInFolder(folder, name);
      platform::PathStatus status = platform::pathStatus(path);
      if (status.kind == platform::PathKind::File) {
        result_.files.push_back({path, topFolder});
      } else if (status.kind == platform::PathKind::Folder && enter(status)) {
        walk(path, topFolder);
      }
      // Pipes, devices and sockets hold no sound to take; a dangling link holds nothing.
    }
  }

  AddedFiles& result_;
  std::set<FolderIdentity> entered_;
};

}  // namespace

AddedFiles filesForAddedPaths(const std::vector<std::string>& paths) {
  AddedFiles result;
  TreeWalk walk(result);
  for (const std::string& path : paths) walk.addPath(path);
  return result;
}

bool keepsAddedFile(const AddedFile& file, const MediaProbe& probe) {
  return file.addedFromFolder.empty() || probe.hasAudio;
}

std::vector<ProbedFile> probeAndKeepAddedFiles(const std::vector<AddedFile>& files,
                                               std::shared_ptr<const MediaProber> prober,
                                               int workerCount) {
  // Declared outside the pool's block, since the workers' callback uses these by reference and
  // they must outlive the pool.
  std::mutex mutex;
  std::condition_variable answered;
  std::vector<std::optional<MediaProbe>> probes(files.size());
  std::size_t remaining = files.size();
  {
    ProbePool pool(
        std::move(prober),
        [&](const ProbeAnswer& answer) {
          std::lock_guard lock(mutex);
          // Answers may come in any order; the id is the file's index, which restores it.
          probes[answer.id] = answer.probe;
          --remaining;
          answered.notify_all();
        },
        workerCount);
    for (std::size_t index = 0; index < files.size(); ++index)
      pool.submit(index, files[index].path);
    std::unique_lock lock(mutex);
    // With no files the count starts at 0 and this returns at once.
    answered.wait(lock, [&] { return remaining == 0; });
  }
  std::vector<ProbedFile> kept;
  for (std::size_t index = 0; index < files.size(); ++index) {
    // Dereferencing relies on the pool having answered each index exactly once.
    if (keepsAddedFile(files[index], *probes[index]))
      kept.push_back({files[index], *probes[index]});
  }
  return kept;
}

}  // namespace core
