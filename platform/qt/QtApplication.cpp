/*
 * Starts Qt, prepares the icon and the host, and runs the program's body between setting and
 * clearing that host.
 */
#include "platform/qt/QtApplication.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <optional>

#include "platform/qt/PlatformStartGuard.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/QtStopSignals.h"

namespace quorvane {

int RunQtApplication(int argc, char** argv, const std::string& failedStartLine,
                     const std::vector<CIconImage>& icon, const std::function<void()>& body) {
  // Being optional, the application can be built inside the guard's scope and outlive it; declared
  // first, it is also destroyed last, after the host and the signal handling.
  std::optional<QApplication> application;
  {
    const CPlatformStartGuard guard(failedStartLine);
    application.emplace(argc, argv);
  }
  ConfigureQtProcess();
  QIcon windowIcon;
  for (const CIconImage& image : icon) {
    QImage pixels(image.size, image.size, QImage::Format_ARGB32);
    for (int y = 0; y < image.size; ++y)
      for (int x = 0; x < image.size; ++x)
        pixels.setPixel(x, y, image.argb[static_cast<std::size_t>(y) * image.size + x]);
    windowIcon.addPixmap(QPixmap::fromImage(pixels));
  }
  QApplication::setWindowIcon(windowIcon);
  CQtHost host;
  SetHost(&host);
  // The callback refers to host, so this object is declared after it and destroyed before it.
  const CQtStopSignals stopSignals([&host] { host.CloseAllWindows(); });
  body();
  SetHost(nullptr);
  return 0;
}

}  // namespace quorvane
