/*
 * Finds the files the program brings, working out its data folder from the program's own folder.
 */
#include "shell/ProgramFiles.h"

#include <QCoreApplication>

#include "model/IniFile.h"
#include "platform/Path.h"

namespace vrk {

const std::string& programDataDir() {
  // Worked out once, on the first call, and kept for the rest of the run.
  static const std::string dir =
      programDataDir_(fromOsPath_(QCoreApplication::applicationDirPath().toStdString() + "/"));
  return dir;
}

std::string programFile_(const std::string& besideDir, std::string_view name) {
  return programFile_(besideDir, programDataDir(), name);
}

}  // namespace vrk
