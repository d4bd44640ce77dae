/*
 * Gives five output options a key each in the options file and a pair of functions to read and
 * store it. A read hands the stored_choice helpers the key, the table of accepted words and the
 * value to fall back on; a store hands them the same key and table, so both directions agree.
 * Nothing is cached here.
 */
#include "appfiles/output_choices.h"

#include <array>

#include "appfiles/stored_choice.h"

namespace appfiles {
namespace {

constexpr const char* kKeepFolderStructureKey = "KeepFolderStructure";
constexpr const char* kIfOutputExistsKey = "IfOutputExists";
constexpr const char* kEmbedFolderArtKey = "EmbedFolderArt";
constexpr const char* kOutputBesideSourceKey = "OutputBesideSource";
constexpr const char* kTrashOriginalsKey = "TrashOriginals";

constexpr std::array<StoredWord<bool>, 2> kOnOffWords{{{true, "1"}, {false, "0"}}};
// These words are what users' files hold: after renaming one, a file with the old word would read
// as Number.
constexpr std::array<StoredWord<IfOutputExists>, 3> kIfExistsWords{{
    {IfOutputExists::Number, "Number"},
    {IfOutputExists::Skip, "Skip"},
    {IfOutputExists::Overwrite, "Overwrite"},
}};

}  // namespace

bool readKeepFolderStructure(const ApplicationFiles& files) {
  return readStoredChoice(files, kKeepFolderStructureKey, kOnOffWords, false);
}

bool storeKeepFolderStructure(const ApplicationFiles& files, bool keep) {
  return storeChoice(files, kKeepFolderStructureKey, kOnOffWords, keep);
}

IfOutputExists readIfOutputExists(const ApplicationFiles& files) {
  // Number is the fallback, so an unknown word never leads to skipping or overwriting.
  return readStoredChoice(files, kIfOutputExistsKey, kIfExistsWords, IfOutputExists::Number);
}

bool storeIfOutputExists(const ApplicationFiles& files, IfOutputExists choice) {
  return storeChoice(files, kIfOutputExistsKey, kIfExistsWords, choice);
}

bool readEmbedFolderArt(const ApplicationFiles& files) {
  // The fallback is true here, unlike the other on/off options: only a stored "0" turns it off.
  return readStoredChoice(files, kEmbedFolderArtKey, kOnOffWords, true);
}

bool storeEmbedFolderArt(const ApplicationFiles& files, bool embed) {
  return storeChoice(files, kEmbedFolderArtKey, kOnOffWords, embed);
}

bool readOutputBesideSource(const ApplicationFiles& files) {
  return readStoredChoice(files, kOutputBesideSourceKey, kOnOffWords, false);
}

bool storeOutputBesideSource(const ApplicationFiles& files, bool beside) {
  return storeChoice(files, kOutputBesideSourceKey, kOnOffWords, beside);
}

bool readTrashOriginals(const ApplicationFiles& files) {
  return readStoredChoice(files, kTrashOriginalsKey, kOnOffWords, false);
}

bool storeTrashOriginals(const ApplicationFiles& files, bool trash) {
  return storeChoice(files, kTrashOriginalsKey, kOnOffWords, trash);
}

}  // namespace appfiles
