#include "platform/qt/QtApplication.h"

#include <QApplication>
#include <QFont>
#include <clocale>

#include "platform/qt/QtHost.h"

void ConfigureQtProcess() {
  // Metric-compatible faces, so dialog units and plot text come out at the designed sizes.
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
  std::setlocale(LC_NUMERIC, "C");
}

int RunQtApplication(int argc, char** argv, const std::function<void()>& body) {
  QApplication application(argc, argv);
  ConfigureQtProcess();
  CQtHost host;
  SetHost(&host);
  body();
  SetHost(nullptr);
  return 0;
}
