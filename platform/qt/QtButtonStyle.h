#pragma once
// The style of the templates' check boxes and radio buttons: the application's own, with the
// narrow gap between the indicator and the text of the platform the templates were drawn on,
// so texts that the substitute face makes a little wider still fit their rectangles instead of
// running into a group's frame. One object for the application, owned by it. Needs a
// QApplication.

class QStyle;

namespace quorvane {

QStyle& TemplateButtonStyle();

}  // namespace quorvane
