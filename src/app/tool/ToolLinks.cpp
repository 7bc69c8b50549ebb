/*
 * Lists the links of a page file, one per line. The file is read as bytes, and its absolute path,
 * resolved against the current directory and turned into a file URL, is passed as the page's own
 * address.
 */
#include "app/tool/ToolLinks.h"

#include <cstdio>
#include <iostream>

#include "app/tool/ToolCommon.h"
#include "platform/Path.h"
#include "text/FileIO.h"
#include "web/PageLinks.h"

namespace vrk::tool {

int runLinks(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: vrk-tool links FILE\n");
    return kExitUsage;
  }
  std::string page, error;
  if (readFileBytes_(args[0], page, &error) != 0) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kExitUsage;
  }
  // The page's address: the file's absolute path, as stored text.
  const std::string path = expandFileName_(fromOsPath_(args[0]), currentDirectory_());
  StringList links;
  // The file URL serves as the base that listPageLinks_ receives along with the page.
  listPageLinks_(page, fileUrl_(path), links);
  for (const std::string& link : links) std::cout << link << '\n';
  return 0;
}

}  // namespace vrk::tool
