// The roads a user walks, through the real widgets on the offscreen platform: load a
// two-input classification file, initialise with the defaults, train, wait for the normal
// end and verify on the training patterns, with a viewer that cannot start; and an Error Correction
// run followed by an online run with new data.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "platform/Host.h"
#include "platform/SystemServices.h"
#include "platform/qt/QtDialogWindow.h"
#include "resources/ControlIds.h"
#include "support/StandInLauncher.h"
#include "support/TempFolder.h"
#include "tests/qt/WhenModal.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

namespace fs = std::filesystem;

// Files the program writes beside the executable; the road removes what it added.
std::set<fs::path> WrittenFiles() {
  std::set<fs::path> files;
  for (const auto& entry : fs::directory_iterator(SystemExecutableFolder())) {
    const std::string name = entry.path().filename().string();
    if (name == "output.txt" || name.ends_with("_result.txt") || name.ends_with("_output.txt"))
      files.insert(entry.path());
  }
  return files;
}

class UserRoad : public ::testing::Test {
 protected:
  void SetUp() override { before = WrittenFiles(); }
  void TearDown() override {
    for (const fs::path& file : WrittenFiles())
      if (!before.count(file)) fs::remove(file);
  }

  QWidget* Control(CQtDialogWindow& main, int id) { return main.Control(id); }
  void Click(CQtDialogWindow& main, int id) {
    QTest::mouseClick(Control(main, id), Qt::LeftButton);
  }
  std::string Text(CQtDialogWindow& main, int id) {
    return static_cast<QLineEdit*>(Control(main, id))->text().toStdString();
  }
  // Chooses the file in the real chooser, then answers the dialog that follows with OK.
  void ChooseThenOk(CQtDialogWindow& main, int button, const std::string& path) {
    WhenModal<QFileDialog>([path](QFileDialog& chooser) {
      WhenModal<CQtDialogWindow>(
          [](CQtDialogWindow& next) { QTest::mouseClick(next.Control(kIdOk), Qt::LeftButton); });
      chooser.selectFile(QString::fromStdString(path));
      QMetaObject::invokeMethod(&chooser, "accept");
    });
    Click(main, button);
  }
  // Presses Initialization and takes the dialog's defaults (or the typed unit budget).
  void InitializeWithDefaults(CQtDialogWindow& main) {
    WhenModal<CQtDialogWindow>(
        [](CQtDialogWindow& init) { QTest::keyClick(&init, Qt::Key_Return); });
    Click(main, IDC_INITIALIZATION);
  }
  // Serves the window's events until the run has ended; a message box the run shows is
  // recorded and closed, so the road reports it instead of waiting for a person.
  bool WaitForTheEnd(CQuorvaneDlg& dlg) {
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        messages.push_back(box->text().toStdString());
        box->accept();
      }
    });
    watcher.start(20);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (dlg.m_run.Active() && std::chrono::steady_clock::now() < giveUp) QTest::qWait(5);
    QTest::qWait(20);  // the end's posted updates
    return !dlg.m_run.Active();
  }

  CTempFolder folder;
  std::set<fs::path> before;
  std::vector<std::string> messages;
};

TEST_F(UserRoad, TrainWithTheSecondOrderMethodAndVerifyOnTheTrainingPatterns) {
  const std::string data =
      folder.Write("xor.txt", "0 0 0\r\n0 1 1\r\n1 0 1\r\n1 1 0\r\n0.2 0.1 0\r\n0.9 0.1 1\r\n");
  CStandInLauncher viewer(CStandInLauncher::Record() + "\nexit 3");
  CQuorvaneDlg dlg;
  bool ended = false;
  std::string iterations, startText, viewerMessage;
  bool verificationEnabled = false, loadDataEnabled = false;
  QImage picture;
  WhenModal<CQtDialogWindow>([&](CQtDialogWindow& main) {
    ChooseThenOk(main, IDC_LOAD_DATA, data);
    InitializeWithDefaults(main);
    Click(main, IDC_SAVE_RESULTS);
    Click(main, IDC_START_TRAINING);
    ended = WaitForTheEnd(dlg);
    iterations = Text(main, IDC_CUR_ITERATION);
    startText = static_cast<QPushButton*>(Control(main, IDC_START_TRAINING))->text().toStdString();
    verificationEnabled = Control(main, IDC_VERIFICATION)->isEnabled();
    loadDataEnabled = Control(main, IDC_LOAD_DATA)->isEnabled();
    // The viewer cannot start: the program names the file instead. The message comes after
    // the launcher has answered, so it is watched for rather than expected at the next turn.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        viewerMessage = box->text().toStdString();
        box->accept();
      }
    });
    watcher.start(20);
    Click(main, IDC_VERIFICATION);
    watcher.stop();
    picture = main.grab().toImage();
    main.close();
  });
  dlg.DoModal();

  ASSERT_TRUE(ended);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(dlg.m_bDataLoaded, 1);
  EXPECT_EQ(dlg.m_nUnits, 1u);
  EXPECT_FALSE(iterations.empty());
  EXPECT_NE(iterations, "0");
  EXPECT_EQ(startText, "Start Training");
  EXPECT_TRUE(verificationEnabled);
  EXPECT_TRUE(loadDataEnabled);
  const std::string asked = viewer.Arguments();
  ASSERT_EQ(asked.rfind("1\n", 0), 0u) << asked;
  const std::string stamped = asked.substr(2, asked.size() - 3);
  EXPECT_TRUE(stamped.ends_with("_output.txt")) << stamped;
  EXPECT_NE(viewerMessage.find(stamped), std::string::npos) << viewerMessage;
  EXPECT_EQ(picture.width(), 971);
  EXPECT_EQ(picture.height(), 582);

  std::set<fs::path> added;
  for (const fs::path& file : WrittenFiles())
    if (!before.count(file)) added.insert(file);
  bool results = false, output = false;
  for (const fs::path& file : added) {
    const std::string name = file.filename().string();
    if (name.ends_with("_result.txt")) results = fs::file_size(file) > 0;
    if (name == "output.txt") output = fs::file_size(file) > 0;
  }
  EXPECT_TRUE(results) << "a results block was written";
  EXPECT_TRUE(output) << "output.txt holds the verification";
}

TEST_F(UserRoad, ErrorCorrectionThenAnOnlineRunWithNewData) {
  std::string first, more;
  for (int i = 0; i < 30; ++i) {
    const double x = i / 29.0;
    first += std::to_string(x) + " " + std::to_string(1 - x) + " " + (x > 0.5 ? "1" : "0") + "\r\n";
    if (i % 3 == 0)
      more += std::to_string(x + 0.01) + " " + std::to_string(1 - x) + " " + (x > 0.5 ? "1" : "0") +
              "\r\n";
  }
  const std::string data = folder.Write("two.txt", first);
  const std::string extra = folder.Write("more.txt", more);
  CQuorvaneDlg dlg;
  bool firstEnded = false, onlineEnded = false;
  std::uint32_t unitsAfterFirst = 0;
  bool onlineOffered = false, onlineCheckedAfter = true;
  WhenModal<CQtDialogWindow>([&](CQtDialogWindow& main) {
    ChooseThenOk(main, IDC_LOAD_DATA, data);
    auto* algorithms = static_cast<QComboBox*>(Control(main, IDC_ALGORITHM));
    algorithms->setCurrentIndex(2);
    emit algorithms->activated(2);
    InitializeWithDefaults(main);  // unit budget 5
    Click(main, IDC_START_TRAINING);
    firstEnded = WaitForTheEnd(dlg);
    unitsAfterFirst = dlg.m_nUnits;
    onlineOffered = Control(main, IDC_ONLINE)->isEnabled();
    // Online Training: the settings dialog, Browse for the new data, OK.
    WhenModal<CQtDialogWindow>([&](CQtDialogWindow& settings) {
      WhenModal<QFileDialog>([extra](QFileDialog& chooser) {
        chooser.selectFile(QString::fromStdString(extra));
        QMetaObject::invokeMethod(&chooser, "accept");
      });
      QTest::mouseClick(settings.Control(IDC_ONLINE_BROWSE), Qt::LeftButton);
      auto* units = static_cast<QLineEdit*>(settings.Control(IDC_ONLINE_EXTRA_UNITS));
      units->setText("2");
      QTest::mouseClick(settings.Control(kIdOk), Qt::LeftButton);
    });
    Click(main, IDC_ONLINE);
    Click(main, IDC_START_TRAINING);
    onlineEnded = WaitForTheEnd(dlg);
    onlineCheckedAfter = static_cast<QCheckBox*>(Control(main, IDC_ONLINE))->isChecked();
    main.close();
  });
  dlg.DoModal();

  ASSERT_TRUE(firstEnded);
  ASSERT_TRUE(onlineEnded);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(onlineOffered);
  EXPECT_GE(unitsAfterFirst, 1u);
  EXPECT_LE(unitsAfterFirst, 5u);
  EXPECT_EQ(dlg.m_nPatterns, 40u) << "30 patterns and 10 new ones";
  EXPECT_GT(dlg.m_nUnits, unitsAfterFirst);
  EXPECT_LE(dlg.m_nUnits, unitsAfterFirst + 2);
  EXPECT_FALSE(onlineCheckedAfter) << "a normal online run unchecks the box";
  EXPECT_EQ(dlg.m_bInitialized, 0) << "and asks for a new initialisation";
}

}  // namespace

}  // namespace quorvane
