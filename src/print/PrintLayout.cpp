/*
 * Lays out lines of text on printed pages as positioned texts, without drawing them. layoutPages_
 * wraps each line with wrapPrintLine_ to the column's text width. It hands the rows to PageWriter,
 * which fills columns top to bottom and then pages, adding header, footer, line numbers and tab
 * stops. Every width comes from the caller's PrintMetrics. pagesToPrint_ then picks which page
 * indices of the finished layout the range and odd/even settings keep.
 */
#include "print/PrintLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/Path.h"
#include "text/CharEX.h"

namespace vrk {
namespace {

// Byte classes of the wrapping rule.
enum : unsigned char { kOther = 1, kBlank = 2, kLead = 4, kTrail = 5 };

// Every byte of a multi-byte character except its last is kLead, and the last is kTrail. Single
// bytes above 32 are kOther; space, tab and control bytes are kBlank. "a" followed by a two-byte
// character and a space classes as kOther, kLead, kTrail, kBlank.
std::vector<unsigned char> byteClasses(std::string_view line) {
  std::vector<unsigned char> classes(line.size());
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t n = charLengthAt(line, i);
    if (n > 1) {  // a row may end after the last byte only
      std::fill_n(classes.begin() + static_cast<std::ptrdiff_t>(i), n - 1, kLead);
      classes[i + n - 1] = kTrail;
    } else {
      classes[i] = static_cast<unsigned char>(line[i]) > 32 ? kOther : kBlank;
    }
    i += n;
  }
  return classes;
}

// Wrapping of a line whose whole width can be measured.
StringList wrapMeasurable(std::string_view line, int width, const PrintMetrics& metrics) {
  const int full = metrics.textWidth(line);
  if (line.empty() || full <= width) return {std::string(line)};
  const std::vector<unsigned char> classes = byteClasses(line);
  const int step = std::max(width, 1);
  // The first guess spreads the bytes evenly over the rows the full width needs. 100 bytes of
  // width 500 in a column of 120 need 5 rows, so 20 bytes are tried first.
  const std::size_t rowsGuess = static_cast<std::size_t>((full + step - 1) / step);
  const std::size_t trial =
      std::max<std::size_t>(1, line.size() / std::max<std::size_t>(1, rowsGuess));
  StringList rows;
  std::size_t from = 0;
  while (from < line.size()) {
    const std::string_view rest = line.substr(from);
    const std::size_t count = rest.size();
    auto endsOnLead = [&](std::size_t p) { return p > 0 && classes[from + p - 1] == kLead; };
    auto widthOf = [&](std::size_t p) { return metrics.textWidth(rest.substr(0, p)); };
    std::size_t p = std::min(trial, count);
    while (endsOnLead(p) && p < count) --p;
    while (p < count && widthOf(p) < width) {
      ++p;
      while (endsOnLead(p) && p < count) ++p;
    }
    while (p > 1 && widthOf(p) > width) {
      --p;
      while (endsOnLead(p)) --p;
    }
    // Every row takes at least one character, however narrow the column.
    p = std::max(p, charLengthAt(rest, 0));
    // Unless the row reaches the line's end, it is pulled back to end after the last blank or
    // after a whole multi-byte character, so a run of single-byte characters is not split where a
    // break exists. A row with neither kind of byte keeps the cut at p.
    if (p < count) {
      const unsigned char last = classes[from + p - 1];
      if (last != kBlank && last != kTrail) {
        for (std::size_t q = p - 1; q >= 1; --q) {
          const unsigned char c = classes[from + q - 1];
          if (c == kBlank || c == kTrail) {
            p = q;
            break;
          }
        }
      }
    }
    rows.emplace_back(rest.substr(0, p));
    from += p;
  }
  return rows;
}

// The longest leading part of text, on a character boundary, not longer than
// limit (at least one character).
std::size_t boundaryBefore(std::string_view text, std::size_t limit) {
  // Example: for "a" followed by a two-byte character, limit 2 gives 1, because the second
  // character would pass the limit; limit 0 still gives 1.
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = charLengthAt(text, i);
    if (i + n > limit && i > 0) break;
    i += n;
    if (i >= limit) break;
  }
  return i;
}

int digitCount(std::size_t n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

class PageWriter {
 public:
  // Computes the page geometry once and then starts the first page, so a layout always has at
  // least one page, even with no lines.
  PageWriter(const TStringsPrinter& settings, const PrintPageGeometry& page,
             const PrintMetrics& metrics, const LocalTime& now, std::size_t countOfLines,
             PrintLayoutResult& result)
      : settings_(settings), metrics_(metrics), now_(now), result_(result) {
    const int dpi = page.dpi > 0 ? page.dpi : 96;
    area_ = printTextArea_(settings, page);
    lineHeight_ = std::max(1, metrics.lineHeight());
    average_ = std::max(1, metrics.averageCharWidth());
    lineStep_ = lineHeight_ + mmToPixels_(settings.marginLine(), dpi);
    const bool header =
        settings.headerAlign() != TStringsPrinterHeaderAlign::haNone && !settings.header().empty();
    const bool footer =
        settings.footerAlign() != TStringsPrinterHeaderAlign::haNone && !settings.footer().empty();
    // The header and footer bands each take one and a half line heights off the body.
    bodyTop_ = area_.top + (header ? (3 * lineHeight_) / 2 : 0);
    footerTop_ = area_.bottom - (footer ? (3 * lineHeight_) / 2 : 0);
    // The line-number strip holds the digits of the line count plus two characters: 1234 lines
    // give 6 average widths.
    strip_ = settings.lineNumber() ? (digitCount(countOfLines) + 2) * average_ : 0;
    const int space = mmToPixels_(settings.columnSpace(), dpi);
    const int columns = settings.columnCount();
    // Every column after the first also makes room for its own strip and the space before it. An
    // area 1000 wide, strip 60, space 40 and two columns give (1000 - 60 - 100) / 2 = 420, and a
    // columnStep_ of 520.
    columnWidth_ =
        (area_.right - (area_.left + strip_) - (space + strip_) * (columns - 1)) / columns;
    columnStep_ = strip_ + columnWidth_ + space;
    // Italic text is narrowed by one average width to leave room for its slant.
    textWidth_ = columnWidth_ - (metrics.italic() ? average_ : 0);
    // With a limited page range, numbering is shifted so that page startPage carries
    // firstPageNumber. First 1 and start 3 make the first page -1; pagesToPrint_ skips numbers
    // below 1.
    pageNumber_ = settings.rangeOption() == TStringsPrinterRangeOption::roLimited
                      ? settings.firstPageNumber() - settings.startPage() + 1
                      : settings.firstPageNumber();
    result_.width = std::max(0, page.pageWidth > 0 ? page.pageWidth : page.paperWidth);
    result_.height = std::max(0, page.pageHeight > 0 ? page.pageHeight : page.paperHeight);
    result_.firstPageNumber = pageNumber_;
    result_.pages.clear();
    startPage();
  }

  int textWidth() const { return textWidth_; }

  void putLine(int number, const StringList& rows) {
    for (const std::string& row : rows) {
      // A row that would reach the footer band moves to the next column. After the last column it
      // ends the page: the footer is drawn with the old number before startPage draws the new
      // header.
      if (rowTop_ + lineHeight_ + (lineStep_ - lineHeight_) > footerTop_) {
        if (column_ + 1 < settings_.columnCount()) {
          ++column_;
        } else {
          drawBand(settings_.footer(), settings_.footerAlign(), footerTop_);
          ++pageNumber_;
          startPage();
        }
        rowTop_ = bodyTop_;
      }
      const int left = area_.left + column_ * columnStep_;
      if (settings_.lineNumber()) {
        // Every row of a wrapped line carries the line's number, right-aligned against the strip's
        // end.
        std::string label = std::to_string(number) + ":";
        const int width = std::max(0, metrics_.textWidth(label));
        put(left + strip_ - width, rowTop_, std::move(label));
      }
      putExpandingTabs(left + strip_, row);
      rowTop_ += lineStep_;
    }
  }

  // Draws the last page's footer; the other footers are drawn in putLine as each page ends.
  void finish() { drawBand(settings_.footer(), settings_.footerAlign(), footerTop_); }

 private:
  void startPage() {
    result_.pages.emplace_back();
    column_ = 0;
    rowTop_ = bodyTop_;
    drawBand(settings_.header(), settings_.headerAlign(), area_.top);
  }

  void drawBand(const std::string& pattern, TStringsPrinterHeaderAlign align, int y) {
    if (align == TStringsPrinterHeaderAlign::haNone || pattern.empty()) return;
    std::string text = expandPrintKeywords_(pattern, pageNumber_, settings_.fileName(), now_);
    const int width = std::max(0, metrics_.textWidth(text));
    int x = area_.left;
    if (align == TStringsPrinterHeaderAlign::haCenter)
      x = area_.left + (area_.right - area_.left - width) / 2;
    else if (align == TStringsPrinterHeaderAlign::haRight)
      x = area_.right - width;
    put(x, y, std::move(text));
  }

  // Tab stops every eight average characters from the row's start.
  void putExpandingTabs(int x0, std::string_view row) {
    const int stop = 8 * average_;
    int x = x0;
    std::size_t from = 0;
    while (true) {
      const std::size_t tab = row.find('\t', from);
      const std::string_view piece =
          row.substr(from, tab == std::string_view::npos ? row.npos : tab - from);
      if (!piece.empty()) {
        put(x, rowTop_, std::string(piece));
        x += std::max(0, metrics_.textWidth(piece));
      }
      if (tab == std::string_view::npos) break;
      // A tab moves x to the next multiple of the stop past the current position. With a stop of
      // 80 and x at 95, it goes to 160; a tab at exactly 80 also goes to 160.
      x = x0 + ((x - x0) / stop + 1) * stop;
      from = tab + 1;
    }
  }

  void put(int x, int y, std::string text) {
    result_.pages.back().texts.push_back({x, y, std::move(text)});
  }

  const TStringsPrinter& settings_;
  const PrintMetrics& metrics_;
  LocalTime now_;
  PrintLayoutResult& result_;
  PrintTextArea area_;
  int lineHeight_ = 1, average_ = 1, lineStep_ = 1;
  int bodyTop_ = 0, footerTop_ = 0;
  int strip_ = 0, columnWidth_ = 0, columnStep_ = 0, textWidth_ = 0;
  int pageNumber_ = 1;
  int column_ = 0;
  int rowTop_ = 0;
};

}  // namespace

// 10 mm at 96 dpi is 37.8, rounded to 38 pixels.
int mmToPixels_(int mm, int dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }

PrintTextArea printTextArea_(const TStringsPrinter& settings, const PrintPageGeometry& page) {
  const int dpi = page.dpi > 0 ? page.dpi : 96;
  const int pageWidth = page.pageWidth > 0 ? page.pageWidth : page.paperWidth;
  const int pageHeight = page.pageHeight > 0 ? page.pageHeight : page.paperHeight;
  int offLeft = 0, offTop = 0, offRight = 0, offBottom = 0;
  // Margins count from the paper's edge, but coordinates start at the printable page, so the
  // unprintable border, taken as split evenly between the sides, is subtracted. Paper 1000 wide,
  // page 960 and a 25 mm margin at 96 dpi (94 px) give left 74 and right 886.
  if (page.queried) {
    offLeft = std::max(0, (page.paperWidth - pageWidth) / 2);
    offTop = std::max(0, (page.paperHeight - pageHeight) / 2);
    offRight = std::max(0, page.paperWidth - pageWidth - offLeft);
    offBottom = std::max(0, page.paperHeight - pageHeight - offTop);
  }
  PrintTextArea area;
  area.left = std::max(0, mmToPixels_(settings.marginLeft(), dpi) - offLeft);
  area.top = std::max(0, mmToPixels_(settings.marginTop(), dpi) - offTop);
  area.right = std::min(pageWidth, pageWidth - mmToPixels_(settings.marginRight(), dpi) + offRight);
  area.bottom =
      std::min(pageHeight, pageHeight - mmToPixels_(settings.marginBottom(), dpi) + offBottom);
  return area;
}

int layoutFontSize_(int size, int screenDpi, int printerDpi) {
  if (screenDpi <= 0 || printerDpi <= 0) return size;
  // Scales the size by printer dpi over screen dpi: size 10 at 96 and 600 gives 62.5, rounded to
  // 63. A dpi of zero or less keeps the size.
  return static_cast<int>(std::lround(size / (static_cast<double>(screenDpi) / printerDpi)));
}

std::string expandPrintKeywords_(std::string_view pattern, int page, std::string_view fileName,
                                 const LocalTime& now) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const std::size_t n = charLengthAt(pattern, i);
    // Only a '%' that is a character by itself and not the last byte starts a keyword; a '%' at
    // the end is copied as it is.
    if (n == 1 && pattern[i] == '%' && i + 1 < pattern.size()) {
      const std::size_t m = charLengthAt(pattern, i + 1);
      switch (pattern[i + 1]) {
        case 'p':
          out += std::to_string(page);
          break;
        case 'f':
          out += fileName;
          break;
        case 'F':
          out += extractFileName_(fileName);
          break;
        case 'y':
          out += std::to_string(now.year);
          break;
        case 'm':
          out += std::to_string(now.month);
          break;
        case 'd':
          out += std::to_string(now.day);
          break;
        case 't': {
          const std::string minute = std::to_string(now.minute);
          // The hour is not padded and the minute has two digits: 9:05.
          out += std::to_string(now.hour) + ":" + (now.minute < 10 ? "0" : "") + minute;
          break;
        }
        default:
          // An unknown keyword drops the '%' and keeps the character after it, whole if
          // multi-byte, so "%%" writes "%".
          out += pattern.substr(i + 1, m);
      }
      i += 1 + m;
      continue;
    }
    out += pattern.substr(i, n);
    i += n;
  }
  return out;
}

StringList wrapPrintLine_(std::string_view line, int width, const PrintMetrics& metrics) {
  if (line.empty()) return {std::string()};
  StringList rows;
  std::size_t from = 0;
  while (from < line.size()) {
    const std::string_view rest = line.substr(from);
    // A line too long to be measured is wrapped in leading chunks that can be.
    std::size_t end = rest.size();
    // A negative width means the text could not be measured. The chunk is halved on character
    // boundaries until it can be, or until it is down to one character.
    while (metrics.textWidth(rest.substr(0, end)) < 0) {
      const std::size_t shorter = boundaryBefore(rest, end / 2);
      if (shorter >= end) break;
      end = shorter;
    }
    StringList part = wrapMeasurable(rest.substr(0, end), width, metrics);
    // The last row of a chunk that stops inside the line may be cut short by
    // the chunk's end: the next chunk starts where that row began.
    if (end < rest.size() && part.size() > 1) part.pop_back();
    for (std::string& row : part) {
      from += row.size();
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

bool layoutPages_(const TStringsPrinter& settings, const StringList& lines,
                  const PrintPageGeometry& page, const PrintMetrics& metrics, const LocalTime& now,
                  const PrintProgress& progress, PrintLayoutResult& result) {
  PageWriter writer(settings, page, metrics, now, lines.size(), result);
  // number counts only the lines that are printed; the first of them gets firstLineNumber.
  int number = settings.firstLineNumber() - 1;
  const bool limited = settings.lineRangeOption() == TStringsPrinterRangeOption::roLimited;
  for (std::size_t j = 0; j < lines.size(); ++j) {
    // The percentage is taken over line indices, so the last line reports 100: 5 lines report 0,
    // 25, 50, 75, 100.
    const int percent =
        lines.size() == 1 ? 100 : static_cast<int>(std::lround(j * 100.0 / (lines.size() - 1)));
    // Stopping through progress clears the partial layout and answers false.
    if (progress && !progress(percent)) {
      result = PrintLayoutResult();
      return false;
    }
    const std::size_t index = j + 1;
    // startLine and lastLine are 1-based and inclusive; skipped lines still report progress.
    if (limited && (index < static_cast<std::size_t>(settings.startLine()) ||
                    index > static_cast<std::size_t>(settings.lastLine())))
      continue;
    ++number;
    writer.putLine(number, wrapPrintLine_(lines[j], writer.textWidth(), metrics));
  }
  writer.finish();
  return true;
}

std::vector<int> pagesToPrint_(const TStringsPrinter& settings, const PrintLayoutResult& layout) {
  std::vector<int> pages;
  const bool limited = settings.rangeOption() == TStringsPrinterRangeOption::roLimited;
  for (std::size_t i = 0; i < layout.pages.size(); ++i) {
    // long long keeps firstPageNumber plus the index from overflowing int.
    const long long number =
        static_cast<long long>(layout.firstPageNumber) + static_cast<long long>(i);
    const long long index = static_cast<long long>(i) + 1;
    // The range goes by position in the layout and odd/even by printed number; pages numbered
    // below 1 are never printed.
    if (limited && (index < settings.startPage() || index > settings.lastPage())) continue;
    if (number < 1) continue;
    if (settings.pageOption() == TStringsPrinterPageOption::poOdd && number % 2 == 0) continue;
    if (settings.pageOption() == TStringsPrinterPageOption::poEven && number % 2 != 0) continue;
    // The answer holds indices into layout.pages, not page numbers.
    pages.push_back(static_cast<int>(i));
  }
  return pages;
}

}  // namespace vrk
