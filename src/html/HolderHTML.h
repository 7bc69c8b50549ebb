#pragma once
// The pages of a holder and of one node, built on HTMLGEN, and the other
// page texts of the HTML commands: the holder index, the include expansion
// of a page skeleton, the months of a calendar run and the saving of a page.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/LocalTime.h"
#include "text/StringList.h"

namespace vrk {

class MemoFile;
class MemoHolder;
class MemoNode;

// The page that suits the holder's NewNodeName: the holder page, or nothing
// for "Glossary" and "Number". 0.
int makeHolderHTML_(const MemoHolder& holder, StringList& lines);
// The month calendar of the month holding date. 0.
int makeCalendarHTML_(const MemoHolder& holder, StringList& lines, const LocalTime& date);
// The plain page of the holder's nodes in stored order, six templates. 0.
int makePlainHTML_(const MemoHolder& holder, StringList& lines);
// The page of one node; -1 (with the message) without a node. 0.
int exportHTML_(const MemoNode* node, StringList& lines);

// The holder's nodes in the order and at the depths a tree view shows them,
// from their UID and ParentNodeID, for a holder that has no view.
std::vector<std::pair<MemoNode*, int>> treeOrderOf_(const MemoHolder& holder);
// The holder page with that order and those depths.
int makeTreeHTML_(const MemoHolder& holder, StringList& lines);

// The holder index of a frame set: one link per holder to "list_" + name.
void makeHolderListHTML_(const MemoFile& file, StringList& lines);

// A page skeleton's memo as markup words, one line each; a word
// "<!-- vrk.exe NAME -->" is replaced by what childMemo answers for NAME
// (nothing when it answers no value).
using ChildMemo = std::function<std::optional<StringList>(const std::string& name)>;
void expandIncludes_(const StringList& memo, const ChildMemo& childMemo, StringList& lines);

// The months from first's to last's, both included, as dates of their month
// (first itself, then the 1st of each later month); none when last's month
// comes before first's; only first's with onlyMonth.
std::vector<LocalTime> monthsOfRange_(const LocalTime& first, const LocalTime& last,
                                      bool onlyMonth);

// The page as Shift_JIS lines ended by CR LF, written atomically to a stored
// path; a character code page 932 cannot hold as its reference ("&#8364;").
// 0, or -1 with the cause in error.
int saveHTMLLines_(const StringList& lines, std::string_view path, std::string* error);

}  // namespace vrk
