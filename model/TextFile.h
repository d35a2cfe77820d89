#pragma once
// Whole-file reading for the program's text files.

#include <string>

namespace quorvane {

// Reads the file's bytes into text, cut at the first NUL byte, with CR LF appended so that the
// last line always has a line end. False at once, without waiting, when the path is no regular
// file (a folder, FIFO, device or socket), and when the file cannot be opened or read (no
// permission, missing); text is then unchanged.
bool ReadTextFile(const std::string& path, std::string& text);

// The file's name without folder and extension: "/data/xor.txt" gives "xor".
std::string FileTitle(const std::string& path);

}  // namespace quorvane
