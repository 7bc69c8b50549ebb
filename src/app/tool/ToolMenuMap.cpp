/*
 * Lists every item of the main menus, the tab pop-up and the tool bar with its command, gathered
 * by items() into one flat list with "menu > submenu > caption" paths. Without options each item
 * prints as path, a tab, and command; with --html the same list becomes a page with one heading
 * and table per top-level menu, each cell HTML-escaped.
 */
#include "app/tool/ToolMenuMap.h"

#include <cstdio>
#include <iostream>
#include <string_view>

#include "app/tool/ToolCommon.h"
#include "commands/MenuMap.h"

namespace vrk::tool {
namespace {

// Where the tab pop-up and the tool bar sit in the listing.
constexpr std::string_view kTabMenu = "PopupMenuTab";
constexpr std::string_view kToolBar = "PanelTop";

struct Item {
  std::string path;  // captions joined by " > "
  std::string_view command;
  std::string_view hint;
};

std::vector<Item> items() {
  std::vector<Item> all;
  // "File", "", "&Open" gives "File > &Open"; a submenu "Recent" gives "File > Recent > &Open".
  const auto join = [](std::string_view menu, std::string_view submenu, std::string_view caption) {
    std::string path(menu);
    if (!submenu.empty()) path += " > " + std::string(submenu);
    return path + " > " + std::string(caption);
  };
  // Separators are skipped only in the main menu table; the other two tables are taken whole.
  for (const MenuEntry& entry : mainMenuTable())
    if (!(entry.flags & kSeparator))
      all.push_back({join(entry.menu, entry.submenu, entry.caption), entry.command, entry.hint});
  for (const MenuEntry& entry : tabMenuTable())
    all.push_back({join(kTabMenu, "", entry.caption), entry.command, entry.hint});
  for (const PanelEntry& entry : topPanelTable())
    all.push_back({join(kToolBar, "", entry.caption), entry.command, entry.hint});
  return all;
}

// Captions and commands are UTF-8 here.
std::string escaped(std::string_view text) {
  // Works byte by byte; UTF-8 multibyte characters pass unchanged, since none of their bytes is
  // one of these four ASCII characters.
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void writeHtml(std::ostream& out) {
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<title>vrk: menus and tool bar</title>\n"
         "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
         "td,th{border:1px solid #aaa;padding:2px 8px;text-align:left}"
         "code{white-space:pre}</style>\n</head>\n<body>\n"
         "<h1>vrk: menus and tool bar</h1>\n"
         "<p>Every item of the main window's menus, of the holder tabs' pop-up menu ("
      << kTabMenu << ") and of the tool bar (" << kToolBar
      << "), in order, with the command it runs. In a caption \"&amp;\" marks the letter of "
         "the keyboard accelerator and \"&amp;&amp;\" shows one \"&amp;\". The same list "
         "comes from <code>vrk-tool menu-map</code>.</p>\n";
  // The menu whose table is open; empty until the first item.
  std::string_view top;
  for (const Item& item : items()) {
    const std::string_view path = item.path;
    const std::string_view menu = path.substr(0, path.find(" > "));
    // Sections follow consecutive runs of items, so a menu name coming back after another would
    // open a second section.
    if (menu != top) {
      if (!top.empty()) out << "</table>\n";
      top = menu;
      out << "<h2>" << escaped(menu) << "</h2>\n<table>\n"
          << "<tr><th>Item</th><th>Command</th><th>What runs</th></tr>\n";
    }
    // Drops the menu and its " > ": "File > &Open" leaves "&Open". join always puts " > " before
    // the caption, so a separator is there.
    out << "<tr><td><code>" << escaped(path.substr(menu.size() + 3)) << "</code></td><td><code>"
        << escaped(item.command) << "</code></td><td>" << escaped(item.hint) << "</td></tr>\n";
  }
  // Closes the last table; with no items no table was opened.
  if (!top.empty()) out << "</table>\n";
  out << "</body>\n</html>\n";
}

}  // namespace

int runMenuMap(const std::vector<std::string>& args) {
  // --html is taken only as the sole argument; any other argument gives the usage message.
  const bool html = args.size() == 1 && args[0] == "--html";
  if (!args.empty() && !html) {
    std::fprintf(stderr, "usage: vrk-tool menu-map [--html]\n");
    return kExitUsage;
  }
  if (html) {
    writeHtml(std::cout);
    return 0;
  }
  for (const Item& item : items()) std::cout << item.path << '\t' << item.command << '\n';
  return 0;
}

}  // namespace vrk::tool
