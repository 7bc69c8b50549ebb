/*
 * Converts a TStringsPrinter's settings to and from a binary property stream: a signature, a class
 * name, an object name, then name/value pairs ended by an empty name. Writer appends each property
 * as a length-prefixed name, then a one-byte ValueType tag and its payload, and
 * writeStringsPrinterStream_ emits a fixed set of properties in a fixed order. Reader walks the
 * same layout with a bounds check on every read, keeping or skipping each tagged value.
 * readStringsPrinterStream_ hands each pair to apply, which matches names case-insensitively to
 * the printer's setters. Text stored as UTF-8 or UTF-16 is converted to Shift_JIS before it is
 * kept.
 */
#include "print/PropertyStream.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/SjisBridge.h"
#include "text/Basic.h"

namespace vrk {
namespace {

// Tag bytes that come before every value; the writer and the reader both depend on these exact
// numbers.
enum ValueType : unsigned char {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaUString = 21,
  vaQWord = 22,
  vaDouble = 23,
};

// A font colour with this value is written as the identifier clWindowText instead of an integer,
// and that identifier maps back to it when read.
constexpr int kWindowTextColour = -16777208;
// Limits how deeply lists and collections may nest in Reader::value, so a deeply nested stream
// fails instead of recursing without bound.
constexpr int kMaxNesting = 32;

// ---- writing

class Writer {
 public:
  std::string bytes;

  // Writes one length byte, then the text; anything past 255 bytes is cut off, so a 300-byte name
  // is written as 255 bytes.
  void shortString(std::string_view s) {
    const std::size_t n = std::min<std::size_t>(s.size(), 255);
    bytes += static_cast<char>(n);
    bytes.append(s.substr(0, n));
  }
  void name(std::string_view s) { shortString(s); }
  // Uses the narrowest of 1, 2 or 4 bytes: 100 becomes vaInt8 64, -1 becomes vaInt8 FF, and 1000
  // becomes vaInt16 E8 03.
  void integer(std::string_view prop, std::int64_t v) {
    name(prop);
    if (v >= -128 && v <= 127) {
      bytes += static_cast<char>(vaInt8);
      little(v, 1);
    } else if (v >= -32768 && v <= 32767) {
      bytes += static_cast<char>(vaInt16);
      little(v, 2);
    } else {
      bytes += static_cast<char>(vaInt32);
      little(v, 4);
    }
  }
  // Text up to 255 bytes goes out as vaString with a one-byte length; longer text goes out as
  // vaLString with a four-byte length, so nothing is cut off.
  void string(std::string_view prop, std::string_view s) {
    name(prop);
    if (s.size() <= 255) {
      bytes += static_cast<char>(vaString);
      shortString(s);
    } else {
      bytes += static_cast<char>(vaLString);
      little(static_cast<std::int64_t>(s.size()), 4);
      bytes.append(s);
    }
  }
  void ident(std::string_view prop, std::string_view id) {
    name(prop);
    bytes += static_cast<char>(vaIdent);
    shortString(id);
  }
  void boolean(std::string_view prop, bool v) {
    name(prop);
    bytes += static_cast<char>(v ? vaTrue : vaFalse);
  }
  // Each member is a short string, and an empty string ends the set, so an empty list writes only
  // the zero terminator.
  void set(std::string_view prop, const std::vector<std::string_view>& members) {
    name(prop);
    bytes += static_cast<char>(vaSet);
    for (std::string_view m : members) shortString(m);
    bytes += '\0';
  }

 private:
  // Writes the lowest byte first; the unsigned cast makes the shifts well defined for negatives,
  // so -2 with n=2 gives FE FF.
  void little(std::int64_t v, int n) {
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < n; ++i) bytes += static_cast<char>((u >> (8 * i)) & 0xFF);
  }
};

// The array position is the enum value, as in kAlignNames used for reading, so both arrays must
// follow the enum's order.
const char* alignName(TStringsPrinterHeaderAlign a) {
  static constexpr const char* kNames[] = {"haNone", "haLeft", "haCenter", "haRight"};
  return kNames[static_cast<int>(a)];
}
const char* pageOptionName(TStringsPrinterPageOption o) {
  static constexpr const char* kNames[] = {"poBoth", "poOdd", "poEven"};
  return kNames[static_cast<int>(o)];
}
const char* rangeName(TStringsPrinterRangeOption o) {
  return o == TStringsPrinterRangeOption::roLimited ? "roLimited" : "roWhole";
}

// ---- reading

// One value as read: integers, text (Shift_JIS), identifiers, booleans and
// sets are kept; other types are only skipped.
struct Value {
  ValueType type = vaNull;
  // Sign-extended value of any integer tag; a vaQWord above the int64 range comes out negative.
  std::int64_t integer = 0;
  std::string text;
  std::vector<std::string> members;
  // vaQWord counts as an integer, so intOf range-checks it the same way as the signed forms.
  bool isInteger() const {
    return type == vaInt8 || type == vaInt16 || type == vaInt32 || type == vaInt64 ||
           type == vaQWord;
  }
  bool isText() const {
    return type == vaString || type == vaLString || type == vaWString || type == vaUTF8String ||
           type == vaUString;
  }
};

// Cursor over a borrowed byte view. Each read returns false rather than pass the end, and the
// bytes must outlive the Reader.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool atEnd() const { return at_ >= bytes_.size(); }
  bool byte(unsigned char& out) {
    if (at_ >= bytes_.size()) return false;
    out = static_cast<unsigned char>(bytes_[at_++]);
    return true;
  }
  bool take(std::size_t n, std::string_view& out) {
    // Compares against the remaining count rather than at_+n, so a huge n cannot wrap around; at_
    // never exceeds the size, so the subtraction cannot underflow.
    if (n > bytes_.size() - at_) return false;
    out = bytes_.substr(at_, n);
    at_ += n;
    return true;
  }
  bool little(int n, std::int64_t& out) {
    std::string_view raw;
    if (!take(static_cast<std::size_t>(n), raw)) return false;
    std::uint64_t u = 0;
    // Builds the number from the highest byte down: bytes 34 12 give 0x1234.
    for (int i = n - 1; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(raw[i]);
    // Sign-extend the narrower integers.
    if (n < 8 && (u >> (8 * n - 1)) & 1) u |= ~std::uint64_t(0) << (8 * n);
    // For n=2 and bytes FE FF, bit 15 is set, so the upper 48 bits are filled and the result is
    // -2.
    out = static_cast<std::int64_t>(u);
    return true;
  }
  bool shortString(std::string& out) {
    unsigned char n = 0;
    std::string_view raw;
    if (!byte(n) || !take(n, raw)) return false;
    out.assign(raw);
    return true;
  }
  // Four-byte length for long text and binary data; a negative value is refused, so lengths above
  // 2^31-1 are not accepted.
  bool longLength(std::size_t& n) {
    std::int64_t v = 0;
    if (!little(4, v) || v < 0) return false;
    n = static_cast<std::size_t>(v);
    return true;
  }

  // Resets out, then reads one tag and its payload; depth counts the enclosing lists and
  // collections. Payloads that are not needed (floats, currency, dates, binary) are stepped over
  // by their length. An unknown tag returns false, because the length of its payload cannot be
  // known.
  bool value(Value& out, int depth = 0) {
    unsigned char type = 0;
    if (!byte(type)) return false;
    out = Value();
    out.type = static_cast<ValueType>(type);
    std::string_view raw;
    std::size_t n = 0;
    switch (type) {
      case vaNull:
      case vaNil:
      case vaFalse:
      case vaTrue:
        return true;
      case vaInt8:
        return little(1, out.integer);
      case vaInt16:
        return little(2, out.integer);
      case vaInt32:
        return little(4, out.integer);
      case vaInt64:
      case vaQWord:
        return little(8, out.integer);
      case vaExtended:
        return take(10, raw);
      case vaSingle:
        return take(4, raw);
      case vaCurrency:
      case vaDate:
      case vaDouble:
        return take(8, raw);
      case vaString:
      case vaIdent:
        return shortString(out.text);
      case vaLString:
        if (!longLength(n) || !take(n, raw)) return false;
        out.text.assign(raw);
        return true;
      case vaUTF8String:
        if (!longLength(n) || !take(n, raw)) return false;
        out.text = utf8ToSjis(raw);
        return true;
      case vaWString:
      case vaUString:
        // n counts 16-bit units; checking it against half the remaining bytes before doubling
        // keeps 2*n from overflowing.
        if (!longLength(n) || n > (bytes_.size() - at_) / 2 || !take(2 * n, raw)) return false;
        // Converts UTF-16 to UTF-8 first, so one conversion to Shift_JIS serves both Unicode tags.
        out.text = utf8ToSjis(utf16ToUtf8(raw));
        return true;
      case vaBinary:
        return longLength(n) && take(n, raw);
      case vaSet:
        // Reads short strings until an empty one, so a kept member is never empty.
        while (true) {
          std::string member;
          if (!shortString(member)) return false;
          if (member.empty()) return true;
          out.members.push_back(std::move(member));
        }
      // The terminator byte equals vaNull, so a zero always ends the list. It is peeked, so any
      // other tag is left for the recursive call. Items are parsed and dropped.
      case vaList:
        if (depth >= kMaxNesting) return false;
        while (true) {
          if (atEnd()) return false;
          if (bytes_[at_] == 0) return ++at_, true;
          Value item;
          if (!value(item, depth + 1)) return false;
        }
      // Each item is an optional integer index, then vaList, then a property list ended by an
      // empty name; a zero head byte ends the collection. Nested property lists get depth+1, so
      // they count toward kMaxNesting.
      case vaCollection:
        if (depth >= kMaxNesting) return false;
        while (true) {
          unsigned char head = 0;
          if (!byte(head)) return false;
          if (head == 0) return true;
          if (head == vaInt8 || head == vaInt16 || head == vaInt32) {  // an item's index
            std::int64_t ignored = 0;
            if (!little(head == vaInt8 ? 1 : head == vaInt16 ? 2 : 4, ignored)) return false;
            if (!byte(head)) return false;
          }
          if (head != vaList) return false;
          if (!properties(depth + 1)) return false;
        }
      default:
        return false;
    }
  }

  // A property list of a collection item, skipped.
  bool properties(int depth) {
    while (true) {
      std::string name;
      if (!shortString(name)) return false;
      if (name.empty()) return true;
      Value v;
      if (!value(v, depth)) return false;
    }
  }

 private:
  // Decodes little-endian UTF-16 and encodes each code point as UTF-8. A high surrogate followed
  // by a low one is joined: D83D DE00 becomes 0x1F600, which is written as F0 9F 98 80. A lone
  // surrogate is encoded as three bytes.
  static std::string utf16ToUtf8(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
      char32_t c =
          static_cast<unsigned char>(raw[i]) | (static_cast<unsigned char>(raw[i + 1]) << 8);
      if (c >= 0xD800 && c < 0xDC00 && i + 3 < raw.size()) {
        const char32_t low =
            static_cast<unsigned char>(raw[i + 2]) | (static_cast<unsigned char>(raw[i + 3]) << 8);
        if (low >= 0xDC00 && low < 0xE000) {
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
        }
      }
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Empty for non-integer tags and for values outside int, such as a vaInt64 of 3000000000; apply
// treats empty as a mismatch that stops reading.
std::optional<int> intOf(const Value& v) {
  if (!v.isInteger() || v.integer < std::numeric_limits<int>::min() ||
      v.integer > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(v.integer);
}

// Compares the identifier with each name exactly, case included, and casts the matching position
// to Enum. Non-identifiers and unknown names give nothing.
template <typename Enum, std::size_t N>
std::optional<Enum> enumOf(const Value& v, const char* const (&names)[N]) {
  if (v.type != vaIdent) return std::nullopt;
  for (std::size_t i = 0; i < N; ++i)
    if (v.text == names[i]) return static_cast<Enum>(i);
  return std::nullopt;
}

constexpr const char* kAlignNames[] = {"haNone", "haLeft", "haCenter", "haRight"};
constexpr const char* kPageOptionNames[] = {"poBoth", "poOdd", "poEven"};
constexpr const char* kRangeNames[] = {"roWhole", "roLimited"};

// Folds ASCII case only; bytes outside A–Z, including Shift_JIS lead bytes, must match exactly.
bool lowerEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Sets one property; false when the value does not fit the property (the
// reading stops there). Unknown names are skipped.
bool apply(const std::string& name, const Value& v, TStringsPrinter& p) {
  using IntSetter = void (TStringsPrinter::*)(int);
  // All integer properties share one path: the first name that matches case-insensitively gets
  // intOf's value, and a value that is not an int fails the read.
  static const std::pair<const char*, IntSetter> kIntegers[] = {
      {"ColumnCount", &TStringsPrinter::setColumnCount_},
      {"ColumnSpace", &TStringsPrinter::setColumnSpace_},
      {"FirstLineNumber", &TStringsPrinter::setFirstLineNumber_},
      {"FirstPageNumber", &TStringsPrinter::setFirstPageNumber_},
      {"LastLine", &TStringsPrinter::setLastLine_},
      {"LastPage", &TStringsPrinter::setLastPage_},
      {"MarginBottom", &TStringsPrinter::setMarginBottom_},
      {"MarginLeft", &TStringsPrinter::setMarginLeft_},
      {"MarginRight", &TStringsPrinter::setMarginRight_},
      {"MarginTop", &TStringsPrinter::setMarginTop_},
      {"MarginLine", &TStringsPrinter::setMarginLine_},
      {"StartLine", &TStringsPrinter::setStartLine_},
      {"StartPage", &TStringsPrinter::setStartPage_},
  };
  for (const auto& [key, setter] : kIntegers) {
    if (!lowerEquals(name, key)) continue;
    const std::optional<int> i = intOf(v);
    if (!i) return false;
    (p.*setter)(*i);
    return true;
  }
  auto text = [&](void (TStringsPrinter::*setter)(std::string)) {
    if (!v.isText()) return false;
    (p.*setter)(v.text);
    return true;
  };
  if (lowerEquals(name, "FileName")) return text(&TStringsPrinter::setFileName_);
  if (lowerEquals(name, "Header")) return text(&TStringsPrinter::setHeader_);
  if (lowerEquals(name, "Footer")) return text(&TStringsPrinter::setFooter_);
  // Both names use one table of names; the second test picks which setter receives the value.
  if (lowerEquals(name, "HeaderAlign") || lowerEquals(name, "FooterAlign")) {
    const auto a = enumOf<TStringsPrinterHeaderAlign>(v, kAlignNames);
    if (!a) return false;
    lowerEquals(name, "HeaderAlign") ? p.setHeaderAlign_(*a) : p.setFooterAlign_(*a);
    return true;
  }
  if (lowerEquals(name, "PageOption")) {
    const auto o = enumOf<TStringsPrinterPageOption>(v, kPageOptionNames);
    if (o) p.setPageOption_(*o);
    return o.has_value();
  }
  if (lowerEquals(name, "RangeOption") || lowerEquals(name, "LineRangeOption")) {
    const auto o = enumOf<TStringsPrinterRangeOption>(v, kRangeNames);
    if (!o) return false;
    lowerEquals(name, "RangeOption") ? p.setRangeOption_(*o) : p.setLineRangeOption_(*o);
    return true;
  }
  if (lowerEquals(name, "LineNumber")) {
    if (v.type != vaTrue && v.type != vaFalse) return false;
    p.setLineNumber_(v.type == vaTrue);
    return true;
  }
  // Font sub-properties change a copy of the current font, which is stored back whole, so each
  // sets only its own field. A sub-name that matches nothing still reaches setFont_ with the copy
  // unchanged.
  if (name.size() > 5 && lowerEquals(name.substr(0, 5), "Font.")) {
    const std::string sub = name.substr(5);
    TStringsPrinterFont f = p.font();
    if (lowerEquals(sub, "Name")) {
      if (!v.isText()) return false;
      f.name = v.text;
    } else if (lowerEquals(sub, "Size") || lowerEquals(sub, "Height") ||
               lowerEquals(sub, "Charset")) {
      const std::optional<int> i = intOf(v);
      if (!i) return false;
      // Size keeps its magnitude, while Height is converted by fontSizeOfHeight_, so -16 becomes
      // 12.
      if (lowerEquals(sub, "Size"))
        f.size = *i < 0 ? -*i : *i;
      else if (lowerEquals(sub, "Height"))
        f.size = fontSizeOfHeight_(*i);
      else
        f.charset = *i;
    } else if (lowerEquals(sub, "Color")) {
      // An integer is kept as it is; an identifier other than clWindowText is converted by
      // textToColour_.
      if (const std::optional<int> i = intOf(v)) {
        f.color = *i;
      } else if (v.type == vaIdent) {
        f.color =
            v.text == "clWindowText" ? kWindowTextColour : static_cast<int>(textToColour_(v.text));
      } else {
        return false;
      }
    } else if (lowerEquals(sub, "Style")) {
      if (v.type != vaSet) return false;
      // Style replaces all four flags, so an empty set clears them; unknown members are ignored.
      f.bold = f.italic = f.underline = f.strikeOut = false;
      for (const std::string& m : v.members) {
        if (m == "fsBold")
          f.bold = true;
        else if (m == "fsItalic")
          f.italic = true;
        else if (m == "fsUnderline")
          f.underline = true;
        else if (m == "fsStrikeOut")
          f.strikeOut = true;
      }
    }
    p.setFont_(f);
    return true;
  }
  return true;  // a property of some other version: skipped
}

}  // namespace

// Turns a point size into a negative pixel height at 96 pixels per inch: 12 gives -16, and 10
// gives -13 (13.33 rounded).
int fontHeightOfSize_(int size) { return -static_cast<int>(std::lround(size * 96.0 / 72.0)); }

// Works on the magnitude, so 16 and -16 both give 12; a size of 10 goes to -13 and comes back as
// 10 (9.75 rounded).
int fontSizeOfHeight_(int height) {
  // A positive height includes the internal leading; taken as a size all the same.
  const int h = height < 0 ? -height : height;
  return static_cast<int>(std::lround(h * 72.0 / 96.0));
}

// Writes every property every time, in a fixed order, after the signature, the class name and
// objectName. The size goes out as Font.Height, which reading turns back into a size.
std::string writeStringsPrinterStream_(const TStringsPrinter& p, std::string_view objectName) {
  Writer w;
  w.bytes = "TPF0";
  w.shortString("TStringsPrinter");
  w.shortString(objectName);
  w.integer("ColumnCount", p.columnCount());
  w.integer("ColumnSpace", p.columnSpace());
  w.string("FileName", p.fileName());
  w.integer("FirstLineNumber", p.firstLineNumber());
  w.integer("FirstPageNumber", p.firstPageNumber());
  const TStringsPrinterFont& f = p.font();
  w.integer("Font.Charset", f.charset);
  if (f.color == kWindowTextColour)
    w.ident("Font.Color", "clWindowText");
  else
    w.integer("Font.Color", f.color);
  w.integer("Font.Height", fontHeightOfSize_(f.size));
  w.string("Font.Name", f.name);
  std::vector<std::string_view> style;
  if (f.bold) style.push_back("fsBold");
  if (f.italic) style.push_back("fsItalic");
  if (f.underline) style.push_back("fsUnderline");
  if (f.strikeOut) style.push_back("fsStrikeOut");
  // Written even when no flag is set, which gives the set tag and only its terminator.
  w.set("Font.Style", style);
  w.string("Footer", p.footer());
  w.ident("FooterAlign", alignName(p.footerAlign()));
  w.string("Header", p.header());
  w.ident("HeaderAlign", alignName(p.headerAlign()));
  w.integer("LastLine", p.lastLine());
  w.integer("LastPage", p.lastPage());
  w.boolean("LineNumber", p.lineNumber());
  w.ident("LineRangeOption", rangeName(p.lineRangeOption()));
  w.integer("MarginBottom", p.marginBottom());
  w.integer("MarginLeft", p.marginLeft());
  w.integer("MarginRight", p.marginRight());
  w.integer("MarginTop", p.marginTop());
  w.integer("MarginLine", p.marginLine());
  w.ident("PageOption", pageOptionName(p.pageOption()));
  w.ident("RangeOption", rangeName(p.rangeOption()));
  w.integer("StartLine", p.startLine());
  w.integer("StartPage", p.startPage());
  w.bytes += '\0';  // end of the properties
  w.bytes += '\0';  // no children
  return w.bytes;
}

// Returns 0 at the empty name that ends the top object's properties. It returns -1 on any
// malformed byte or on a value apply rejects, and settings applied before the failure stay on
// printer. Bytes after the property list are not read.
int readStringsPrinterStream_(std::string_view bytes, TStringsPrinter& printer) {
  Reader r(bytes);
  std::string_view signature;
  if (!r.take(4, signature) || signature != "TPF0") return -1;
  unsigned char first = 0;
  if (!r.byte(first)) return -1;
  std::string className, objectName;
  // A first byte with the top four bits set is a flags byte, not a length; its 0x02 bit means a
  // position value comes before the class name and is skipped. Otherwise the byte is the class
  // name's length.
  if ((first & 0xF0) == 0xF0) {  // filer flags of inherited or inline objects
    if (first & 0x02) {
      Value position;
      if (!r.value(position)) return -1;
    }
    if (!r.shortString(className)) return -1;
  } else {
    std::string_view rest;
    if (!r.take(first, rest)) return -1;
    className.assign(rest);
  }
  if (!r.shortString(objectName)) return -1;
  while (true) {
    std::string name;
    if (!r.shortString(name)) return -1;
    if (name.empty()) break;
    Value v;
    if (!r.value(v)) return -1;
    if (!apply(name, v, printer)) return -1;
  }
  return 0;
}

}  // namespace vrk
