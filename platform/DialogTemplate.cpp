/*
 * Looks up controls and radio groups by walking a template's control list in tab order.
 */
#include "platform/DialogTemplate.h"

#include <cstddef>

namespace quorvane {

const CControlTemplate* CDialogTemplate::Find(int controlId) const {
  // Unaddressed controls share this id, so a search would return just the first of them.
  if (controlId == kNoControlId) return nullptr;
  for (const CControlTemplate& c : controls)
    if (c.id == controlId) return &c;
  return nullptr;
}

std::vector<int> CDialogTemplate::RadioGroupOf(int controlId) const {
  std::size_t at = controls.size();
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i].id == controlId) at = i;
  if (at == controls.size() || controls[at].kind != ControlKind::RadioButton) return {};
  if (!(controls[at].style & kStyleAuto)) return {controlId};
  // Walks back to the group's start, or to the first control when none is marked.
  std::size_t first = at;
  while (first > 0 && !(controls[first].style & kStyleGroup)) --first;
  std::vector<int> group;
  for (std::size_t i = first; i < controls.size(); ++i) {
    // The start's own group flag must not end the scan, hence i > first.
    if (i > first && (controls[i].style & kStyleGroup)) break;
    const CControlTemplate& c = controls[i];
    if (c.kind == ControlKind::RadioButton && (c.style & kStyleAuto)) group.push_back(c.id);
  }
  return group;
}

}  // namespace quorvane
