#pragma once
// The files a user adds: a file stands for itself, a folder for every file in its whole tree. A
// music library is thousands of files in artist and album folders, with cover images, cue sheets
// and logs beside the sound; only files that hold sound are taken from a folder.

#include <memory>
#include <string>
#include <vector>

#include "core/media_probe.h"

namespace core {

struct AddedFile {
  std::string path;
  // The folder the user gave, as given, when the file was found inside it; empty for a file given
  // by itself. Keeps the file's place below that folder known, e.g. to mirror the tree.
  std::string addedFromFolder;

  bool operator==(const AddedFile&) const = default;
};

struct AddedFiles {
  std::vector<AddedFile> files;
  // The folders that could not be read, one message each, e.g. "Music/Private: Permission
  // denied".
  std::vector<std::string> problems;
};

// The files `paths` stand for, in the order given. A folder gives the regular files of its whole
// tree, sorted by path (name by name at each level, files and folders alike), without hidden
// entries (names beginning with "."), following links to folders but entering no folder twice,
// so a link back up the tree ends. Any other path, even a missing one, stands for itself: its
// probe tells what it is.
AddedFiles filesForAddedPaths(const std::vector<std::string>& paths);

// Whether a probed file belongs in the list: a file given by itself always does (its row tells
// that it cannot be read); one found in a folder only when it holds sound.
bool keepsAddedFile(const AddedFile& file, const MediaProbe& probe);

struct ProbedFile {
  AddedFile file;
  MediaProbe probe;
};

// Probes `files` in parallel and returns those keepsAddedFile() keeps, in their order.
std::vector<ProbedFile> probeAndKeepAddedFiles(const std::vector<AddedFile>& files,
                                               std::shared_ptr<const MediaProber> prober,
                                               int workerCount);

}  // namespace core
