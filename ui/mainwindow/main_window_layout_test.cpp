// The window at the desktop's font and theme: every label as wide as its text, the list filling
// the room above the lower band at any size, with and without the toolbar. CMake runs these tests
// again at 8, 11 and 16 points and under a dark theme (see ui/CMakeLists.txt).

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "main_window_fixture.h"
#include "ui/mainwindow/list_column_fitter.h"

namespace ui {

namespace {

// The point size the desktop was given for this run, if the run sets one.
std::optional<int> desktopFontPoints() {
  const char* points = std::getenv("TARNVOX_TEST_FONT_POINTS");
  if (!points || !*points) return std::nullopt;
  return std::atoi(points);
}

bool darkThemeExpected() {
  const char* dark = std::getenv("TARNVOX_TEST_DARK_THEME");
  return dark && std::string(dark) == "1";
}

// Relative luminance, 0 for black to 1 for white.
double luminance(const wxColour& colour) {
  return (0.2126 * colour.Red() + 0.7152 * colour.Green() + 0.0722 * colour.Blue()) / 255.0;
}

class DesktopLayoutTest : public MainWindowTest {
 protected:
  wxWindow* body() const { return control(IDC_FILE_LIST)->GetParent(); }

  // The controls of the lower band, the kind picture first.
  std::vector<wxWindow*> lowerBand() const {
    std::vector<wxWindow*> band;
    for (int id : {IDC_KIND_PICTURE, IDC_FORMAT_LABEL, IDC_FORMAT_LIST, IDC_FOLDER_LABEL,
                   IDC_OUTPUT_FOLDER, IDC_BROWSE, IDC_OPEN_FOLDER}) {
      band.push_back(control(id));
    }
    return band;
  }

  void resizeClient(int width, int height) {
    window->SetClientSize(width, height);
    ASSERT_TRUE(pumpUntil([&] { return body()->GetSize() == wxSize(width, height); }))
        << "body at " << body()->GetSize().x << "x" << body()->GetSize().y;
    ASSERT_TRUE(pumpUntilSettled());
  }

  void expectLabelsFitTheirText() {
    for (int id : {IDC_FORMAT_LABEL, IDC_FOLDER_LABEL}) {
      auto* label = static_cast<wxStaticText*>(control(id));
      const wxSize text = label->GetTextExtent(label->GetLabel());
      SCOPED_TRACE(testing::Message() << "label " << label->GetLabel().utf8_str());
      EXPECT_FALSE(label->GetLabel().empty());
      EXPECT_GE(label->GetSize().x, text.x);
      EXPECT_GE(label->GetSize().y, text.y);
      // Nothing covers it: the field beside it starts after its end.
      const wxWindow* field = control(id == IDC_FORMAT_LABEL ? IDC_FORMAT_LIST : IDC_OUTPUT_FOLDER);
      EXPECT_GT(field->GetPosition().x, label->GetRect().GetRight());
    }
  }

  // The list from the toolbar row (or the top) to the lower band, edge to edge, its columns
  // filling it; the band as tight as its margins under it.
  void expectListFillsTheRoomAboveTheLowerBand() {
    const wxSize client = body()->GetSize();
    const wxRect list = control(IDC_FILE_LIST)->GetRect();
    const int margin = 2 * wxSizerFlags::GetDefaultBorder();
    EXPECT_EQ(list.x, 0);
    EXPECT_EQ(list.width, client.x);
    EXPECT_EQ(list.y,
              probe().state().toolbarShown ? control(IDC_ADD_FILES)->GetRect().GetBottom() + 1 : 0);
    int bandTop = client.y;
    int bandBottom = 0;
    for (wxWindow* part : lowerBand()) {
      bandTop = std::min(bandTop, part->GetRect().GetTop());
      bandBottom = std::max(bandBottom, part->GetRect().GetBottom() + 1);
    }
    EXPECT_GT(bandTop, list.GetBottom());
    EXPECT_LE(bandTop - (list.GetBottom() + 1), margin);
    EXPECT_LE(client.y - bandBottom, margin);
    EXPECT_LE(bandBottom, client.y);
    const std::vector<int> widths = columnWidthsOf(*fileList());
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), fileList()->GetClientSize().x);
  }
};

TEST_F(DesktopLayoutTest, TheWindowUsesTheDesktopsFont) {
  const int desktop = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
  if (std::optional<int> points = desktopFontPoints()) {
    EXPECT_EQ(desktop, *points);
  }
  for (int id : {IDC_FORMAT_LABEL, IDC_FOLDER_LABEL, IDC_FILE_LIST, IDC_OUTPUT_FOLDER}) {
    EXPECT_EQ(control(id)->GetFont().GetPointSize(), desktop) << id;
  }
}

TEST_F(DesktopLayoutTest, StartsAtSixtyPercentOfTheScreenAndNeverSmallerThanItsText) {
  const wxSize minimum = window->GetMinSize();
  const wxSize start = window->GetSize();
  const wxSize screen = wxGetDisplaySize();
  const wxSize share(screen.x * 60 / 100, screen.y * 60 / 100);
  // Larger only where the labels, the fields or the column titles need it.
  EXPECT_GE(start.x, std::max(share.x, minimum.x));
  EXPECT_EQ(start.y, std::max(share.y, minimum.y));
  if (desktopFontPoints().value_or(10) <= 10) {
    EXPECT_EQ(start, share);
  }
  expectListFillsTheRoomAboveTheLowerBand();
  // Centred on the screen.
  EXPECT_EQ(window->GetPosition(), wxPoint(screen.x / 2 - start.x / 2, screen.y / 2 - start.y / 2));

  // A window made as small as the desktop allows still shows every label whole.
  window->SetSize(100, 100);
  ASSERT_TRUE(pumpUntilSettled());
  EXPECT_GE(window->GetSize().x, minimum.x);
  EXPECT_GE(window->GetSize().y, minimum.y);
  expectLabelsFitTheirText();
}

TEST_F(DesktopLayoutTest, LabelsAreAsWideAsTheirTextInBothLanguages) {
  expectLabelsFitTheirText();
  chooseMenu(ID_LANGUAGE_CHINESE);
  ASSERT_TRUE(pumpUntilSettled());
  expectLabelsFitTheirText();
  chooseMenu(ID_LANGUAGE_ENGLISH);
  ASSERT_TRUE(pumpUntilSettled());
  expectLabelsFitTheirText();
}

TEST_F(DesktopLayoutTest, ListFillsTheRoomAboveTheLowerBandAtEverySizeWithAndWithoutTheToolbar) {
  for (int language : {ID_LANGUAGE_ENGLISH, ID_LANGUAGE_CHINESE}) {
    chooseMenu(language);
    ASSERT_TRUE(pumpUntilSettled());
    const wxSize start = body()->GetSize();
    for (bool toolbar : {true, false}) {
      // Switching the toolbar at any size leaves no strip behind, before any resize.
      if (probe().state().toolbarShown != toolbar) chooseMenu(ID_VIEW_TOOLBAR);
      ASSERT_TRUE(pumpUntilSettled());
      for (wxSize size : {start, wxSize(start.x + 198, start.y + 140), wxSize(1100, 760)}) {
        SCOPED_TRACE(testing::Message() << "language " << language << ", toolbar " << toolbar
                                        << ", " << size.x << "x" << size.y);
        resizeClient(size.x, size.y);
        expectListFillsTheRoomAboveTheLowerBand();
        expectLabelsFitTheirText();
      }
      resizeClient(start.x, start.y);
    }
  }
}

TEST_F(DesktopLayoutTest, ToolbarCommandGivesTheListTheRowAtOnce) {
  const wxRect before = control(IDC_FILE_LIST)->GetRect();
  chooseMenu(ID_VIEW_TOOLBAR);
  const wxRect hidden = control(IDC_FILE_LIST)->GetRect();
  EXPECT_EQ(hidden.y, 0);
  EXPECT_EQ(hidden.GetBottom(), before.GetBottom());
  chooseMenu(ID_VIEW_TOOLBAR);
  EXPECT_EQ(control(IDC_FILE_LIST)->GetRect(), before);
}

TEST_F(DesktopLayoutTest, LabelsAreReadableOnTheThemesBackground) {
  const wxColour background = body()->GetBackgroundColour();
  if (darkThemeExpected()) {
    EXPECT_LT(luminance(background), 0.5);
  }
  for (int id : {IDC_FORMAT_LABEL, IDC_FOLDER_LABEL}) {
    const wxColour text = control(id)->GetForegroundColour();
    EXPECT_GT(std::abs(luminance(text) - luminance(background)), 0.4)
        << id << ": text " << text.GetAsString(wxC2S_HTML_SYNTAX).utf8_str() << " on "
        << background.GetAsString(wxC2S_HTML_SYNTAX).utf8_str();
  }
}

}  // namespace

}  // namespace ui
