#pragma once
// The per-user folders of the freedesktop base directory rules, found in one
// place. Answers are the system's names (UTF-8) ending in "/".
#include <string>

namespace vrk {

// $XDG_STATE_HOME/vrk/, else ~/.local/state/vrk/: state that must outlive a
// crash (the recovery journal). A relative XDG value is ignored, as the rules
// say. Empty when neither variable gives a place.
std::string stateFolder_();

// Creates the folder and those above it that are missing (mode 0700, the
// user's own). 0, or -1 with the system's error text in error.
int makeFolders_(const std::string& osPath, std::string* error = nullptr);

}  // namespace vrk
