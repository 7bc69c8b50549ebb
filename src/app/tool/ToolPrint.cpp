// vrk-tool print: memo text through the text printer's layout into a PDF,
// offscreen, as the window's print commands would print it.
#include "app/tool/ToolPrint.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/tool/ToolCommon.h"
#include "app/tool/ToolModel.h"
#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/Clock.h"
#include "platform/Path.h"
#include "platform/SjisBridge.h"
#include "platform/qt/QtSjis.h"
#include "print/PrintIniFile.h"
#include "print/qt/PrintDevice.h"
#include "text/CharEX.h"
#include "text/StringEX.h"

namespace vrk::tool {
namespace {

// The has flags tell an option left out from one given an empty value; pdf needs no flag because
// parse requires it to be non-empty.
struct PrintArgs {
  std::string file, pdf, holder, node, settings;
  bool hasHolder = false, hasNode = false, hasSettings = false;
};

// An option takes the next argument as its value, whatever that argument is, and an option given
// last fails. Any other argument that starts with "--", or a second positional argument, also
// fails. FILE and --pdf are both required, so "f.mxa --pdf" and "--pdf out.pdf" both fail.
bool parse(const std::vector<std::string>& args, PrintArgs& out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into, bool* seen) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      if (seen) *seen = true;
      return true;
    };
    if (a == "--pdf") {
      if (!value(out.pdf, nullptr)) return false;
    } else if (a == "--holder") {
      if (!value(out.holder, &out.hasHolder)) return false;
    } else if (a == "--node") {
      if (!value(out.node, &out.hasNode)) return false;
    } else if (a == "--settings") {
      if (!value(out.settings, &out.hasSettings)) return false;
    } else if (a.starts_with("--") || !out.file.empty()) {
      return false;
    } else {
      out.file = a;
    }
  }
  return !out.file.empty() && !out.pdf.empty();
}

// What the node print command prints of a node: the memo of a text node,
// the fields of a web address or a GIF picture, and a line naming any other
// node (its picture or document is not text).
StringList linesOf(const MemoNode& node, const std::string& holderName) {
  // The order of the checks matters. A URL encoding wins over any content type. Then an empty
  // type, or one that contains "text" after unquoting and lowering (e.g. "\"Text/HTML\""), gives
  // the memo. Only after that is image/gif checked.
  const std::string type = lowerCase_(unquote_(node.getContentType()));
  if (unquote_(node.getContentEncoding()) == "URL") return node.aFields;
  if (type.empty() || type.find("text") != std::string::npos) return node.aMemo;
  if (type == "image/gif") return node.aFields;
  return {"     " + holderName + " : " + node.getName()};
}

}  // namespace

int runPrint(const std::vector<std::string>& args) {
  PrintArgs a;
  if (!parse(args, a)) {
    std::fprintf(stderr,
                 "usage: vrk-tool print FILE --pdf OUT.pdf [--holder NAME] [--node NAME] "
                 "[--settings vrkprint.ini]\n");
    return kExitUsage;
  }
  std::optional<std::string> holderName, nodeName;
  // Holder and node names are looked up in Shift_JIS, the encoding of the file, so the UTF-8
  // arguments are converted once here.
  if (a.hasHolder) holderName = utf8ToSjis(a.holder);
  if (a.hasNode) nodeName = utf8ToSjis(a.node);

  StringList errors;
  TStringsPrinter settings;
  if (a.hasSettings) {
    const std::string stored = fromOsPath_(a.settings);
    if (!isFile_(stored)) {
      std::fprintf(stderr, "vrk-tool: cannot open %s\n", a.settings.c_str());
      return kExitUsage;
    }
    // A negative result does not stop the run: printing goes on with what was read, and the
    // recorded error later makes the exit status incomplete.
    if (loadPrinterSettings_(stored, kPrintIniSection, kPrintIniKey, settings) < 0)
      errors.push_back("settings read only in part (corrupt stream): " + stored);
  }

  // Printing needs a GUI application; no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication needs argc and argv to stay valid while it exists, hence the static storage.
  static int argc = 1;
  static char name[] = "vrk-tool";
  static char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);

  const int result = withOpenedInput(a.file, errors, [&](MemoFile& file, MemoHolder* lone) {
    MemoHolder* holder = lone ? lone : file.holderAt_(0);
    // A --holder name replaces the lone or first holder; a name that is not found leaves holder
    // null even when a default existed.
    if (holderName) holder = file.findHolder_(*holderName);
    if (!holder) {
      std::fprintf(stderr, "vrk-tool: no holder %s in %s\n", a.holder.c_str(), a.file.c_str());
      return kExitUsage;
    }
    std::vector<MemoNode*> nodes;
    if (nodeName) {
      if (MemoNode* node = holder->findNode_(*nodeName))
        nodes.push_back(node);
      else {
        std::fprintf(stderr, "vrk-tool: no node %s in the holder\n", a.node.c_str());
        return kExitUsage;
      }
    } else {
      for (int i = 0; i < holder->countOfNodes(); ++i) nodes.push_back(holder->nodeAt_(i));
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(a.pdf));
    printer.setDocName(sjisToQString(holder->getName()));
    QPainter painter;
    if (!painter.begin(&printer)) {
      errors.push_back("cannot write " + a.pdf);
      return kExitIncomplete;
    }
    const LocalTime now = SystemClock::instance().now();
    bool pageUsed = false;
    int printed = 0;
    for (MemoNode* node : nodes) {
      // Each node prints with its own copy of the settings, so the file name set for one node does
      // not carry over into the next.
      TStringsPrinter forNode = settings;
      forNode.setFileName_(node->getName() + " : " + unquote_(node->getContentType()));
      LaidOutPages pages;
      layOutFor_(forNode, linesOf(*node, holder->getName()), &printer, now, nullptr, pages);
      // pageUsed and printed carry across the nodes: printPagesOn_ uses them to know whether a
      // page was already used, and printed counts pages over all nodes. The first failure stops
      // the loop.
      const std::string why = printPagesOn_(painter, printer, forNode, pages, pageUsed, &printed);
      if (!why.empty()) {
        errors.push_back(why + ": " + a.pdf);
        break;
      }
    }
    painter.end();
    // A failed PDF write can show only after the painter has ended, so the printer state is
    // checked after end().
    if (printer.printerState() == QPrinter::Error) errors.push_back("cannot write " + a.pdf);
    // The counts are printed even when errors were recorded; returning 0 leaves the exit status to
    // the errors.
    std::printf("{\"nodes\":%zu,\"pages\":%d}\n", nodes.size(), printed);
    return 0;
  });
  // A nonzero result with no recorded error, such as an input that could not be opened, is passed
  // through as is. kExitUsage is also kept. Any other case is settled by exitWith over the errors.
  if (result != 0 && errors.empty()) return result;
  return result == kExitUsage ? result : exitWith(errors);
}

}  // namespace vrk::tool
