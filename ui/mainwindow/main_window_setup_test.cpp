// The main window as the user first sees it, its layout, and the keys and commands that end it.

#include <wx/bmpbuttn.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "appfiles/interface_texts.h"
#include "main_window_fixture.h"

namespace ui {

namespace {

// Checks the window through its real controls: tests press buttons, choose menu items and send
// keys, then read the controls, the probed state and the messages the prompter collected. Work the
// window posts to itself, such as refilling the format list, shows only once events are pumped, so
// such results are awaited. A conversion is played by setting session->converting, with no encoder
// running.
std::vector<std::string> itemsOf(wxComboBox* list) {
  std::vector<std::string> items;
  for (unsigned int i = 0; i < list->GetCount(); ++i) {
    items.push_back(std::string(list->GetString(i).utf8_str()));
  }
  return items;
}

// Makes a choice that counts as the user's. SetSelection alone sends no event and so leaves
// nothing remembered; the event sent afterwards is what makes the window remember the name.
void chooseFormat(wxComboBox* list, const std::string& name) {
  list->SetSelection(list->FindString(wxString::FromUTF8(name), true));
  wxCommandEvent event(wxEVT_COMBOBOX, IDC_FORMAT_LIST);
  event.SetEventObject(list);
  event.SetInt(list->GetSelection());
  list->ProcessWindowEvent(event);
}

}  // namespace

TEST_F(MainWindowTest, FileListIsEmptyWithSixTitledColumnsAndCheckBoxes) {
  const std::string english = files.languageFolder + "English.ini";
  ASSERT_EQ(fileList()->GetColumnCount(), 6);
  int totalWidth = 0;
  for (int column = 0; column < 6; ++column) {
    wxListItem item;
    // The mask says which fields GetColumn fills in, so it has to ask for both the text and the
    // width before the call.
    item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
    fileList()->GetColumn(column, item);
    EXPECT_EQ(item.GetText(),
              wxString::FromUTF8(readTextFrom(english, appfiles::texts::kColumnTitles[column])));
    // Two empty texts would also be equal, so a title missing from the language file is caught
    // here.
    EXPECT_FALSE(item.GetText().empty());
    // Each title fits its column, and together the columns fill the list.
    EXPECT_GT(item.GetWidth(), fileList()->GetTextExtent(item.GetText()).x) << column;
    totalWidth += item.GetWidth();
  }
  // An exact sum means no unused strip at the right and no need to scroll sideways.
  EXPECT_EQ(totalWidth, fileList()->GetClientSize().x);
  EXPECT_EQ(fileList()->GetItemCount(), 0);
  EXPECT_TRUE(fileList()->HasCheckBoxes());
  EXPECT_TRUE(fileList()->HasFlag(wxLC_HRULES | wxLC_VRULES));
}

TEST_F(MainWindowTest, FormatListHoldsTheAudioPresetsWithAc3Selected) {
  const std::vector<std::string> audio{"AC3 High Quality(1400 Kbps)",
                                       "AIFF High Quality(1400 Kbps)",
                                       "AMR High Quality",
                                       "AU High Quality(1400 Kbps)",
                                       "FLAC Lossless",
                                       "M4A AAC High Quality(192 Kbps)",
                                       "MP3 CD Quality(128 Kbps)",
                                       "MP3 High Quality(160 Kbps)",
                                       "MPEG High Quality(160 Kbps)",
                                       "OGG High Quality(128 Kbps)",
                                       "Opus High Quality(128 Kbps)",
                                       "WAV High Quality(1400 Kbps)"};
  EXPECT_EQ(itemsOf(formatList()), audio);
  EXPECT_EQ(formatList()->GetStringSelection(), "AC3 High Quality(1400 Kbps)");
  EXPECT_EQ(probe().state().currentPresetKind, core::PresetKind::Audio);
}

TEST_F(MainWindowTest, OnlyTheClearSwitchAndHomePageButtonsAreHidden) {
  // These controls exist although they are hidden, so other tests can still press the kind
  // switches.
  for (int id : {IDC_CLEAR_LIST, IDC_AUDIO_SWITCH, IDC_VIDEO_SWITCH, IDC_HOME_PAGE}) {
    EXPECT_FALSE(control(id)->IsShown()) << id;
  }
  for (int id :
       {IDC_ADD_FILES, IDC_REMOVE, IDC_CONVERT, IDC_ABOUT, IDC_CLOSE, IDC_BROWSE, IDC_OPEN_FOLDER,
        IDC_KIND_PICTURE, IDC_FILE_LIST, IDC_FORMAT_LIST, IDC_OUTPUT_FOLDER}) {
    EXPECT_TRUE(control(id)->IsShown()) << id;
  }
}

TEST_F(MainWindowTest, OutputFolderFieldShowsTheDefaultFolderAndHasTheFocus) {
  auto* field = static_cast<wxTextCtrl*>(control(IDC_OUTPUT_FOLDER));
  EXPECT_EQ(field->GetValue(), wxString::FromUTF8(appfiles::defaultOutputFolder()));
  // The toolkit may give the focus only after the window is shown and events are handled, so it is
  // awaited.
  EXPECT_TRUE(pumpUntil([field] { return wxWindow::FindFocus() == field; }));
}

TEST_F(MainWindowTest, ButtonsShowTheirImagesAtTheirSizes) {
  const std::pair<int, wxSize> images[] = {
      {IDC_ADD_FILES, {32, 32}},     {IDC_REMOVE, {32, 32}},       {IDC_CLEAR_LIST, {32, 32}},
      {IDC_HOME_PAGE, {32, 32}},     {IDC_ABOUT, {32, 32}},        {IDC_CLOSE, {32, 32}},
      {IDC_CONVERT, {32, 32}},       {IDC_BROWSE, {22, 12}},       {IDC_OPEN_FOLDER, {23, 19}},
      {IDC_AUDIO_SWITCH, {139, 21}}, {IDC_VIDEO_SWITCH, {139, 21}}};
  for (const auto& [id, size] : images) {
    const wxBitmap image = static_cast<wxBitmapButton*>(control(id))->GetBitmapLabel();
    // An invalid bitmap has no size to ask for, so the test stops here if an image failed to load.
    ASSERT_TRUE(image.IsOk()) << id;
    EXPECT_EQ(image.GetSize(), size) << id;
  }
  EXPECT_EQ(static_cast<wxStaticBitmap*>(control(IDC_KIND_PICTURE))->GetBitmap().GetSize(),
            wxSize(75, 75));
}

TEST_F(MainWindowTest, ToolbarCommandHidesAndShowsTheButtonRow) {
  chooseMenu(ID_VIEW_TOOLBAR);
  EXPECT_FALSE(isChecked(ID_VIEW_TOOLBAR));
  for (int id : {IDC_ADD_FILES, IDC_REMOVE, IDC_CLEAR_LIST, IDC_HOME_PAGE, IDC_ABOUT, IDC_CLOSE,
                 IDC_CONVERT}) {
    EXPECT_FALSE(control(id)->IsShown()) << id;
  }

  chooseMenu(ID_VIEW_TOOLBAR);
  EXPECT_TRUE(isChecked(ID_VIEW_TOOLBAR));
  // Leaves out the clear and home page buttons: showing the row again must bring back only what
  // was visible before, not every button it hid.
  for (int id : {IDC_ADD_FILES, IDC_REMOVE, IDC_ABOUT, IDC_CLOSE, IDC_CONVERT}) {
    EXPECT_TRUE(control(id)->IsShown()) << id;
  }
  EXPECT_FALSE(control(IDC_CLEAR_LIST)->IsShown());
  EXPECT_FALSE(control(IDC_HOME_PAGE)->IsShown());
}

TEST_F(MainWindowTest, GridLinesCommandKeepsTheCheckBoxes) {
  chooseMenu(ID_VIEW_GRID_LINES);
  EXPECT_FALSE(isChecked(ID_VIEW_GRID_LINES));
  EXPECT_FALSE(fileList()->HasFlag(wxLC_HRULES));
  // The grid lines are style flags of the list, and changing them must not cost it its check
  // boxes; this is checked after both switches.
  EXPECT_TRUE(fileList()->HasCheckBoxes());
  chooseMenu(ID_VIEW_GRID_LINES);
  EXPECT_TRUE(isChecked(ID_VIEW_GRID_LINES));
  EXPECT_TRUE(fileList()->HasFlag(wxLC_HRULES | wxLC_VRULES));
  EXPECT_TRUE(fileList()->HasCheckBoxes());
}

TEST_F(MainWindowTest, KindSwitchRefillsTheListAndRemembersTheChoicePerKind) {
  chooseFormat(formatList(), "OGG High Quality(128 Kbps)");
  EXPECT_EQ(probe().state().rememberedAudioPreset, "OGG High Quality(128 Kbps)");

  pressButton(IDC_VIDEO_SWITCH);
  // Right after the press the 12 audio presets are still listed; the 39 video presets replace them
  // once the posted message is handled.
  EXPECT_EQ(formatList()->GetCount(), 12u) << "the refill waits for the posted message";
  ASSERT_TRUE(pumpUntil([this] { return formatList()->GetCount() == 39; }));
  const std::vector<std::string> video = itemsOf(formatList());
  EXPECT_EQ(video.front(), "3GP Video(29.97 fps; 352x288; AAC)");
  EXPECT_EQ(video.back(), "Zune WMV(WMV2; 25 fps; 320x240; wma)");
  // With nothing remembered for a kind, the refill selects its first item.
  EXPECT_EQ(formatList()->GetSelection(), 0) << "no video preset chosen yet";

  pressButton(IDC_AUDIO_SWITCH);
  ASSERT_TRUE(pumpUntil([this] { return formatList()->GetCount() == 12; }));
  // The refill has replaced every item since the choice was made, so the selection comes back from
  // the remembered name.
  EXPECT_EQ(formatList()->GetStringSelection(), "OGG High Quality(128 Kbps)");
}

TEST_F(MainWindowTest, SwitchToTheKindAlreadyShownPostsNoRefill) {
  // Index 3 is the AU preset. A refill with nothing remembered would go back to index 0, so
  // finding 3 again shows that none took place.
  formatList()->SetSelection(3);  // not the user's choice: remembers nothing
  pressButton(IDC_AUDIO_SWITCH);
  // A refill would arrive as a posted message, so the events have to be handled before its absence
  // means anything.
  ASSERT_TRUE(pumpUntilSettled());
  EXPECT_EQ(formatList()->GetSelection(), 3);
  EXPECT_TRUE(probe().state().rememberedAudioPreset.empty());
}

TEST_F(MainWindowTest, ExitIsRefusedWhileConvertingAndClosesOtherwise) {
  // The refusal depends on this flag alone here. The message and the open window are checked at
  // once, then the flag is cleared to show that the same window can close.
  session->converting = true;
  chooseMenu(ID_FILE_EXIT);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text,
            appfiles::readInterfaceText(files, appfiles::texts::kBusyConvertingText));
  // The comparison above would also hold if both texts were empty.
  EXPECT_FALSE(prompter.messages[0].text.empty());
  EXPECT_EQ(prompter.messages[0].caption, "Tarnvox Audio Converter");
  EXPECT_FALSE(closing());

  session->converting = false;
  pressButton(IDC_CLOSE);
  EXPECT_TRUE(closing());
}

TEST_F(MainWindowTest, NeitherEscapeNorEnterClosesTheWindow) {
  // Escape comes twice, so a window that only ignored the first press would be noticed.
  for (int key : {WXK_RETURN, WXK_ESCAPE, WXK_ESCAPE}) {
    pressKey(key);
    // A key may take effect late; handling all events first keeps a delayed close from slipping
    // past the check.
    ASSERT_TRUE(pumpUntilSettled());
    EXPECT_FALSE(closing()) << key;
  }
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(MainWindowTest, CtrlQQuitsInEitherLanguage) {
  for (appfiles::Language language : {appfiles::Language::English, appfiles::Language::Chinese}) {
    // The first language ends the window of the fixture, so the second needs a new one.
    if (!window) {
      files = appfiles::ApplicationFiles{};
      SetUp();
    }
    // Switching the language changes the menu texts, and the shortcut has to work with both sets.
    window->selectLanguage(language);
    typeIntoWindow('q', wxMOD_CONTROL);
    EXPECT_TRUE(pumpUntil([this] { return closing(); }));
    // Waits for the end of the window, not just for its closing, so that the test above for a null
    // window holds in the next round.
    ASSERT_TRUE(pumpUntil([this] { return !window; }));
  }
}

TEST_F(MainWindowTest, DraggingTheBodyMovesTheWindow) {
  const wxPoint start = window->GetPosition();
  // A point of the body outside every control: right of the toolbar row.
  const wxPoint grab = control(IDC_FILE_LIST)->GetParent()->ClientToScreen(wxPoint(400, 20));
  wxUIActionSimulator mouse;
  movePointer(mouse, grab);
  mouse.MouseDown();
  // Moving before the press has been registered would be a plain pointer move and not a drag.
  ASSERT_TRUE(pumpUntil([] { return wxGetMouseState().LeftIsDown(); }));
  movePointer(mouse, grab + wxPoint(60, 40));
  mouse.MouseUp();
  // The window follows the pointer by the same distance: from 100, 100 it ends at 160, 140. The
  // move is carried out later, so it is awaited.
  EXPECT_TRUE(pumpUntil([&] { return window->GetPosition() == start + wxPoint(60, 40); }))
      << "window at " << window->GetPosition().x << "," << window->GetPosition().y;
}

}  // namespace ui
