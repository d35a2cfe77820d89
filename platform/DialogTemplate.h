#pragma once
// A dialog's layout as data: title, client size and font, and its controls in tab order with
// their ids, texts and rectangles in dialog units. Both hosts build their windows from it.

#include <string>
#include <vector>

namespace quorvane {

enum class ControlKind {
  PushButton,
  CheckBox,
  RadioButton,
  GroupBox,
  Label,
  Edit,
  ComboBox,  // drop-down list; the rectangle's height includes the open list
  ListBox,
  Panel,  // a static panel that paints itself (see CPanel)
  Icon,   // the program icon
};

enum ControlStyle : unsigned {
  kStyleNone = 0,
  kStyleGroup = 1u << 0,     // starts a group: radios up to the next group start belong together
  kStyleReadOnly = 1u << 1,  // edit that shows text but takes no typing
  kStyleCentered = 1u << 2,  // edit with centred text
  kStyleAuto = 1u << 3,      // check box or radio that sets its own check when clicked
  kStyleDefault = 1u << 4,   // default push button (Enter presses it)
  kStyleVScroll = 1u << 5,
  kStyleBorder = 1u << 6,
};

// Control id of a control that no code addresses (labels, group boxes).
constexpr int kNoControlId = -1;

struct CDluRect {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
};

struct CControlTemplate {
  int id = kNoControlId;
  ControlKind kind = ControlKind::Label;
  std::string text;
  CDluRect rect;
  unsigned style = kStyleNone;
};

struct CDialogTemplate {
  int id = 0;
  std::string title;
  int cx = 0;  // client width in dialog units
  int cy = 0;  // client height in dialog units
  std::string fontFace = "MS Sans Serif";
  int fontPoints = 8;
  std::vector<CControlTemplate> controls;  // tab order

  // The control with this id, or null.
  const CControlTemplate* Find(int id) const;
  // For an auto radio button: the ids of the auto radios of its group, itself included.
  std::vector<int> RadioGroupOf(int id) const;
};

}  // namespace quorvane
