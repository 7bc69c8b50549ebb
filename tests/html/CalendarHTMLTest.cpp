// Month calendars: the grid of a month, the nodes linked on their days, the
// date a node name stands for, and the months of a "Make HTML" run.
#include <gtest/gtest.h>

#include "html/HTMLGEN.h"
#include "html/HolderHTML.h"
#include "html/HtmlTestSupport.h"

namespace vrk {
namespace {

using htmltest::Notes;
using modeltest::FixedServices;

// One day cell as cellsOf reads it back; the defaulted == lets whole cells be compared at once.
struct Cell {
  std::string opening;  // "  <TD>" and its colours
  // The text inside the right-aligned DIV, such as "10" or "03/01".
  std::string label;
  // One line for each node linked on that day, taken from the lines between the DIV line and
  // "</TD>".
  StringList links;
  bool operator==(const Cell&) const = default;
};

// The day cells of a calendar page, read back from its lines; rows counts
// the week rows.
std::vector<Cell> cellsOf(const StringList& lines, int& rows) {
  std::vector<Cell> cells;
  rows = 0;
  bool inCell = false;
  for (const std::string& line : lines) {
    // Only lines that are exactly "<TR>" count as week rows.
    if (line == "<TR>") ++rows;
    // A line holding the DIV opens a cell. The text before the DIV becomes the opening. The label
    // starts 17 characters further on, 17 being the length of "<DIV align=right>", and runs up to
    // "</DIV>".
    const std::size_t div = line.find("<DIV align=right>");
    if (div != std::string::npos) {
      const std::size_t end = line.find("</DIV>");
      cells.push_back({line.substr(0, div), line.substr(div + 17, end - div - 17), {}});
      inCell = true;
    } else if (line == "</TD>") {
      inCell = false;
    } else if (inCell) {
      // Every line inside an open cell counts as a link. cells.back() always exists here, because
      // inCell is set only right after a push.
      cells.back().links.push_back(line);
    }
  }
  return cells;
}

StringList labelsOf(const std::vector<Cell>& cells) {
  StringList labels;
  for (const Cell& c : cells) labels.push_back(c.label);
  return labels;
}

// dayRun(2, 5) gives "2", "3", "4", "5", and nothing when from is greater than to.
StringList dayRun(int from, int to) {
  StringList labels;
  for (int d = from; d <= to; ++d) labels.push_back(std::to_string(d));
  return labels;
}

StringList joined(std::initializer_list<StringList> parts) {
  StringList out;
  for (const StringList& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(Calendar, February2009StartsOnItsSundayAndStillHasFiveRows) {
  FixedServices services;
  Notes notes("diary");
  StringList lines;
  EXPECT_EQ(makeCalendarHTML_(notes.holder, lines, LocalTime{2009, 2, 17}), 0);
  int rows = 0;
  const std::vector<Cell> cells = cellsOf(lines, rows);
  EXPECT_EQ(rows, 5);
  // February 2009 has 28 days from a Sunday, which fills 4 rows, yet the grid adds a week of
  // March: 1 + 27 + 1 + 6 = 35 cells, or 5 rows. The first of each month is labelled MM/DD, and
  // every other day by its number alone.
  EXPECT_EQ(labelsOf(cells), joined({{"02/01"}, dayRun(2, 28), {"03/01"}, dayRun(2, 7)}));
  EXPECT_EQ(cells[0].opening, "  <TD BGColor=#FFEEEE>");  // Sunday
  EXPECT_EQ(cells[1].opening, "  <TD>");
  EXPECT_EQ(cells[6].opening, "  <TD BGColor=#EEFFEE>");  // Saturday
  // Page frame around the grid.
  const auto at = std::find(lines.begin(), lines.end(), "<CENTER>");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 1), "2009/02");
  EXPECT_EQ(*(at + 2), "<TABLE BORDER>");
  EXPECT_EQ(StringList(lines.end() - 5, lines.end()),
            (StringList{"</TABLE>", "</CENTER>", "<HR>", "</BODY>", "</HTML>"}));
}

TEST(Calendar, January2011BeginsOnASaturdayAndTakesSixRows) {
  FixedServices services;
  Notes notes("diary");
  StringList lines;
  makeCalendarHTML_(notes.holder, lines, LocalTime{2011, 1, 31});
  int rows = 0;
  const std::vector<Cell> cells = cellsOf(lines, rows);
  EXPECT_EQ(rows, 6);
  // In January 2011 the six leading December days 26..31 carry plain labels, then 1 + 30 + 1 + 4
  // more cells make 42 cells, or 6 rows.
  EXPECT_EQ(labelsOf(cells),
            joined({dayRun(26, 31), {"01/01"}, dayRun(2, 31), {"02/01"}, dayRun(2, 5)}));
}

TEST(Calendar, NodesAreLinkedOnTheirDaysInListOrder) {
  FixedServices services;  // today is 2024-12-08
  Notes notes("diary");
  notes.add("*HTML NODE HEADER", {"<H2>%NODE.NAME%</H2>"});
  notes.add("*HTML NODE HEADER LEVEL=0", {"never in a calendar"});
  notes.add("20090210 first  talk ", {"one"});
  notes.add("20090299 not a day", {"x"});  // no valid date: on no day
  notes.add("2009/02/10", {"two"});
  notes.add("20090301 spring", {});   // the trailing cells show March
  notes.add("20090101 january", {});  // outside the grid
  notes.add("no digits", {});         // today, outside the grid
  StringList lines;
  makeCalendarHTML_(notes.holder, lines, LocalTime{2009, 2, 1});
  int rows = 0;
  const std::vector<Cell> cells = cellsOf(lines, rows);
  // Cell 0 is February 1, so cell 9 is February 10, and cell 28, after the 28 February days, is
  // March 1. Both February 10 nodes link there in list order as #0 and #1. A link shows the name
  // after its date, trimmed at the ends but not inside. "2009/02/10", with nothing after the date,
  // shows "*".
  EXPECT_EQ(cells[9].label, "10");
  EXPECT_EQ(cells[9].links,
            (StringList{"<a href=\"#0\">first  talk</a><BR>", "<a href=\"#1\">*</a><BR>"}));
  EXPECT_EQ(cells[28].links, (StringList{"<a href=\"#2\">spring</a><BR>"}));
  int linkedCells = 0;
  for (const Cell& c : cells) linkedCells += !c.links.empty();
  EXPECT_EQ(linkedCells, 2);
  // Only the nodes linked on a shown day get bodies after the grid. Each comes under the plain
  // node header, with %NODE.NAME% as its full name. Spring's empty memo writes no line, and the
  // LEVEL=0 header is not used.
  const auto hr = std::find(lines.begin(), lines.end(), "</CENTER>") + 1;
  EXPECT_EQ(StringList(hr, lines.end()),
            (StringList{"<HR>", "<H2>20090210 first  talk </H2>", "<a name=\"0\"></a>", "one<BR>",
                        "<H2>2009/02/10</H2>", "<a name=\"1\"></a>", "two<BR>",
                        "<H2>20090301 spring</H2>", "<a name=\"2\"></a>", "</BODY>", "</HTML>"}));
}

TEST(Calendar, DateOfANodeName) {
  const LocalTime now{2024, 12, 8, 10, 10, 10, 123};
  struct Case {
    const char* name;
    std::optional<LocalTime> date;
  };
  // The digits of the name are read as year, month and day, eight at most. A missing month or day
  // comes from now, and a name with no digits or all zeros gives now's date. For "2004/1/2" the
  // digits are 200412: month 12, and day 8 from now. Digits that make an impossible day give no
  // date at all.
  const Case cases[] = {
      {"20040102", LocalTime{2004, 1, 2}},
      {"2004/01/02 text after", LocalTime{2004, 1, 2}},
      {"2004-01-02\ttab", LocalTime{2004, 1, 2}},
      {"2004/1/2", LocalTime{2004, 12, 8}},  // digits 2,0,0,4,1,2: December, today's day
      {"200401", LocalTime{2004, 1, 8}},
      {"2004010299", LocalTime{2004, 1, 2}},  // eight digits at most
      {"0000/00/00", LocalTime{2024, 12, 8}},
      {"memo", LocalTime{2024, 12, 8}},
      {"", LocalTime{2024, 12, 8}},
      {"20040229", LocalTime{2004, 2, 29}},
      {"20030229", std::nullopt},
      {"20041301", std::nullopt},
      {"20040431", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<LocalTime> date = HTMLGEN::getDateOfName_(c.name, now);
    ASSERT_EQ(date.has_value(), c.date.has_value()) << c.name;
    if (date) {
      EXPECT_EQ(date->year, c.date->year) << c.name;
      EXPECT_EQ(date->month, c.date->month) << c.name;
      EXPECT_EQ(date->day, c.date->day) << c.name;
    }
  }
}

TEST(Calendar, MonthsOfAMakeHTMLRunIncludeTheEndMonth) {
  // Each month becomes year*100+month, e.g. 2003*100+11 = 200311.
  auto months = [](const LocalTime& first, const LocalTime& last, bool only) {
    StringList out;
    for (const LocalTime& m : monthsOfRange_(first, last, only))
      out.push_back(std::to_string(m.year * 100 + m.month));
    return out;
  };
  // Months run from first's month through last's month inclusive, whatever the days. A last month
  // before the first gives none, and only=true keeps just the first month.
  EXPECT_EQ(months({2003, 11, 15}, {2004, 1, 10}, false),
            (StringList{"200311", "200312", "200401"}));
  EXPECT_EQ(months({2003, 11, 15}, {2003, 11, 10}, false), (StringList{"200311"}));
  EXPECT_EQ(months({2003, 11, 15}, {2004, 1, 10}, true), (StringList{"200311"}));
  EXPECT_EQ(months({2003, 11, 15}, {2003, 10, 31}, false), StringList{});
}

}  // namespace
}  // namespace vrk
