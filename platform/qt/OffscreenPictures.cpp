#include "platform/qt/OffscreenPictures.h"

#include <QGuiApplication>
#include <QPalette>
#include <QtGlobal>
#include <cstdio>

#include "platform/qt/DialogUnits.h"
#include "platform/qt/PanelImage.h"
#include "platform/qt/QtProcess.h"

namespace quorvane {

namespace {

// Qt's notes and warnings (such as an unset XDG_RUNTIME_DIR) would break into the lines a
// command-line program promises on its streams; painting has nothing to warn a user about.
void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

class CQuietMessages {
 public:
  CQuietMessages() : m_previous(qInstallMessageHandler(QuietHandler)) {}
  ~CQuietMessages() { qInstallMessageHandler(m_previous); }
  CQuietMessages(const CQuietMessages&) = delete;
  CQuietMessages& operator=(const CQuietMessages&) = delete;

 private:
  QtMessageHandler m_previous;
};

}  // namespace

// A Qt GUI application on the offscreen platform, whatever QT_QPA_PLATFORM says: the command
// line's -platform wins over the environment.
class COffscreenPictures::CApplication {
 public:
  CApplication() : m_application(m_argc, m_argv) {}

 private:
  CQuietMessages m_quiet;  // from before the application starts until after it has ended
  char m_name[16] = "quorvane-batch";
  char m_option[16] = "-platform";
  char m_platform[16] = "offscreen";
  char* m_argv[4] = {m_name, m_option, m_platform, nullptr};
  int m_argc = 3;  // Qt keeps a reference to it for the application's life
  QGuiApplication m_application;
};

COffscreenPictures::COffscreenPictures() {
  if (QCoreApplication::instance()) return;
  m_application = std::make_unique<CApplication>();
  ConfigureQtProcess();
}

COffscreenPictures::~COffscreenPictures() = default;

CSize COffscreenPictures::PanelSize(const CDialogTemplate& dialog, const CDluRect& rect) const {
  const QRect pixels = CDialogUnits(DialogFont(dialog)).ToPixels(rect);
  return CSize{pixels.width(), pixels.height()};
}

CPicture COffscreenPictures::Paint(CSize size, const PanelPainting& paint) const {
  const QColor background = QGuiApplication::palette().color(QPalette::Window);
  return PictureOf(PaintPanelImage(QSize(size.cx, size.cy), background, paint));
}

}  // namespace quorvane
