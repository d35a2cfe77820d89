#pragma once
// Conversion of the open-file chooser's filter from the program's pairs form
// ("Text files (*.txt)|*.txt|All files (*.*)|*.*||") to Qt's name filter form
// ("Text files (*.txt);;All files (*)"). Pure text, so it is tested without a display.

#include <string>

namespace quorvane {

// Each name|pattern pair becomes "name (patterns)": a pattern list already shown in the name is
// replaced by the pair's own, ';'-separated patterns become space-separated and "*.*" becomes
// "*" (Qt reads "*.*" as "names with a dot"). A name without its pattern is dropped.
std::string QtNameFilter(const std::string& pairs);

}  // namespace quorvane
