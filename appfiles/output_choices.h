#pragma once
// Where a batch puts its outputs, as the user chose it in the Active menu, and its home in
// options.ini: [Options] KeepFolderStructure=1 or 0, IfOutputExists=Number, Skip or Overwrite,
// EmbedFolderArt=1 or 0, OutputBesideSource=1 or 0, TrashOriginals=1 or 0.

#include "appfiles/application_files.h"

namespace appfiles {

// What a batch does when an output's name is taken on disk.
enum class IfOutputExists { Number, Skip, Overwrite };

// False when none is stored or the value is not "1".
bool readKeepFolderStructure(const ApplicationFiles& files);
// False when options.ini cannot be written.
bool storeKeepFolderStructure(const ApplicationFiles& files, bool keep);

// Number when none is stored or the value is not one of the three.
IfOutputExists readIfOutputExists(const ApplicationFiles& files);
// False when options.ini cannot be written.
bool storeIfOutputExists(const ApplicationFiles& files, IfOutputExists choice);

// Whether a source without a cover gets its folder's art (core::BatchSettings::embedFolderArt):
// true when none is stored (files written before the key read as they did) or the value is not
// "0".
bool readEmbedFolderArt(const ApplicationFiles& files);
// False when options.ini cannot be written.
bool storeEmbedFolderArt(const ApplicationFiles& files, bool embed);

// Whether each output goes beside its source instead of into the output folder
// (core::BatchSettings::besideSource): false when none is stored or the value is not "1".
bool readOutputBesideSource(const ApplicationFiles& files);
// False when options.ini cannot be written.
bool storeOutputBesideSource(const ApplicationFiles& files, bool beside);

// Whether a converted source goes to the Trash (core::BatchSettings::trashOriginals): false when
// none is stored or the value is not "1", so that no file of the user's moves unasked.
bool readTrashOriginals(const ApplicationFiles& files);
// False when options.ini cannot be written.
bool storeTrashOriginals(const ApplicationFiles& files, bool trash);

}  // namespace appfiles
