#pragma once
// The files the program brings with it (Offinternet.html, DefaultImage.jpg,
// the about picture): the user's own copy beside the program comes first,
// then the installed one in the data folder (share/vrk/).
#include <string>
#include <string_view>

namespace vrk {

// This program's data folder, found from its own folder; empty when it runs
// from its build folder.
const std::string& programDataDir();

// name beside the program (besideDir) when it is there, else in the data
// folder when it is there, else the path beside the program.
std::string programFile_(const std::string& besideDir, std::string_view name);

}  // namespace vrk
