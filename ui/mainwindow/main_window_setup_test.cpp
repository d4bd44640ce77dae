// The main window as the user first sees it, its layout, and the keys and commands that end it.

#include <wx/bmpbuttn.h>
#include <wx/display.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "appfiles/interface_texts.h"
#include "main_window_fixture.h"

namespace ui {

namespace {

struct ExpectedRect {
  int id;
  int left, top, width, height;
};

// The toolkit's combo box keeps its own closed height, so only its place and width are checked.
void expectRects(wxWindow* window, const std::vector<ExpectedRect>& expected) {
  for (const ExpectedRect& rect : expected) {
    SCOPED_TRACE(testing::Message() << "control " << rect.id);
    const wxRect actual = window->FindWindow(rect.id)->GetRect();
    EXPECT_EQ(actual.x, rect.left);
    EXPECT_EQ(actual.y, rect.top);
    EXPECT_EQ(actual.width, rect.width);
    if (rect.id != IDC_FORMAT_LIST) {
      EXPECT_EQ(actual.height, rect.height);
    }
  }
}

std::vector<std::string> itemsOf(wxComboBox* list) {
  std::vector<std::string> items;
  for (unsigned int i = 0; i < list->GetCount(); ++i) {
    items.push_back(std::string(list->GetString(i).utf8_str()));
  }
  return items;
}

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
  const int widths[] = {80, 80, 60, 80, 100, 80};
  ASSERT_EQ(fileList()->GetColumnCount(), 6);
  for (int column = 0; column < 6; ++column) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
    fileList()->GetColumn(column, item);
    EXPECT_EQ(item.GetText(),
              wxString::FromUTF8(readTextFrom(english, appfiles::texts::kColumnTitles[column])));
    EXPECT_FALSE(item.GetText().empty());
    EXPECT_EQ(item.GetWidth(), widths[column]);
  }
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
  EXPECT_EQ(window->state().currentPresetKind, core::PresetKind::Audio);
}

TEST_F(MainWindowTest, OnlyTheClearSwitchAndHomePageButtonsAreHidden) {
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
    ASSERT_TRUE(image.IsOk()) << id;
    EXPECT_EQ(image.GetSize(), size) << id;
  }
  EXPECT_EQ(static_cast<wxStaticBitmap*>(control(IDC_KIND_PICTURE))->GetBitmap().GetSize(),
            wxSize(75, 75));
}

TEST_F(MainWindowTest, WindowAndControlsSitWhereTheSetUpPlacesThem) {
  const wxSize screen = wxGetDisplaySize();
  EXPECT_EQ(window->GetRect(), wxRect(screen.x / 2 - 251, screen.y / 2 - 180, 502, 360));
  expectRects(window, {{IDC_FILE_LIST, 0, 50, 491, 153},
                       {IDC_OUTPUT_FOLDER, 150, 270, 264, 20},
                       {IDC_FORMAT_LIST, 150, 230, 319, 90},
                       {IDC_FORMAT_LABEL, 80, 230, 69, 20},
                       {IDC_FOLDER_LABEL, 80, 270, 69, 20},
                       {IDC_KIND_PICTURE, 2, 210, 75, 75},
                       {IDC_HOME_PAGE, 144, 0, 48, 48},
                       {IDC_ADD_FILES, 0, 0, 48, 48},
                       {IDC_REMOVE, 48, 0, 48, 48},
                       {IDC_CONVERT, 96, 0, 48, 48},
                       {IDC_ABOUT, 144, 0, 48, 48},
                       {IDC_CLOSE, 192, 0, 48, 48},
                       {IDC_BROWSE, 420, 270, 22, 20},
                       {IDC_OPEN_FOLDER, 447, 270, 22, 20},
                       {IDC_AUDIO_SWITCH, 80, 210, 139, 20},
                       {IDC_VIDEO_SWITCH, 270, 210, 139, 20}});
}

TEST_F(MainWindowTest, ControlsFollowTheWindowSizeWithTheToolbarOnAndOff) {
  struct Case {
    bool toolbarShown;
    int cx, cy;
  };
  for (const Case& size : {Case{true, 700, 500}, Case{false, 640, 420}, Case{true, 560, 380}}) {
    SCOPED_TRACE(testing::Message()
                 << size.cx << "x" << size.cy << " toolbar " << size.toolbarShown);
    if (window->state().toolbarShown != size.toolbarShown) chooseMenu(ID_VIEW_TOOLBAR);
    window->SetClientSize(size.cx, size.cy);
    const wxWindow* body = control(IDC_FILE_LIST)->GetParent();
    ASSERT_TRUE(pumpUntil([&] { return body->GetSize() == wxSize(size.cx, size.cy); }));
    pumpEvents();
    const int cx = size.cx;
    const int cy = size.cy;
    expectRects(window, {{IDC_KIND_PICTURE, 2, cy - 93, 75, 75},
                         {IDC_FOLDER_LABEL, 80, cy - 33, 69, 20},
                         {IDC_FORMAT_LABEL, 80, cy - 73, 69, 30},
                         {IDC_FORMAT_LIST, 150, cy - 73, cx - 173, 90},
                         {IDC_OUTPUT_FOLDER, 150, cy - 33, cx - 228, 20},
                         {IDC_AUDIO_SWITCH, 80, cy - 93, 139, 20},
                         {IDC_VIDEO_SWITCH, 270, cy - 93, 139, 20},
                         {IDC_BROWSE, cx - 72, cy - 33, 22, 20},
                         {IDC_OPEN_FOLDER, cx - 45, cy - 33, 22, 20},
                         size.toolbarShown ? ExpectedRect{IDC_FILE_LIST, 0, 50, cx, cy - 150}
                                           : ExpectedRect{IDC_FILE_LIST, 0, 2, cx, cy - 102},
                         // The toolbar row does not move.
                         {IDC_CLOSE, 192, 0, 48, 48}});
  }
}

TEST_F(MainWindowTest, ToolbarCommandHidesAndShowsTheButtonRow) {
  const wxSize outer = window->GetSize();
  chooseMenu(ID_VIEW_TOOLBAR);
  EXPECT_FALSE(isChecked(ID_VIEW_TOOLBAR));
  for (int id : {IDC_ADD_FILES, IDC_REMOVE, IDC_CLEAR_LIST, IDC_HOME_PAGE, IDC_ABOUT, IDC_CLOSE,
                 IDC_CONVERT}) {
    EXPECT_FALSE(control(id)->IsShown()) << id;
  }
  EXPECT_EQ(control(IDC_FILE_LIST)->GetRect(), wxRect(0, 2, outer.x, outer.y - 157));

  chooseMenu(ID_VIEW_TOOLBAR);
  EXPECT_TRUE(isChecked(ID_VIEW_TOOLBAR));
  for (int id : {IDC_ADD_FILES, IDC_REMOVE, IDC_ABOUT, IDC_CLOSE, IDC_CONVERT}) {
    EXPECT_TRUE(control(id)->IsShown()) << id;
  }
  EXPECT_FALSE(control(IDC_CLEAR_LIST)->IsShown());
  EXPECT_FALSE(control(IDC_HOME_PAGE)->IsShown());
  EXPECT_EQ(control(IDC_FILE_LIST)->GetRect(), wxRect(0, 50, outer.x, outer.y - 205));
}

TEST_F(MainWindowTest, GridLinesCommandKeepsTheCheckBoxes) {
  chooseMenu(ID_VIEW_GRID_LINES);
  EXPECT_FALSE(isChecked(ID_VIEW_GRID_LINES));
  EXPECT_FALSE(fileList()->HasFlag(wxLC_HRULES));
  EXPECT_TRUE(fileList()->HasCheckBoxes());
  chooseMenu(ID_VIEW_GRID_LINES);
  EXPECT_TRUE(isChecked(ID_VIEW_GRID_LINES));
  EXPECT_TRUE(fileList()->HasFlag(wxLC_HRULES | wxLC_VRULES));
  EXPECT_TRUE(fileList()->HasCheckBoxes());
}

TEST_F(MainWindowTest, KindSwitchRefillsTheListAndRemembersTheChoicePerKind) {
  chooseFormat(formatList(), "OGG High Quality(128 Kbps)");
  EXPECT_EQ(window->state().rememberedAudioPreset, "OGG High Quality(128 Kbps)");

  pressButton(IDC_VIDEO_SWITCH);
  EXPECT_EQ(formatList()->GetCount(), 12u) << "the refill waits for the posted message";
  ASSERT_TRUE(pumpUntil([this] { return formatList()->GetCount() == 39; }));
  const std::vector<std::string> video = itemsOf(formatList());
  EXPECT_EQ(video.front(), "3GP Video(29.97 fps; 352x288; AAC)");
  EXPECT_EQ(video.back(), "Zune WMV(WMV2; 25 fps; 320x240; wma)");
  EXPECT_EQ(formatList()->GetSelection(), 0) << "no video preset chosen yet";

  pressButton(IDC_AUDIO_SWITCH);
  ASSERT_TRUE(pumpUntil([this] { return formatList()->GetCount() == 12; }));
  EXPECT_EQ(formatList()->GetStringSelection(), "OGG High Quality(128 Kbps)");
}

TEST_F(MainWindowTest, SwitchToTheKindAlreadyShownPostsNoRefill) {
  formatList()->SetSelection(3);  // not the user's choice: remembers nothing
  pressButton(IDC_AUDIO_SWITCH);
  pumpEvents();
  EXPECT_EQ(formatList()->GetSelection(), 3);
  EXPECT_TRUE(window->state().rememberedAudioPreset.empty());
}

TEST_F(MainWindowTest, ExitIsRefusedWhileConvertingAndClosesOtherwise) {
  session->converting = 1;
  chooseMenu(ID_FILE_EXIT);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text,
            appfiles::readInterfaceText(files, appfiles::texts::kBusyConvertingText));
  EXPECT_FALSE(prompter.messages[0].text.empty());
  EXPECT_EQ(prompter.messages[0].caption, "Tarnvox Audio Converter");
  EXPECT_FALSE(closing());

  session->converting = 0;
  pressButton(IDC_CLOSE);
  EXPECT_TRUE(closing());
}

TEST_F(MainWindowTest, EscapeClosesTheWindowAndEnterDoesNothing) {
  pressKey(WXK_RETURN);
  pumpEvents();
  EXPECT_FALSE(closing());
  pressKey(WXK_ESCAPE);
  EXPECT_TRUE(closing());
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(MainWindowTest, DraggingTheBodyMovesTheWindow) {
  const wxPoint start = window->GetPosition();
  // A point of the body outside every control: right of the toolbar row.
  const wxPoint grab = control(IDC_FILE_LIST)->GetParent()->ClientToScreen(wxPoint(400, 20));
  wxUIActionSimulator mouse;
  mouse.MouseMove(grab);
  pumpEvents();
  mouse.MouseDown();
  pumpEvents();
  mouse.MouseMove(grab + wxPoint(60, 40));
  pumpEvents();
  mouse.MouseUp();
  EXPECT_TRUE(pumpUntil([&] { return window->GetPosition() == start + wxPoint(60, 40); }))
      << "window at " << window->GetPosition().x << "," << window->GetPosition().y;
}

}  // namespace ui
