#pragma once
// Acts on the active modal widget of type Window once the modal loop runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

namespace quorvane {

template <class Window, class Action>
void WhenModal(Action action) {
  QTimer::singleShot(0, qApp, [action] {
    auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    action(*window);
  });
}

}  // namespace quorvane
