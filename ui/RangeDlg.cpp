/*
 * Moves the two bounds between the members and their edit fields, in whichever direction the
 * exchange runs, identically for each template.
 */
#include "ui/RangeDlg.h"

#include "resources/ControlIds.h"
#include "resources/Templates.h"

namespace quorvane {

CRangeDlg::CRangeDlg(int templateId) : CDialog(RangeTemplate(templateId)) {}

void CRangeDlg::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_RANGE_LOWER, m_dLower);
  dx.Text(IDC_RANGE_UPPER, m_dUpper);
}

}  // namespace quorvane
