#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/LocalTime.h"
#include "text/StringList.h"

namespace vrk {
class MemoFile;
class MemoHolder;
class MemoNode;
}  // namespace vrk

namespace vrk::tool {

// vrk-tool dump FILE (.mxa .mxv .maz .mxh .mhz, also any of them + ".z")
int runDump(const std::vector<std::string>& args);
// vrk-tool convert IN OUT [--time YYYYMMDDhhnnsszzz] [--seed N]
int runConvert(const std::vector<std::string>& args);
// vrk-tool unpack PACKAGE.maz DIR
int runUnpack(const std::vector<std::string>& args);

// FILE opened as dump opens it (every holder loaded as far as it reads), for
// other commands: use gets the memo file and the lone holder of a holder file
// (else null); reading errors are in errors. The exit code of a FILE that
// cannot be opened, else use's.
// The --time argument YYYYMMDDhhnnsszzz; no value unless it is a valid time.
std::optional<LocalTime> parseTimeArg(std::string_view text);

int withOpenedInput(const std::string& arg, StringList& errors,
                    const std::function<int(MemoFile& file, MemoHolder* lone)>& use);

// A node as dump shows it: {"name", "fields", "memo", "comment", "content"}.
void writeNodeJson(std::ostream& out, const MemoNode& node);

}  // namespace vrk::tool
