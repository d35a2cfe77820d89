#pragma once
// What every Qt process of ours sets up once its Qt application exists, whether it shows the
// window or only paints pictures of its panels.

namespace quorvane {

// The substitutes of the templates' and plots' fonts, and C number formatting (Qt adopts the
// environment's locale, and the files we read and write must never see a decimal comma).
void ConfigureQtProcess();

}  // namespace quorvane
