/*
 * Binds the one edit field to m_nMaxUnits and leaves opening and closing to CDialog.
 */
#include "model/ErrCorInitDlg.h"

#include "resources/ControlIds.h"
#include "resources/Templates.h"

namespace quorvane {

CErrCorInitDlg::CErrCorInitDlg() : CDialog(ErrCorInitTemplate()) {}

void CErrCorInitDlg::DoDataExchange(CDataExchange& exchange) {
  exchange.Text(IDC_ERRCOR_MAX_UNITS, m_nMaxUnits);
}

}  // namespace quorvane
