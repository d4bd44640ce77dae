// The file list as people expect a list to work: the keys, the right-click menu, sorting by a
// column title, the tooltip with the full path, and Tab through the window's controls.

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "appfiles/interface_texts.h"
#include "main_window_fixture.h"
#include "ui/mainwindow/file_list_batch_view.h"
#include "ui/mainwindow/file_list_tips.h"

namespace ui {

namespace {

class FileListInputTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    window->Bind(wxEVT_CHAR_HOOK, &FileListInputTest::countKey, this);
  }

  // Text files are added fastest: the probe rejects them at once. Each holds `size` bytes.
  std::vector<std::string> addNotes(const std::vector<std::pair<std::string, int>>& notes) {
    std::vector<std::string> paths;
    for (const auto& [name, size] : notes) {
      paths.push_back(folder.write(name, std::string(static_cast<std::size_t>(size), 'x')));
    }
    prompter.fileChoices.push_back(paths);
    pressButton(IDC_ADD_FILES);
    return paths;
  }

  std::vector<std::string> shownNames() {
    std::vector<std::string> names;
    for (int row = 0; row < fileList()->GetItemCount(); ++row) {
      names.push_back(std::string(fileList()->GetItemText(row, kFileNameColumn).utf8_str()));
    }
    return names;
  }
  // What the batch reads of each row.
  std::vector<std::string> batchPaths() {
    std::vector<std::string> paths;
    for (int row = 0; row < fileList()->GetItemCount(); ++row) {
      paths.push_back(probe().conversion().fileList().row(row)->inputPath);
    }
    return paths;
  }
  std::vector<bool> checks() {
    std::vector<bool> checked;
    for (int row = 0; row < fileList()->GetItemCount(); ++row) {
      checked.push_back(fileList()->IsItemChecked(row));
    }
    return checked;
  }
  void select(std::initializer_list<int> rows) {
    for (int row = 0; row < fileList()->GetItemCount(); ++row) {
      const bool selected = std::find(rows.begin(), rows.end(), row) != rows.end();
      fileList()->SetItemState(row, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
  }
  std::vector<int> selectedRows() {
    std::vector<int> rows;
    for (int row = 0; row < fileList()->GetItemCount(); ++row) {
      if (fileList()->GetItemState(row, wxLIST_STATE_SELECTED) != 0) rows.push_back(row);
    }
    return rows;
  }

  // A key typed with the list focused, as the user types it.
  void typeInList(int key, int modifiers = wxMOD_NONE) {
    fileList()->SetFocus();
    ASSERT_TRUE(pumpUntil([this] { return focusedControl() == IDC_FILE_LIST; }));
    typeKey(key, modifiers);
  }

  // Types a key as the user does, and waits until the window has had it.
  void typeKey(int key, int modifiers = wxMOD_NONE) {
    const int before = keysSeen_;
    wxUIActionSimulator().Char(key, modifiers);
    ASSERT_TRUE(pumpUntil([&] { return keysSeen_ > before; })) << "key " << key;
  }

  // Every key but a modifier reaches the window's key hook first, and is handled in the same turn
  // of the event loop.
  void countKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key != WXK_CONTROL && key != WXK_SHIFT && key != WXK_ALT && key != WXK_RAW_CONTROL) {
      ++keysSeen_;
    }
    event.Skip();
  }

  // The id of the control that holds the focus (the list's inner windows count as the list).
  int focusedControl() const {
    for (wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent()) {
      if (focus->GetId() > 0 && focus->GetId() < 2000) return focus->GetId();
    }
    return wxID_NONE;
  }

  void clickColumnTitle(int column) {
    wxListEvent click(wxEVT_LIST_COL_CLICK, IDC_FILE_LIST);
    click.SetEventObject(fileList());
    click.m_col = column;
    fileList()->ProcessWindowEvent(click);
  }

  // Moves the pointer over a cell and waits for the list's rows to carry `expected` as their
  // tooltip; returns the tooltip they carry in the end.
  std::string text(const appfiles::TextKey& key) { return appfiles::readInterfaceText(files, key); }

  testing_support::TemporaryFolder folder;
  int keysSeen_ = 0;  // the keys the window has had
};

TEST_F(FileListInputTest, DeleteRemovesTheSelectedRowsAndIsRefusedDuringABatch) {
  const auto paths = addNotes({{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}});
  select({1, 2});
  session->converting = true;
  typeInList(WXK_DELETE);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, text(appfiles::texts::kBusyConvertingText));
  EXPECT_EQ(fileList()->GetItemCount(), 4);

  session->converting = false;
  typeInList(WXK_DELETE);
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "d"}));
  // Each remaining row keeps its own path.
  EXPECT_EQ(batchPaths(), (std::vector<std::string>{paths[0], paths[3]}));
  EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST_F(FileListInputTest, CtrlASelectsEveryRowAndSpaceTurnsTheSelectedChecks) {
  addNotes({{"a", 1}, {"b", 1}, {"c", 1}});
  typeInList('A', wxMOD_CONTROL);
  EXPECT_EQ(selectedRows(), (std::vector<int>{0, 1, 2}));

  fileList()->CheckItem(1, false);
  select({0, 1});
  typeInList(WXK_SPACE);
  EXPECT_EQ(checks(), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(selectedRows(), (std::vector<int>{0, 1})) << "Space leaves the selection alone";
  typeInList(WXK_SPACE);
  EXPECT_EQ(checks(), (std::vector<bool>{true, false, true}));
}

TEST_F(FileListInputTest, RightClickOffersTheEditCommandsAndRemoveWhichRunAsFromTheMenuBar) {
  addNotes({{"a", 1}, {"b", 1}, {"c", 1}});
  std::vector<std::pair<int, std::string>> offered;
  probe().fileListMenu().setMenuShower([&](wxMenu& menu) {
    for (wxMenuItem* item : menu.GetMenuItems()) {
      if (!item->IsSeparator()) {
        offered.emplace_back(item->GetId(), std::string(item->GetItemLabelText().utf8_str()));
      }
    }
    // The toolkit sends the chosen item to the list, as here.
    wxCommandEvent choice(wxEVT_MENU, menuItemId(ID_EDIT_INVERT_CHECK));
    choice.SetEventObject(&menu);
    fileList()->ProcessWindowEvent(choice);
  });
  fileList()->CheckItem(0, false);
  wxRect row;
  fileList()->GetItemRect(1, row);
  wxUIActionSimulator mouse;
  movePointer(mouse, fileList()->ClientToScreen(row.GetPosition() + wxPoint(60, row.height / 2)));
  mouse.MouseClick(wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(pumpUntil([&] { return !offered.empty(); }));
  ASSERT_TRUE(pumpUntilSettled());

  namespace texts = appfiles::texts;
  EXPECT_EQ(offered, (std::vector<std::pair<int, std::string>>{
                         {menuItemId(ID_EDIT_CLEAR_ALL), text(texts::kClearAllItem)},
                         {menuItemId(ID_EDIT_CHECK_ALL), text(texts::kCheckAllItem)},
                         {menuItemId(ID_EDIT_UNCHECK_ALL), text(texts::kUncheckAllItem)},
                         {menuItemId(ID_EDIT_INVERT_CHECK), text(texts::kInvertCheckItem)},
                         {menuItemId(ID_FILE_REMOVE), text(texts::kRemoveFilesItem)}}));
  EXPECT_EQ(checks(), (std::vector<bool>{true, false, false}));

  // In Chinese the menu speaks Chinese.
  chooseMenu(ID_LANGUAGE_CHINESE);
  offered.clear();
  wxContextMenuEvent menuKey(wxEVT_CONTEXT_MENU, IDC_FILE_LIST);
  menuKey.SetEventObject(fileList());
  fileList()->ProcessWindowEvent(menuKey);
  ASSERT_TRUE(pumpUntil([&] { return !offered.empty(); }));
  ASSERT_EQ(offered.size(), 5u);
  EXPECT_EQ(offered[4].second, text(texts::kRemoveFilesItem));
  EXPECT_NE(offered[4].second, "Remove Files");
}

TEST_F(FileListInputTest, ColumnTitleSortsRowsWithTheirChecksAndPathsBothWays) {
  const auto paths = addNotes({{"n10", 300}, {"n2", 100}, {"N1", 200}});
  fileList()->CheckItem(1, false);  // n2
  select({0});                      // n10

  clickColumnTitle(kFileNameColumn);
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"N1", "n2", "n10"}));
  EXPECT_EQ(batchPaths(), (std::vector<std::string>{paths[2], paths[1], paths[0]}));
  EXPECT_EQ(checks(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(selectedRows(), (std::vector<int>{2})) << "the selection goes with its row";
  EXPECT_EQ(fileList()->GetSortIndicator(), kFileNameColumn);
  EXPECT_TRUE(fileList()->IsAscendingSortIndicator());

  clickColumnTitle(kFileNameColumn);
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"n10", "n2", "N1"}));
  EXPECT_FALSE(fileList()->IsAscendingSortIndicator());

  clickColumnTitle(kInputSizeColumn);  // by the bytes, not the text
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"n2", "N1", "n10"}));
  EXPECT_EQ(checks(), (std::vector<bool>{false, true, true}));

  session->converting = true;
  clickColumnTitle(kFileNameColumn);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, text(appfiles::texts::kBusyConvertingText));
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"n2", "N1", "n10"}));
  session->converting = false;
}

TEST_F(FileListInputTest, ARealClickOnACheckBoxTurnsTheCheckTheBatchReads) {
  addNotes({{"a", 1}, {"b", 1}});
  ASSERT_TRUE(pumpUntil([this] { return !probe().adder().busy(); }));
  const int box = wxRendererNative::Get().GetCheckBoxSize(fileList()).x;
  wxUIActionSimulator mouse;
  // Rows apart, so that the second click is not taken for a double click.
  for (auto [row, expected] : {std::pair{1, std::vector<bool>{true, false}},
                               std::pair{0, std::vector<bool>{false, false}}}) {
    wxRect rect;
    ASSERT_TRUE(fileList()->GetItemRect(row, rect));
    // The box sits at the start of the row, a few pixels in.
    movePointer(mouse, fileList()->ClientToScreen(rect.GetPosition() +
                                                  wxPoint(4 + box / 2, rect.height / 2)));
    mouse.MouseClick();
    EXPECT_TRUE(pumpUntil([&] { return checks() == expected; })) << row;
    EXPECT_FALSE(probe().conversion().fileList().row(row)->checked);
  }
}

TEST_F(FileListInputTest, ARealClickOnAColumnTitleSorts) {
  addNotes({{"b", 1}, {"c", 1}, {"a", 1}});
  // The header sits above the rows' window; its first column starts at the list's left edge.
  const wxRect rows = listRowsWindow(*fileList()).GetScreenRect();
  wxUIActionSimulator mouse;
  movePointer(mouse, wxPoint(rows.x + fileList()->GetColumnWidth(0) / 2, rows.y - 8));
  mouse.MouseClick();
  EXPECT_TRUE(pumpUntil([this] {
    return shownNames() == std::vector<std::string>{"a", "b", "c"};
  })) << shownNames()[0]
      << shownNames()[1] << shownNames()[2];
}

TEST_F(FileListInputTest, NameCellsShowTheFileNameAndTheTooltipTheFullPath) {
  const auto paths = addNotes({{"first notes.txt", 1}, {"文件 two.txt", 1}});
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"first notes.txt", "文件 two.txt"}));
  EXPECT_EQ(tooltipOver(1, kFileNameColumn, paths[1]), paths[1]);
  EXPECT_EQ(tooltipOver(0, kFileNameColumn, paths[0]), paths[0]);

  const std::string output = folder.file("out/first notes.MP3");
  probe().conversion().fileList().show(core::BatchEvent::outputChosen(0, output));
  EXPECT_EQ(std::string(fileList()->GetItemText(0, kOutputColumn).utf8_str()), "first notes.MP3");
  EXPECT_EQ(tooltipOver(0, kOutputColumn, output), output);
  // A row whose output was removed points at its input again.
  probe().conversion().fileList().show(core::BatchEvent::stopped(0, output));
  EXPECT_EQ(tooltipOver(0, kOutputColumn, paths[0]), paths[0]);
  // Over the header no row is under the pointer, and no path shows.
  wxUIActionSimulator mouse;
  const wxPoint header = listRowsWindow(*fileList()).GetScreenPosition() + wxPoint(20, -8);
  mouse.MouseMove(header);
  EXPECT_TRUE(pumpUntil([this] { return listRowsWindow(*fileList()).GetToolTipText().empty(); }));
}

TEST_F(FileListInputTest, TabMovesThroughTheControlsInReadingOrder) {
  addNotes({{"a", 1}});
  control(IDC_ADD_FILES)->SetFocus();
  ASSERT_TRUE(pumpUntil([this] { return focusedControl() == IDC_ADD_FILES; }));
  std::vector<int> order{focusedControl()};
  for (int step = 0; step < 14 && order.size() < 10; ++step) {
    typeKey(WXK_TAB);
    // GTK's combo box stops a second time on its arrow, which is no window of its own.
    if (wxWindow::FindFocus() && focusedControl() != order.back()) {
      order.push_back(focusedControl());
    }
  }
  EXPECT_EQ(order, (std::vector<int>{IDC_ADD_FILES, IDC_REMOVE, IDC_CONVERT, IDC_ABOUT, IDC_CLOSE,
                                     IDC_FILE_LIST, IDC_FORMAT_LIST, IDC_OUTPUT_FOLDER, IDC_BROWSE,
                                     IDC_OPEN_FOLDER}));
}

}  // namespace

}  // namespace ui
