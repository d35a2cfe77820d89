// Shows the main window template with sample contents for a look at the real rendering
// (screenshots under Xvfb): every control kind, and panels drawn with each canvas operation.

#include <cmath>
#include <string>

#include "platform/Dialog.h"
#include "platform/Panel.h"
#include "platform/qt/QtApplication.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"

namespace {

// Axes, a dotted grid, a curve, labels and markers across the whole panel.
class CSamplePlot : public CPanel {
 public:
  // Positions are worked out from the client size at each paint, with margins of 30 on the left
  // and at the bottom, 20 at the top and 10 on the right. Later steps draw over earlier ones, so
  // the background has to come first.
  void OnPaint(CCanvas& canvas) override {
    CSize size = View()->ClientSize();
    canvas.FillRect(CRect{0, 0, size.cx, size.cy}, Rgb(255, 255, 255));
    canvas.SelectPen(CPen{PenStyle::Dot, 1, Rgb(160, 160, 160)});
    for (int x = 40; x < size.cx - 10; x += 40) {
      canvas.MoveTo(x, 20);
      canvas.LineTo(x, size.cy - 30);
    }
    canvas.SelectPen(CPen{PenStyle::Solid, 1, Rgb(0, 0, 0)});
    canvas.MoveTo(30, 20);
    canvas.LineTo(30, size.cy - 30);
    // LineTo goes on from where the last one ended, so both axes meet in the lower left corner
    // without another MoveTo.
    canvas.LineTo(size.cx - 10, size.cy - 30);
    canvas.SelectPen(CPen{PenStyle::Solid, 2, Rgb(200, 0, 0)});
    canvas.MoveTo(30, 20);
    // y grows downwards, so the curve falls from the top of the vertical axis towards the
    // horizontal one. At x = 30 the factor is 0 and y is 20; with a height of 150, x = 90 gives 1
    // - exp(-1) = 0.632 and y = 83.
    for (int x = 30; x < size.cx - 10; x += 4)
      canvas.LineTo(x, 20 + static_cast<int>((size.cy - 50) * (1 - std::exp(-(x - 30) / 60.0))));
    canvas.SelectFont(CFontSpec{"Times New Roman", 10});
    canvas.SetTransparentText(true);
    canvas.DrawTextCentered(CRect{0, 2, size.cx, 20}, "Average Error vs. Iterations");
    canvas.TextOut(4, size.cy - 24, "0.00");
    canvas.SelectPen(CPen{PenStyle::Solid, 1, Rgb(0, 0, 160)});
    canvas.SelectBrush(Rgb(120, 160, 255));
    canvas.Ellipse(CRect{size.cx - 60, 30, size.cx - 44, 46});
    canvas.Rectangle(CRect{size.cx - 40, 30, size.cx - 24, 46});
    for (int i = 0; i < 40; ++i) canvas.SetPixel(size.cx - 60 + i, 52, Rgb(0, 128, 0));
  }
};

class CDemoDialog : public CDialog {
 public:
  // The panels are members, so they are already constructed when the body attaches them.
  CDemoDialog() : CDialog(MainDialogTemplate()) {
    AttachPanel(IDC_ITERATION_PLOT, m_iterations);
    AttachPanel(IDC_SUMMARY_PLOT, m_summary);
    AttachPanel(IDC_CLASS_MAP, m_classes);
  }

  // The sample contents are set here and not in the constructor, because they go through Window().
  bool OnInitDialog() override {
    for (const char* name : {"Gradient Descent", "K-Means + LMS", "Orthogonal Least Squares"})
      Window()->AddString(IDC_ALGORITHM, name);
    Window()->SetCurSel(IDC_ALGORITHM, 0);
    for (int i = 1; i <= 12; ++i)
      Window()->AddString(IDC_INFO_LIST, "Trial " + std::to_string(i) + ": error 0.0123");
    SetItemText(IDC_ITERATIONS, "1000");
    SetItemText(IDC_DESIRED_ERROR, "0.001");
    SetItemText(IDC_TRIALS, "1");
    SetItemText(IDC_CUR_UNITS, "8");
    CheckItem(IDC_VERIFY_TRAINING, 1);
    CheckItem(IDC_ONE_CURVE, 1);
    CheckItem(IDC_SAVE_RESULTS, 1);
    EnableItem(IDC_VERIFICATION, false);
    return true;
  }

 private:
  CSamplePlot m_iterations;
  CSamplePlot m_summary;
  CSamplePlot m_classes;
};

}  // namespace

int main(int argc, char** argv) {
  // The dialog is built inside the callback, not before the call, since Qt widgets need an
  // application object first.
  return RunQtApplication(argc, argv, [] {
    CDemoDialog dialog;
    dialog.DoModal();
  });
}
