#pragma once
// Interface texts: the texts the user reads come from the current language file, by section and
// key, read at the moment of use into a buffer of 30, 50 or 260 characters. The section and key
// names ("ID_CanSpot") and the buffer cuts are those the language files use; docs/names.md says
// what they mean.
//
// A few texts are fixed in the code instead: the language files on users' machines, which are read
// as they are, hold no key for them (or, for the Active item, one text where the window shows two
// by turns):
// - "ERROR" (core::kErrorStatus), which starts the Progress cell of a skipped or failed row;
// - "…", the Time Length cell of a row whose probe has not answered yet (the window's file list);
// - the Active menu's first item while a batch runs, "Stop Converting" or its Chinese form
//   (convertMenuLabel below);
// - the View > Language items, each named in its own language (their keys are no longer read);
// - the start-up messages of application_files.h: the settings file too large to read, and
//   "error!" when the program's own folder is unknown.

#include <array>
#include <span>
#include <string>

#include "appfiles/application_files.h"
#include "appfiles/language_files.h"  // the file the texts are read from is chosen there

namespace appfiles {

struct TextKey {
  const char* section;
  const char* key;
  int bufferSize;  // the value is cut to bufferSize - 1 characters (see readInterfaceText)
  const char* purpose;
};

// The key tables read best as one line per key.
// clang-format off
namespace texts {
// Section "static"
inline constexpr TextKey kConvertToLabel{"static", "ID_STATIC1", 30, "label 1090 beside the format list"};
inline constexpr TextKey kSaveToLabel{"static", "ID_STATIC2", 30, "label 1089 beside the output-folder field"};

// Section "list": the file list's column titles, column 0 to 5 (the keys name the columns by
// number, so a column keeps its key wherever the list shows it).
inline constexpr TextKey kFileNameTitle{"list", "GetHeaderCtrl()->SetItem(0,&hd)", 30, "column 0 title, File Name"};
inline constexpr TextKey kTimeLengthTitle{"list", "GetHeaderCtrl()->SetItem(1,&hd)", 30, "column 1 title, Time Length"};
inline constexpr TextKey kProgressTitle{"list", "GetHeaderCtrl()->SetItem(2,&hd)", 30, "column 2 title, Progress"};
inline constexpr TextKey kInputSizeTitle{"list", "GetHeaderCtrl()->SetItem(3,&hd)", 30, "column 3 title, Size (of the input)"};
inline constexpr TextKey kOutputTitle{"list", "GetHeaderCtrl()->SetItem(4,&hd)", 30, "column 4 title, Output"};
inline constexpr TextKey kOutputSizeTitle{"list", "GetHeaderCtrl()->SetItem(5,&hd)", 30, "column 5 title, File Size (of the output)"};
inline constexpr std::array<TextKey, 6> kColumnTitles{
    kFileNameTitle, kTimeLengthTitle, kProgressTitle, kInputSizeTitle, kOutputTitle, kOutputSizeTitle};

// Section "menu": the five menu-bar titles, left to right.
inline constexpr std::array<TextKey, 5> kMenuTitles{{
    {"menu", "MF_POPUP0", 30, "menu title File"},
    {"menu", "MF_POPUP1", 30, "menu title Edit"},
    {"menu", "MF_POPUP2", 30, "menu title View"},
    {"menu", "MF_POPUP3", 30, "menu title Active"},
    {"menu", "MF_POPUP4", 30, "menu title Help"},
}};

// Section "menubutton": the menu items.
inline constexpr TextKey kAddFilesItem{"menubutton", "ID_fileadd", 30, "File > Add Files (32793)"};
inline constexpr TextKey kAddFolderItem{"menubutton", "ID_fileaddfolder", 30, "File > Add Folder (32812)"};
inline constexpr TextKey kRemoveFilesItem{"menubutton", "ID_fileremove", 30, "File > Remove Files (32794)"};
inline constexpr TextKey kExitItem{"menubutton", "ID_exit", 30, "File > Exit (32795)"};
inline constexpr TextKey kClearAllItem{"menubutton", "ID_clearall", 30, "Edit > Clear All (32796)"};
inline constexpr TextKey kCheckAllItem{"menubutton", "ID_selectedall", 30, "Edit > Check All (32797)"};
inline constexpr TextKey kUncheckAllItem{"menubutton", "ID_unselectedall", 30, "Edit > Uncheck All (32799)"};
inline constexpr TextKey kInvertCheckItem{"menubutton", "ID_selectoppsite", 30, "Edit > Invert Check (32801)"};
inline constexpr TextKey kToolbarItem{"menubutton", "ID_toolbar", 30, "View > Toolbar (32802)"};
inline constexpr TextKey kGridLinesItem{"menubutton", "ID_gridlines", 30, "View > List Grid Line (32803)"};
inline constexpr TextKey kLanguageMenu{"menubutton", "ID_Language", 30, "View > Language submenu"};
inline constexpr TextKey kEnglishItem{"menubutton", "ID_English", 30, "View > Language > English (32810)"};
inline constexpr TextKey kChineseItem{"menubutton", "ID_Chinese", 30, "View > Language > Chinese (32811)"};
inline constexpr TextKey kConvertItem{"menubutton", "ID_stopconvert", 30, "Active > Start Converting (32804)"};
inline constexpr TextKey kHomePageItem{"menubutton", "ID_visithomepage", 30, "Help > Visit Home Page (32806)"};
inline constexpr TextKey kAboutItem{"menubutton", "ID_aboutversion", 30, "Help > About (32807)"};
inline constexpr TextKey kRemoveSelectedItem{"menubutton", "ID_removeselected", 30, "Edit > Remove Selected (32814)"};
inline constexpr std::array<TextKey, 17> kMenuItems{
    kAddFilesItem,   kAddFolderItem,   kRemoveFilesItem, kExitItem,     kClearAllItem,    kCheckAllItem,
    kUncheckAllItem, kInvertCheckItem, kToolbarItem,  kGridLinesItem,   kLanguageMenu,
    kEnglishItem,    kChineseItem,     kConvertItem,  kHomePageItem,    kAboutItem,
    kRemoveSelectedItem};

// Section "buttonTIPS": tooltips, in the order they are registered.
inline constexpr std::array<TextKey, 8> kButtonTips{{
    {"buttonTIPS", "IDC_ButtAddFiles", 30, "tooltip of 1015, add files"},
    {"buttonTIPS", "IDC_ButtRemove", 30, "tooltip of 1016, remove checked entries"},
    {"buttonTIPS", "IDConvert", 30, "tooltip of 1011, start or stop converting"},
    {"buttonTIPS", "IDC_Butt_website", 30, "tooltip of 1054, visit the home page"},
    {"buttonTIPS", "IDC_ButtAbout", 30, "tooltip of 1050, About"},
    {"buttonTIPS", "IDC_BUTT_Close", 30, "tooltip of 1043, close the window"},
    {"buttonTIPS", "IDC_browse", 30, "tooltip of 1022, choose the output folder"},
    {"buttonTIPS", "IDC_open", 30, "tooltip of 1023, open the output folder"},
}};

// Section "StopConvert": status texts and messages.
inline constexpr TextKey kWaitingStatusText{"StopConvert", "ID_StatusStart", 50, "status of an added file"};
inline constexpr TextKey kNoDurationText{"StopConvert", "ID_CanSpot", 50, "Time Length of a file with no duration"};
inline constexpr TextKey kFinishedStatusText{"StopConvert", "ID_StatusEnd", 50, "status of a converted file"};
inline constexpr TextKey kBusyConvertingText{"StopConvert", "ID_Cannot", 50, "refusal while converting"};
inline constexpr TextKey kAddFolderPickerText{"StopConvert", "ID_AddFolderInfo", 260, "instruction of the folder picker of File > Add Folder"};
inline constexpr TextKey kFolderPickerText{"StopConvert", "ID_BrowseInfo", 50, "instruction of the folder picker"};
inline constexpr TextKey kNoOutputFolderText{"StopConvert", "ID_DesInfo", 260, "Convert with an empty output folder"};
inline constexpr TextKey kCannotCreateFolderText{"StopConvert", "ID_CreatDesFalse", 260, "output folder cannot be created (path follows)"};
inline constexpr TextKey kFolderNotFullPathText{"StopConvert", "ID_DesNotFullPath", 260, "output folder typed as a relative path (the text follows)"};
inline constexpr TextKey kStopQuestionText{"StopConvert", "ID_IfStop", 50, "question of the stop confirmation"};
inline constexpr TextKey kStopQuestionCaption{"StopConvert", "ID_IfStopPrompt", 50, "caption of the stop confirmation"};
inline constexpr TextKey kStoppedText{"StopConvert", "ID_Stop", 50, "message after a stop"};
inline constexpr TextKey kStoppedStatusText{"StopConvert", "ID_StatusStopped", 50, "status of a row stopped while it converted"};
inline constexpr TextKey kEndedEarlyStatusText{"StopConvert", "ID_StatusEndedEarly", 260, "status of a converted row whose source ended early (%1 where it ended, %2 its stated length)"};
inline constexpr TextKey kQuitQuestionText{"StopConvert", "ID_QuitConverting", 260, "question when the window is closed during a batch"};
inline constexpr TextKey kQuitUnconvertedText{"StopConvert", "ID_QuitUnconverted", 260, "question when the window is closed with checked files not converted"};
inline constexpr TextKey kDontAskAgainText{"StopConvert", "ID_DontAskAgain", 50, "check box under that question"};
inline constexpr TextKey kEncoderMissingText{"StopConvert", "ID_NoFfmpeg", 260, "Convert when ffmpeg is not installed"};
inline constexpr TextKey kOptionsNotSavedText{"StopConvert", "ID_SaveOptionsFalse", 260, "options.ini cannot be written (path follows)"};

// Section "aboutdialog", read from the file of the interface language at each opening.
inline constexpr TextKey kAboutWebsite{"aboutdialog", "ID_website", 50, "About: Visit website button (1065)"};
inline constexpr TextKey kAboutOk{"aboutdialog", "ID_OK", 50, "About: OK button"};
inline constexpr TextKey kAboutCopyright{"aboutdialog", "ID_Copyright", 50, "About: copyright line (1042)"};
inline constexpr TextKey kAboutProductName{"aboutdialog", "ID_SoftName", 50, "About: product name line (1041)"};
inline constexpr TextKey kAboutCaption{"aboutdialog", "ID_caption", 50, "About: caption"};

// Active > Files at Once, the window title's progress while a batch runs, and the notice at its
// end. "%1" and "%2" stand for numbers.
inline constexpr TextKey kFilesAtOnceMenu{"menubutton", "ID_FilesAtOnce", 30, "Active > Files at Once submenu"};
inline constexpr TextKey kOnePerCoreItem{"menubutton", "ID_OnePerCore", 30, "Active > Files at Once > One per Core"};
inline constexpr TextKey kSecondsLeftText{"BatchProgress", "ID_SecondsLeft", 50, "title: time left under a minute (%1 seconds)"};
inline constexpr TextKey kMinutesLeftText{"BatchProgress", "ID_MinutesLeft", 50, "title: time left under an hour (%1 minutes)"};
inline constexpr TextKey kHoursLeftText{"BatchProgress", "ID_HoursLeft", 50, "title: time left (%1 hours, %2 minutes)"};
inline constexpr TextKey kOneFileConvertedText{"BatchProgress", "ID_OneConverted", 50, "notice at the end: one file converted"};
inline constexpr TextKey kFilesConvertedText{"BatchProgress", "ID_FilesConverted", 50, "notice at the end: %1 files converted"};
inline constexpr TextKey kFilesFailedText{"BatchProgress", "ID_FilesFailed", 50, "added to the notice when files failed (%1 of them)"};
inline constexpr std::array<TextKey, 8> kBatchTexts{
    kFilesAtOnceMenu,     kOnePerCoreItem,       kSecondsLeftText,    kMinutesLeftText,
    kHoursLeftText,       kOneFileConvertedText, kFilesConvertedText, kFilesFailedText};

// The status line under the file list: how the last batch ended ("%1 converted, %2 failed, %3
// skipped in %4", %4 the time it took) and its link to the output folder, or why Convert did not
// start one.
inline constexpr TextKey kEndSummaryText{"StatusLine", "ID_EndSummary", 50, "status line at a batch's end (%1 converted, %2 failed, %3 skipped, %4 time taken)"};
inline constexpr TextKey kStoppedSummaryText{"StatusLine", "ID_StoppedSummary", 50, "the same for a stopped batch (%1 is the summary)"};
inline constexpr TextKey kTookSecondsText{"StatusLine", "ID_TookSeconds", 50, "time taken under a minute (%1 seconds)"};
inline constexpr TextKey kTookMinutesText{"StatusLine", "ID_TookMinutes", 50, "time taken under an hour (%1 minutes, %2 seconds)"};
inline constexpr TextKey kTookHoursText{"StatusLine", "ID_TookHours", 50, "time taken (%1 hours, %2 minutes)"};
inline constexpr TextKey kOpenFolderLinkText{"StatusLine", "ID_OpenFolder", 50, "link to the output folder after a batch"};
inline constexpr TextKey kNothingCheckedText{"StatusLine", "ID_NothingChecked", 50, "Convert with no checked file"};
inline constexpr TextKey kEndedEarlySummaryText{"StatusLine", "ID_EndedEarlySummary", 260, "the summary when sources ended early (%1 the summary, %2 how many)"};
inline constexpr TextKey kOneAlreadyListedText{"StatusLine", "ID_OneAlreadyListed", 260, "one added file was already in the list"};
inline constexpr TextKey kAlreadyListedText{"StatusLine", "ID_AlreadyListed", 260, "added files already in the list (%1 of them)"};
inline constexpr TextKey kAlbumNotesSummaryText{"StatusLine", "ID_AlbumNotesSummary", 260, "the summary when albums got no album gain (%1 the summary, %2 how many albums); the line's tooltip says why"};
inline constexpr std::array<TextKey, 11> kStatusLineTexts{
    kEndSummaryText,  kStoppedSummaryText, kTookSecondsText,   kTookMinutesText,
    kTookHoursText,   kOpenFolderLinkText, kNothingCheckedText, kEndedEarlySummaryText,
    kOneAlreadyListedText, kAlreadyListedText, kAlbumNotesSummaryText};

// Active > Keep Folder Structure, Active > When the Output Exists and the status of a row skipped
// because its output exists.
inline constexpr TextKey kKeepStructureItem{"OutputChoices", "ID_KeepStructure", 50, "Active > Keep Folder Structure"};
inline constexpr TextKey kIfOutputExistsMenu{"OutputChoices", "ID_IfOutputExists", 50, "Active > When the Output Exists submenu"};
inline constexpr TextKey kExistsNumberItem{"OutputChoices", "ID_ExistsNumber", 50, "Active > When the Output Exists > Number"};
inline constexpr TextKey kExistsSkipItem{"OutputChoices", "ID_ExistsSkip", 50, "Active > When the Output Exists > Skip"};
inline constexpr TextKey kExistsOverwriteItem{"OutputChoices", "ID_ExistsOverwrite", 50, "Active > When the Output Exists > Overwrite"};
inline constexpr TextKey kOutputExistsStatusText{"OutputChoices", "ID_OutputExists", 50, "status of a row skipped because its output exists"};
inline constexpr TextKey kEmbedFolderArtItem{"OutputChoices", "ID_EmbedFolderArt", 50, "Active > Embed Folder Art"};
inline constexpr TextKey kBesideSourceItem{"OutputChoices", "ID_BesideSource", 50, "Active > Save Beside Each Source"};
inline constexpr TextKey kTrashOriginalsItem{"OutputChoices", "ID_TrashOriginals", 100, "Active > Move the Originals to the Trash after a successful conversion"};
inline constexpr TextKey kReplayGainItem{"OutputChoices", "ID_ReplayGain", 50, "Active > Write ReplayGain Tags"};
inline constexpr TextKey kNormalizeItem{"OutputChoices", "ID_Normalize", 50, "Active > Normalize Loudness (-16 LUFS)"};
inline constexpr std::array<TextKey, 11> kOutputChoiceTexts{
    kKeepStructureItem, kIfOutputExistsMenu,  kExistsNumberItem,
    kExistsSkipItem,    kExistsOverwriteItem, kOutputExistsStatusText, kEmbedFolderArtItem,
    kBesideSourceItem,  kTrashOriginalsItem,  kReplayGainItem,         kNormalizeItem};

// Active > Presets... and its dialog, which makes the user's own presets.
inline constexpr TextKey kPresetsMenuItem{"PresetDialog", "ID_MenuItem", 50, "Active > Presets... menu item"};
inline constexpr TextKey kPresetsCaption{"PresetDialog", "ID_Caption", 50, "caption of the presets dialog"};
inline constexpr TextKey kPresetsNew{"PresetDialog", "ID_New", 50, "button that makes a new preset"};
inline constexpr TextKey kPresetsDelete{"PresetDialog", "ID_Delete", 50, "button that deletes the selected preset"};
inline constexpr TextKey kPresetsNewName{"PresetDialog", "ID_NewName", 50, "name a new preset starts with"};
inline constexpr TextKey kPresetsName{"PresetDialog", "ID_Name", 50, "label of the name field"};
inline constexpr TextKey kPresetsFormat{"PresetDialog", "ID_Format", 50, "label of the format list"};
inline constexpr TextKey kPresetsMode{"PresetDialog", "ID_Mode", 50, "label of the setting kind list"};
inline constexpr TextKey kPresetsValue{"PresetDialog", "ID_Value", 50, "label of the setting's value list"};
inline constexpr TextKey kPresetsSampleRate{"PresetDialog", "ID_SampleRate", 50, "label of the sample rate list"};
inline constexpr TextKey kPresetsChannels{"PresetDialog", "ID_Channels", 50, "label of the channels list"};
inline constexpr TextKey kPresetsKeepSource{"PresetDialog", "ID_KeepSource", 50, "keep the source's rate or channels"};
inline constexpr TextKey kPresetsStereo{"PresetDialog", "ID_Stereo", 50, "two channels"};
inline constexpr TextKey kPresetsMono{"PresetDialog", "ID_Mono", 50, "one channel"};
inline constexpr TextKey kPresetsBitRate{"PresetDialog", "ID_BitRate", 50, "mode: a bit rate"};
inline constexpr TextKey kPresetsVbrLevel{"PresetDialog", "ID_VbrLevel", 50, "mode: MP3 variable bit rate level"};
inline constexpr TextKey kPresetsQuality{"PresetDialog", "ID_Quality", 50, "mode: Vorbis quality"};
inline constexpr TextKey kPresetsCompression{"PresetDialog", "ID_Compression", 50, "mode: FLAC compression level"};
inline constexpr TextKey kPresetsBitDepth{"PresetDialog", "ID_BitDepth", 50, "mode: bits per sample"};
inline constexpr TextKey kPresetsFixed{"PresetDialog", "ID_Fixed", 50, "mode of AC-3, which has no setting"};
inline constexpr TextKey kPresetsOptions{"PresetDialog", "ID_Options", 50, "label of the encoder options line"};
inline constexpr TextKey kPresetsSizePerMinute{"PresetDialog", "ID_SizePerMinute", 50, "expected size (%1 megabytes)"};
inline constexpr TextKey kPresetsOk{"PresetDialog", "ID_OK", 50, "OK button"};
inline constexpr TextKey kPresetsCancel{"PresetDialog", "ID_Cancel", 50, "Cancel button"};
inline constexpr std::array<TextKey, 24> kPresetDialogTexts{
    kPresetsMenuItem, kPresetsCaption, kPresetsNew, kPresetsDelete, kPresetsNewName, kPresetsName, kPresetsFormat, kPresetsMode, kPresetsValue, kPresetsSampleRate, kPresetsChannels, kPresetsKeepSource, kPresetsStereo, kPresetsMono, kPresetsBitRate, kPresetsVbrLevel, kPresetsQuality, kPresetsCompression, kPresetsBitDepth, kPresetsFixed, kPresetsOptions, kPresetsSizePerMinute, kPresetsOk, kPresetsCancel};
// Active > Output Names... and its dialog; the words a missing tag gives in an output's name.
inline constexpr TextKey kNamesMenuItem{"OutputNames", "ID_MenuItem", 50, "Active > Output Names... menu item"};
inline constexpr TextKey kNamesCaption{"OutputNames", "ID_Caption", 50, "caption of the output names dialog"};
inline constexpr TextKey kNamesPattern{"OutputNames", "ID_Pattern", 50, "label of the name pattern field"};
inline constexpr TextKey kNamesFields{"OutputNames", "ID_Fields", 260, "the fields a pattern may hold"};
inline constexpr TextKey kNamesExample{"OutputNames", "ID_Example", 50, "label of the example name"};
inline constexpr TextKey kNamesSafeNames{"OutputNames", "ID_SafeNames", 100, "check box: replace characters other systems refuse"};
inline constexpr TextKey kNamesLowerCase{"OutputNames", "ID_LowerCase", 100, "check box: lower-case extensions"};
inline constexpr TextKey kNamesDefault{"OutputNames", "ID_Default", 50, "button that restores the source's own name"};
inline constexpr TextKey kUnknownArtist{"OutputNames", "ID_UnknownArtist", 50, "name part for a missing artist tag"};
inline constexpr TextKey kUnknownAlbum{"OutputNames", "ID_UnknownAlbum", 50, "name part for a missing album tag"};
inline constexpr TextKey kUnknownTitle{"OutputNames", "ID_UnknownTitle", 50, "name part for a missing title of a source without a name"};
inline constexpr TextKey kUnknownYear{"OutputNames", "ID_UnknownYear", 50, "name part for a missing year tag"};
inline constexpr TextKey kUnknownGenre{"OutputNames", "ID_UnknownGenre", 50, "name part for a missing genre tag"};
inline constexpr TextKey kNamesOk{"OutputNames", "ID_OK", 50, "OK button"};
inline constexpr TextKey kNamesCancel{"OutputNames", "ID_Cancel", 50, "Cancel button"};
inline constexpr std::array<TextKey, 15> kOutputNamesTexts{
    kNamesMenuItem, kNamesCaption, kNamesPattern, kNamesFields, kNamesExample, kNamesSafeNames, kNamesLowerCase, kNamesDefault, kUnknownArtist, kUnknownAlbum, kUnknownTitle, kUnknownYear, kUnknownGenre, kNamesOk, kNamesCancel};
}  // namespace texts
// clang-format on

// Every key a language file holds.
std::span<const TextKey> allTextKeys();

// The text of `key` in the current language file (languageFilePath), in UTF-8; the built-in
// English text when the key, the file or the path is missing or the value is empty. A value that is
// not UTF-8 is taken as GBK, as a Windows install writes Chinese.ini. The text is cut to bufferSize
// - 1 bytes as measured in GBK (an ASCII character one, any other character two), never in the
// middle of a character, so a file gives the same text in either encoding.
std::string readInterfaceText(const ApplicationFiles& files, const TextKey& key);

// The Active menu's first item: the language file's ID_stopconvert text while idle ("Start
// Converting"; a user's own file may still say "Star Converting", see docs/names.md), and "Stop
// Converting" or its Chinese form, chosen by the interface language, while a batch runs.
std::string convertMenuLabel(const ApplicationFiles& files, bool converting);

// The same, from a given language file.
std::string readTextFrom(const std::string& languageFile, const TextKey& key);

// True when `path` is a language file at all: a readable file (not over the size limit) that
// holds a value for at least one interface key. An empty or garbage file counts as missing.
bool isUsableLanguageFile(const std::string& path);

}  // namespace appfiles
