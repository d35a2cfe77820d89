#pragma once
// Where the window's files go: the executable's folder while it can be written (a build tree,
// an unpacked copy), otherwise a "Quorvane" folder in the user's documents folder. An installed
// program's folder belongs to the system, so one in the bin folder of an install prefix never
// keeps the files, even for root, who could write there. These functions only name the folder;
// whoever writes the first file creates it.

#include <string>

namespace quorvane {

// The user's documents folder: what `xdg-user-dir DOCUMENTS` answers (started directly, no
// shell) when that program is on the PATH and answers an absolute path other than the home
// folder itself (its answer without a desktop session), else "~/Documents".
std::string DocumentsFolder();

// Whether this process may create files in the folder: it exists, is a folder, and the
// effective user may write and search it (a read-only mount counts as not writable).
bool FolderCanBeWritten(const std::string& folder);

// Whether the folder is the bin folder of an install prefix (/usr/bin, /usr/local/bin,
// ~/.local/bin), where cmake --install and the Debian package put the programs.
bool IsInstalledProgramFolder(const std::string& folder);

// The folder the window's files go into for an executable in executableFolder.
std::string OutputFolderFor(const std::string& executableFolder);

}  // namespace quorvane
