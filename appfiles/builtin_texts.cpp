/*
 * Holds the English interface texts as a constant table and finds one by its section and key. The
 * first lookup turns the table into a hash map, which later lookups share and none changes.
 * readTextFrom in interface_texts.cpp comes here when the language file has no value for a key, or
 * an empty one, and cuts the result to the key's buffer size. A text added to the interface
 * therefore needs a row here as well, or it can still come out empty.
 */
#include "appfiles/builtin_texts.h"

#include <string>
#include <unordered_map>

namespace appfiles {
namespace {

// One row of the table. Section and key together name a text, because keys repeat between
// sections: ID_OK stands in aboutdialog, PresetDialog and OutputNames. Rows of one section need
// not be adjacent, as those of StopConvert show, and the row order has no effect as long as no
// pair occurs twice.
struct BuiltinText {
  const char* section;
  // Compared as plain characters, upper and lower case apart: aboutdialog has ID_caption,
  // PresetDialog has ID_Caption. Keys that look like code, such as
  // GetHeaderCtrl()->SetItem(0,&hd), are only names too and must match the caller's key character
  // for character.
  const char* key;
  // Markers such as %1 are kept as they are; the lookup fills in nothing. The length matters,
  // because readTextFrom keeps at most bufferSize - 1 of these ASCII characters: "Exit" needs a
  // buffer size of 5, and with 4 it would become "Exi".
  const char* text;
};

// The English texts as shipped in English.ini.
// clang-format off
constexpr BuiltinText kBuiltinEnglish[] = {
    {"static", "ID_STATIC1", "Convert to"},
    {"static", "ID_STATIC2", "Save to folder"},
    {"list", "GetHeaderCtrl()->SetItem(0,&hd)", "File Name"},
    {"list", "GetHeaderCtrl()->SetItem(1,&hd)", "Time Length"},
    {"list", "GetHeaderCtrl()->SetItem(2,&hd)", "Progress"},
    {"list", "GetHeaderCtrl()->SetItem(3,&hd)", "Size"},
    {"list", "GetHeaderCtrl()->SetItem(4,&hd)", "Output"},
    {"list", "GetHeaderCtrl()->SetItem(5,&hd)", "File Size"},
    {"menu", "MF_POPUP0", "File"},
    {"menu", "MF_POPUP1", "Edit"},
    {"menu", "MF_POPUP2", "View"},
    {"menu", "MF_POPUP3", "Active"},
    {"menu", "MF_POPUP4", "Help"},
    {"menubutton", "ID_fileadd", "Add Files"},
    {"menubutton", "ID_fileaddfolder", "Add Folder"},
    {"menubutton", "ID_fileremove", "Remove Files"},
    {"menubutton", "ID_exit", "Exit"},
    {"menubutton", "ID_clearall", "Clear All"},
    {"menubutton", "ID_selectedall", "Check All"},
    {"menubutton", "ID_unselectedall", "Uncheck All"},
    {"menubutton", "ID_selectoppsite", "Invert Check"},
    {"menubutton", "ID_toolbar", "Toolbar"},
    {"menubutton", "ID_gridlines", "List Grid Line"},
    {"menubutton", "ID_Language", "Language"},
    {"menubutton", "ID_English", "English"},
    {"menubutton", "ID_Chinese", "Chinese"},
    {"menubutton", "ID_stopconvert", "Start Converting"},
    {"menubutton", "ID_visithomepage", "Visit Home Page"},
    {"menubutton", "ID_aboutversion", "About"},
    {"menubutton", "ID_removeselected", "Remove Selected"},
    {"buttonTIPS", "IDC_ButtAddFiles", "Add files"},
    {"buttonTIPS", "IDC_ButtRemove", "Remove checked files"},
    {"buttonTIPS", "IDConvert", "Start or stop converting"},
    {"buttonTIPS", "IDC_Butt_website", "Visit home page"},
    {"buttonTIPS", "IDC_ButtAbout", "About"},
    {"buttonTIPS", "IDC_BUTT_Close", "Close"},
    {"buttonTIPS", "IDC_browse", "Choose the output folder"},
    {"buttonTIPS", "IDC_open", "Open the output folder"},
    {"StopConvert", "ID_StatusStart", "Waiting"},
    {"StopConvert", "ID_CanSpot", "Unknown format"},
    {"StopConvert", "ID_StatusEnd", "Finished"},
    {"StopConvert", "ID_Cannot", "Please wait until converting has finished."},
    {"StopConvert", "ID_BrowseInfo", "Choose the folder for converted files"},
    {"StopConvert", "ID_DesInfo", "Please choose an output folder first."},
    {"StopConvert", "ID_CreatDesFalse", "Cannot create the output folder: "},
    {"StopConvert", "ID_IfStop", "Do you want to stop converting?"},
    {"StopConvert", "ID_IfStopPrompt", "Stop Converting"},
    {"StopConvert", "ID_Stop", "Converting has been stopped."},
    {"aboutdialog", "ID_website", "Visit website"},
    {"aboutdialog", "ID_OK", "OK"},
    {"aboutdialog", "ID_Copyright", "Copyright (C) 2026 Tarnvox"},
    {"aboutdialog", "ID_SoftName", "Tarnvox Audio Converter"},
    {"aboutdialog", "ID_caption", "About Tarnvox Audio Converter"},
    {"StopConvert", "ID_SaveOptionsFalse", "Cannot save your choices to: "},
    {"StopConvert", "ID_AddFolderInfo",
     "Choose a folder: its audio files and those of its subfolders are added"},
    {"StopConvert", "ID_QuitConverting", "Converting is in progress. Stop it and quit?"},
    {"StopConvert", "ID_NoFfmpeg",
     "ffmpeg was not found, so nothing can be converted. Install it with: sudo apt install ffmpeg"},
    {"menubutton", "ID_FilesAtOnce", "Files at Once"},
    {"menubutton", "ID_OnePerCore", "One per Core"},
    {"BatchProgress", "ID_SecondsLeft", "%1 s left"},
    {"BatchProgress", "ID_MinutesLeft", "%1 min left"},
    {"BatchProgress", "ID_HoursLeft", "%1 h %2 min left"},
    {"BatchProgress", "ID_OneConverted", "1 file converted"},
    {"BatchProgress", "ID_FilesConverted", "%1 files converted"},
    {"BatchProgress", "ID_FilesFailed", ", %1 failed"},
    {"OutputChoices", "ID_KeepStructure", "Keep Folder Structure"},
    {"OutputChoices", "ID_IfOutputExists", "When the Output Exists"},
    {"OutputChoices", "ID_ExistsNumber", "Number"},
    {"OutputChoices", "ID_ExistsSkip", "Skip"},
    {"OutputChoices", "ID_ExistsOverwrite", "Overwrite"},
    {"OutputChoices", "ID_OutputExists", "Skipped: the output exists"},
    {"OutputChoices", "ID_EmbedFolderArt", "Embed Folder Art"},
    {"OutputChoices", "ID_BesideSource", "Save Beside Each Source"},
    {"OutputChoices", "ID_TrashOriginals",
     "Move the Originals to the Trash after a Successful Conversion"},
    {"OutputChoices", "ID_ReplayGain", "Write ReplayGain Tags"},
    {"OutputChoices", "ID_Normalize", "Normalize Loudness (-16 LUFS)"},
    {"StopConvert", "ID_DesNotFullPath",
     "The output folder must be a full path, such as ~/Music or /media/disk/Music, not: "},
    {"StopConvert", "ID_StatusStopped", "Stopped"},
    {"StopConvert", "ID_QuitUnconverted",
     "Some checked files have not been converted yet, and the list is not kept. Quit anyway?"},
    {"StopConvert", "ID_DontAskAgain", "Don't ask again"},
    {"StatusLine", "ID_EndSummary", "%1 converted, %2 failed, %3 skipped in %4"},
    {"StatusLine", "ID_StoppedSummary", "Stopped: %1"},
    {"StatusLine", "ID_TookSeconds", "%1 s"},
    {"StatusLine", "ID_TookMinutes", "%1 min %2 s"},
    {"StatusLine", "ID_TookHours", "%1 h %2 min"},
    {"StatusLine", "ID_OpenFolder", "Open Folder"},
    {"StatusLine", "ID_NothingChecked", "No file is checked."},
    {"PresetDialog", "ID_MenuItem", "Presets..."},
    {"PresetDialog", "ID_Caption", "Presets"},
    {"PresetDialog", "ID_New", "New"},
    {"PresetDialog", "ID_Delete", "Delete"},
    {"PresetDialog", "ID_NewName", "New preset"},
    {"PresetDialog", "ID_Name", "Name:"},
    {"PresetDialog", "ID_Format", "Format:"},
    {"PresetDialog", "ID_Mode", "Mode:"},
    {"PresetDialog", "ID_Value", "Setting:"},
    {"PresetDialog", "ID_SampleRate", "Sample rate:"},
    {"PresetDialog", "ID_Channels", "Channels:"},
    {"PresetDialog", "ID_KeepSource", "Keep the source's"},
    {"PresetDialog", "ID_Stereo", "Stereo"},
    {"PresetDialog", "ID_Mono", "Mono"},
    {"PresetDialog", "ID_BitRate", "Bit rate"},
    {"PresetDialog", "ID_VbrLevel", "Variable bit rate"},
    {"PresetDialog", "ID_Quality", "Quality"},
    {"PresetDialog", "ID_Compression", "Compression"},
    {"PresetDialog", "ID_BitDepth", "Bit depth"},
    {"PresetDialog", "ID_Fixed", "Fixed 256 kbit/s"},
    {"PresetDialog", "ID_Options", "ffmpeg options:"},
    {"PresetDialog", "ID_SizePerMinute", "About %1 MB a minute"},
    {"PresetDialog", "ID_OK", "OK"},
    {"PresetDialog", "ID_Cancel", "Cancel"},
    {"StopConvert", "ID_StatusEndedEarly", "Finished, but the source ended at %1 of %2"},
    {"StatusLine", "ID_EndedEarlySummary", "%1, %2 ended early"},
    {"StatusLine", "ID_AlbumNotesSummary", "%1; %2 without album gain"},
    {"OutputNames", "ID_MenuItem", "Output Names..."},
    {"OutputNames", "ID_Caption", "Output Names"},
    {"OutputNames", "ID_Pattern", "Name pattern:"},
    {"OutputNames", "ID_Fields", "Fields: {artist} {albumartist} {album} {track:02} {disc} {title} {year} {genre} {name}. A / makes a folder."},
    {"OutputNames", "ID_Example", "Example:"},
    {"OutputNames", "ID_SafeNames", "Replace characters other systems refuse: \\ : * ? \" < > |"},
    {"OutputNames", "ID_LowerCase", "Lower-case extensions (.mp3, not .MP3)"},
    {"OutputNames", "ID_Default", "Default"},
    {"OutputNames", "ID_UnknownArtist", "Unknown Artist"},
    {"OutputNames", "ID_UnknownAlbum", "Unknown Album"},
    {"OutputNames", "ID_UnknownTitle", "Unknown Title"},
    {"OutputNames", "ID_UnknownYear", "Unknown Year"},
    {"OutputNames", "ID_UnknownGenre", "Unknown Genre"},
    {"OutputNames", "ID_OK", "OK"},
    {"OutputNames", "ID_Cancel", "Cancel"},
    {"StatusLine", "ID_OneAlreadyListed", "1 file was already in the list and was not added again."},
    {"StatusLine", "ID_AlreadyListed", "%1 files were already in the list and were not added again."},
};
// clang-format on

}  // namespace

// Joins section and key into one string and looks that up, so "menubutton" with "ID_exit" gives
// "Exit", while "menu" with "ID_exit" gives nothing. The view returned points into a string
// literal, not into the map or the arguments, so it stays valid for the whole run and the caller
// need not copy it.
std::string_view builtinEnglishText(std::string_view section, std::string_view key) {
  // Built once, on the first call; the language makes other threads that arrive meanwhile wait
  // until it is complete. As the map is const afterwards, lookups can run side by side without a
  // lock.
  static const std::unordered_map<std::string, std::string_view> texts = [] {
    // The joined names are owned strings because they exist nowhere else; the texts can be views
    // because the literals outlive the map.
    std::unordered_map<std::string, std::string_view> byName;
    // The newline keeps the two parts apart: without a separator, "ab" with "c" and "a" with "bc"
    // would be the same name. No section or key in the table contains one. The conversion to
    // std::string has to come first, since adding '\n' to a bare const char* would move the
    // pointer by 10 instead of appending. For a pair listed twice, emplace keeps the first row and
    // ignores the later one.
    for (const BuiltinText& text : kBuiltinEnglish)
      byName.emplace(std::string(text.section) + '\n' + text.key, text.text);
    return byName;
  }();
  // Must join the parts exactly as the loop above does, or nothing would be found. The map is
  // keyed by std::string, so a temporary string is built for each lookup.
  auto found = texts.find(std::string(section) + '\n' + std::string(key));
  // An empty view can only mean an unknown name, because no row has an empty text.
  return found == texts.end() ? std::string_view() : found->second;
}

}  // namespace appfiles
