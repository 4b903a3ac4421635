#pragma once

namespace quarnel::io {

// Opens a file the program reads for itself (in /proc or /sys), read-only
// and closed on exec, on a descriptor above the three standard ones; -1 with
// errno where it cannot. A run started with standard output closed must find
// descriptor 1 closed at every write: a file that took its number would get
// the output's isatty and writes, and its close would close descriptor 1.
int openOwnFile(const char* path);

}  // namespace quarnel::io
