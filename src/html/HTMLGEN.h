#pragma once
// The holder page and the month calendar, written from template nodes: the
// nodes of the exported holder whose trimmed names are "*HTML ..." keys. One
// generator serves one page: clear_, setTemplates_, then one page operation.
// Pages are line lists; nothing here writes files.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/MemoHolder.h"
#include "text/LocalTime.h"
#include "text/StringList.h"

namespace vrk {

class MemoNode;

class HTMLGEN {
 public:
  // The 20 template slots of the holder page and the calendar.
  enum Slot {
    kHTML,  // settings node: only FlagHTMLComment is read
    kHead,
    kBody,
    kBodyHeader,
    kBodyFooter,
    kNodeHeader,
    kNodeFooter,
    kNodeHeaderLevel0,  // ..3 follow
    kNodeFooterLevel0 = kNodeHeaderLevel0 + 4,
    kNodeHeaderA = kNodeFooterLevel0 + 4,
    kNodeHeaderB,
    kNodeFooterA,
    kNodeFooterB,
    kURLMemoNode,
    kCountOfSlots
  };
  static_assert(kCountOfSlots == 20);

  struct Entry {
    std::string name;  // trimmed
    MemoNode* node;    // not owned
  };

  // The exact key of a slot ("*HTML NODE HEADER LEVEL=2").
  static std::string_view keyOf(Slot slot);

  // Depth of a node for the level templates and the table of contents; the
  // view binding's getLevel unless a caller knows the outline another way
  // (vrk-tool, which has no view).
  std::function<int(const MemoNode&)> levelOf;

  HTMLGEN();

  void clear_();
  // Fills slots, content list and comment flag from the holder's nodes in order.
  void setTemplates_(const NodeList& nodes);
  MemoNode* slot(Slot s) const { return aSlots[s]; }
  const std::vector<Entry>& entries() const { return aEntries; }
  bool flagComment() const { return flagHTMLComment; }

  MemoNode* getNodeHeader_(const MemoNode& node) const;
  MemoNode* getNodeFooter_(const MemoNode& node) const;
  void writeNodeBody_(const MemoNode& node, StringList& lines, bool withComment) const;
  int makeHTML_(std::string_view title, StringList& lines) const;
  // The month that holds date.
  int makeCalendarMonth_(std::string_view title, StringList& lines, const LocalTime& date) const;

  // The date that the first word of a node name stands for (time 00:00); no
  // value when its digits form no valid date, so that it lands on no day.
  static std::optional<LocalTime> getDateOfName_(std::string_view name, const LocalTime& now);

  // Doctype, head (the HEAD template or a default titled title), body tag and
  // the BODY HEADER template: the start every page shares.
  void writePrologue_(std::string_view title, StringList& lines) const;
  // The slot's template expanded for subject; without subject for the holder
  // that holds the template. Nothing when the slot is empty.
  void expand_(Slot s, const MemoNode* subject, StringList& lines) const;

 private:
  std::array<MemoNode*, kCountOfSlots> aSlots{};
  std::vector<Entry> aEntries;
  bool flagHTMLComment = true;
};

// --- shared by the pages

// The unquoted Filename as a browser takes it: "\" as "/", and a drive letter
// as file:///D|/...
std::string localURLOf_(const MemoNode& node);
// The rows of a CSV memo: "  <tr>", a "    <td>" cell per value, "  </tr>".
void csvToTableRows_(const StringList& memo, StringList& lines);
// A whole page holding the table of a CSV memo.
void csvToHTMLPage_(const StringList& memo, StringList& lines, std::string_view caption,
                    std::string_view generator);

}  // namespace vrk
