#pragma once
// A holder of a memo file with nodes made in a line each, for the page tests.
#include <initializer_list>
#include <string>
#include <string_view>

#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/ModelTestSupport.h"

namespace vrk::htmltest {

inline std::string sj(std::string_view utf8) { return utf8LiteralToSjis(utf8); }

struct Notes {
  explicit Notes(std::string_view name, std::string_view memoFilePath = "/data/memo/notes.mxa")
      : holder(listed(memoFile, name, memoFilePath)) {
    holder.putField_("FlagSameName", "\"true\"");  // names exactly as the tests give them
  }
  MemoNode* add(std::string_view name, StringList memo) {
    std::unique_ptr<MemoNode> node = holder.createNode();
    MemoNode* raw = node.get();
    raw->aMemo = std::move(memo);
    holder.addNode_(std::move(node), name);
    return raw;
  }

  MemoFile memoFile;
  MemoHolder& holder;  // owned by memoFile

 private:
  static MemoHolder& listed(MemoFile& file, std::string_view name, std::string_view path) {
    file.putField_("Filename", quoted_(path));
    file.addHolder_(file.createHolder(), name);
    return *file.findHolder_(name);
  }
};

// The tree-view holder of the golden page: every kind of template the page
// uses, and text, picture, CSV and address nodes, stored out of tree order.
struct SiteHolder : Notes {
  explicit SiteHolder(std::string_view memoFilePath = "/data/memo/notes.mxa")
      : Notes("Site", memoFilePath) {
    holder.putField_("ModeNodesMngr", "\"TreeView\"");
    add("*HTML HEAD",
        {"  <META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">",
         "  <TITLE>%HOLDER.NAME% %DATE%</TITLE>"});
    add("*HTML BODY", {"", "  bgcolor=\"#FFFFFF\"  "});
    add("*HTML BODY HEADER", {"<H1>%holder.name%</H1>"});
    add("*HTML BODY FOOTER", {"<P>%DATE% %TIME%</P>"});
    add("*HTML NODE HEADER A", {"<H2 class=\"a\">%NODE.NAME%</H2>"});
    add("*HTML NODE HEADER LEVEL=1", {"<H3>%NODE.NAME%</H3>"});
    add("*Autoexec.ppa", {"Print('never on the page')"});
    MemoNode* diary = add(sj("日記 top"), {"a < b & c", sj(" indented 表示")});
    diary->aFields = {"UID=\"U1\""};
    diary->aComment = StringList{"  ", ""};  // blank: no quote block
    MemoNode* link = add("Link", {"not written"});
    link->aFields = {"UID=\"U4\"", "Content-Transfer-Encoding=\"URL\"",
                     "Filename=\"http://example.com/\""};
    link->aComment = StringList{"see <this>"};
    MemoNode* table = add("Table", {"a,b,", "1,,3"});
    table->aFields = {"UID=\"U3\"", "ParentNodeID=\"U2\"", "Content-Type=\"text/csv\"",
                      "HTML_HEADER=\"A\""};
    MemoNode* picture = add("Picture", {"not written"});
    picture->aFields = {"UID=\"U2\"", "ParentNodeID=\"U1\"", "Content-Type=\"image/jpeg\"",
                        sj("Filename=\"D:\\表\\a.jpg\""), "Width=\"30\""};
  }
};

}  // namespace vrk::htmltest
