// Pictures of the plots hold the window's pixels: the same run in the real window (offscreen)
// and by quorvane-batch --plots gives pictures equal pixel for pixel, at the panels' sizes; the
// window's own Save writes a panel through the real save chooser; and the About box's line on
// where the files go fits its place.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <map>

#include "platform/qt/PanelImage.h"
#include "platform/qt/QtDialogWindow.h"
#include "resources/ControlIds.h"
#include "support/PngDecode.h"
#include "support/TempFolder.h"
#include "tests/batch/ChildProcess.h"
#include "tests/qt/WhenModal.h"
#include "ui/AboutDlg.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

// Accepts the chooser that opens next with the path, then runs next on what opens after it.
template <class Action>
void ChooseFile(const std::string& path, Action next) {
  WhenModal<QFileDialog>([path, next](QFileDialog& chooser) {
    next();
    chooser.selectFile(QString::fromStdString(path));
    QMetaObject::invokeMethod(&chooser, "accept");
  });
}

// Two classes over the unit square, and a network of two units read from a file, so both
// programs train from the same start without drawing anything.
std::string TwoClassData() {
  std::string text;
  for (int p = 0; p < 16; ++p) {
    const int a = p % 2, b = (p / 2) % 2;
    text += std::to_string(a + 0.02 * (p % 5)) + " " + std::to_string(b - 0.03 * (p % 3)) + " " +
            std::to_string(a ^ b) + "\r\n";
  }
  return text;
}
constexpr const char* kNetwork = "1 1 1 1\r\n0.1 0.5 -0.5\r\n0.1 0.9 0.9 0.1\r\n0.4 0.4\r\n";

TEST(PlotPictures, TheBatchProgramsPicturesAreTheWindowsPanelsPixelForPixel) {
  CTempFolder folder;
  const std::string data = folder.Write("two.txt", TwoClassData());
  const std::string network = folder.Write("network.ini", kNetwork);
  const std::string saved = folder.Path() + "/saved-map.png";
  const int panels[] = {IDC_ITERATION_PLOT, IDC_SUMMARY_PLOT, IDC_CLASS_MAP};
  std::map<int, CPicture> shown;
  bool ended = false;

  CQuorvaneDlg dlg;
  WhenModal<CQtDialogWindow>([&](CQtDialogWindow& main) {
    ChooseFile(data, [] {
      WhenModal<CQtDialogWindow>(
          [](CQtDialogWindow& info) { QTest::mouseClick(info.Control(kIdOk), Qt::LeftButton); });
    });
    QTest::mouseClick(main.Control(IDC_LOAD_DATA), Qt::LeftButton);
    WhenModal<CQtDialogWindow>([&](CQtDialogWindow& init) {
      QTest::mouseClick(init.Control(IDC_INIT_FROM_FILE), Qt::LeftButton);
      ChooseFile(network, [] {});
      QTest::mouseClick(init.Control(kIdOk), Qt::LeftButton);
    });
    QTest::mouseClick(main.Control(IDC_INITIALIZATION), Qt::LeftButton);
    QTest::mouseClick(main.Control(IDC_START_TRAINING), Qt::LeftButton);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dlg.m_run.Active() && std::chrono::steady_clock::now() < giveUp) QTest::qWait(5);
    QTest::qWait(20);  // the end's posted updates and repaints
    ended = !dlg.m_run.Active();
    for (int id : panels) shown[id] = PictureOf(main.Control(id)->grab().toImage());
    // The window's own save: the map's item, the real save chooser.
    ChooseFile(saved, [] {});
    dlg.OnSavePicture(dlg.m_plotClassMap, "map.png");
    main.close();
  });
  dlg.DoModal();
  ASSERT_TRUE(ended);
  ASSERT_EQ(dlg.m_nUnits, 2u) << "the network came from the file";

  const std::string plots = folder.Path() + "/plots";
  std::filesystem::create_directory(plots);
  const CChildOutcome batch = RunChild({QUORVANE_BATCH_PROGRAM, data, "--params", network,
                                        "--output-folder", folder.Path(), "--plots", plots},
                                       folder.Path());
  ASSERT_EQ(batch.exit, 0) << batch.err;

  const struct {
    int panel;
    const char* file;
  } pictures[] = {{IDC_ITERATION_PLOT, "iterations.png"},
                  {IDC_SUMMARY_PLOT, "summary.png"},
                  {IDC_CLASS_MAP, "map.png"}};
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.file);
    const std::optional<CPicture> written = DecodePng(plots + "/" + picture.file);
    ASSERT_TRUE(written.has_value());
    const CPicture& window = shown[picture.panel];
    ASSERT_EQ(written->width, window.width) << "the panel's width";
    ASSERT_EQ(written->height, window.height) << "the panel's height";
    std::size_t differ = 0;
    for (std::size_t i = 0; i < window.pixels.size(); ++i)
      differ += written->pixels[i] != window.pixels[i];
    EXPECT_EQ(differ, 0u) << "pixels that differ from the window's";
  }
  EXPECT_EQ(shown[IDC_ITERATION_PLOT].width, 416);
  EXPECT_EQ(shown[IDC_ITERATION_PLOT].height, 278);
  const std::optional<CPicture> fromWindow = DecodePng(saved);
  ASSERT_TRUE(fromWindow.has_value());
  EXPECT_TRUE(*fromWindow == shown[IDC_CLASS_MAP]) << "the window's save holds what it shows";
}

TEST(PlotPictures, TheAboutBoxSaysWhereTheFilesGoInALineThatFits) {
  CAboutDlg about;
  QLabel* line = nullptr;
  QSize needed, given;
  WhenModal<CQtDialogWindow>([&](CQtDialogWindow& box) {
    for (QLabel* label : box.findChildren<QLabel*>())
      if (label->text().startsWith("Files: ")) line = label;
    if (line) {
      needed = line->sizeHint();
      given = line->size();
    }
    box.close();
  });
  about.DoModal();
  ASSERT_NE(line, nullptr);
  EXPECT_LE(needed.width(), given.width());
  EXPECT_LE(needed.height(), given.height());
}

}  // namespace

}  // namespace quorvane
