/*
 * Opens on its own template and exchanges the multiplier between its control and m_nMultiplier.
 */
#include "ui/MultiplierDlg.h"

#include "resources/ControlIds.h"
#include "resources/Templates.h"

namespace quorvane {

CMultiplierDlg::CMultiplierDlg() : CDialog(MultiplierTemplate()) {}

void CMultiplierDlg::DoDataExchange(CDataExchange& dx) { dx.Text(IDC_MULTIPLIER, m_nMultiplier); }

}  // namespace quorvane
