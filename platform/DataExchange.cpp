/*
 * Moves bound fields between a dialog's controls and its variables, in the direction m_bSave
 * gives. The first field that does not convert sets m_bFailed, and Begin then turns the later
 * calls into no-ops, so one exchange shows at most one message. The atomic overloads pass a plain
 * copy through the plain ones.
 */
#include "platform/Dialog.h"
#include "platform/Host.h"
#include "platform/NumberConversion.h"

namespace quorvane {

const char* const kMsgNotUnsigned = "Please enter a whole number from 0 to 4294967295.";
const char* const kMsgNotNumber = "Please enter a number.";

void CDataExchange::Fail(int id, const char* message, const std::string& stored) {
  m_bFailed = true;
  // The refused text stays in view while the message explains it, then the field shows again
  // the value that is used.
  Host().MessageBox(message, "Quorvane", kMsgIconExclamation);
  m_dialog.SetItemText(id, stored);
  m_dialog.FocusItem(id);
}

void CDataExchange::Text(int id, std::uint32_t& value) {
  if (!Begin()) return;
  if (!m_bSave) {
    m_dialog.SetItemText(id, FormatUnsigned(value));
  } else if (!ParseUnsignedField(m_dialog.GetItemText(id), value)) {
    // The text put back is made from value, so a refused entry must have left value unchanged.
    Fail(id, kMsgNotUnsigned, FormatUnsigned(value));
  }
}

void CDataExchange::Text(int id, std::atomic<std::uint32_t>& value) {
  std::uint32_t plain = value.load();
  Text(id, plain);
  // The flag may come from this field or an earlier one; either way the atomic is not written.
  if (m_bSave && !m_bFailed) value.store(plain);
}

void CDataExchange::Text(int id, double& value) {
  if (!Begin()) return;
  if (!m_bSave) {
    m_dialog.SetItemText(id, FormatGeneral(value));
  } else if (!ParseDoubleField(m_dialog.GetItemText(id), value)) {
    Fail(id, kMsgNotNumber, FormatGeneral(value));
  }
}

void CDataExchange::Text(int id, std::atomic<double>& value) {
  double plain = value.load();
  Text(id, plain);
  if (m_bSave && !m_bFailed) value.store(plain);
}

void CDataExchange::Text(int id, std::string& value) {
  if (!Begin()) return;
  if (m_bSave)
    value = m_dialog.GetItemText(id);
  else
    m_dialog.SetItemText(id, value);
}

void CDataExchange::Check(int id, int& value) {
  if (!Begin()) return;
  if (m_bSave)
    value = m_dialog.IsItemChecked(id);
  else
    m_dialog.CheckItem(id, value ? 1 : 0);
}

void CDataExchange::Radio(const std::vector<int>& ids, int& value) {
  if (!Begin()) return;
  if (m_bSave) {
    // Stays -1 when no button is checked; otherwise the first checked one counts.
    value = -1;
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (m_dialog.IsItemChecked(ids[i])) {
        value = static_cast<int>(i);
        break;
      }
  } else {
    // A value of -1 matches no index and so clears the whole group.
    for (std::size_t i = 0; i < ids.size(); ++i)
      m_dialog.CheckItem(ids[i], static_cast<int>(i) == value ? 1 : 0);
  }
}

void CDataExchange::Radio(const std::vector<int>& ids, std::atomic<int>& value) {
  int plain = value.load();
  Radio(ids, plain);
  // After an earlier failure plain still holds the loaded value, which is stored back.
  if (m_bSave) value.store(plain);
}

}  // namespace quorvane
