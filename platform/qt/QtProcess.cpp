#include "platform/qt/QtProcess.h"

#include <QFont>
#include <QString>
#include <clocale>

namespace quorvane {

void ConfigureQtProcess() {
  // Metric-compatible faces, so dialog units and plot text come out at the designed sizes.
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace quorvane
