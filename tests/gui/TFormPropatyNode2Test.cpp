// The node field dialog: its targets under "OK" and "BasicPut", what it
// leaves alone, and how it treats read-only, unread and linked nodes.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "PropatyTestSupport.h"
#include "dialogs/TFormPropatyNode2.h"

namespace vrk::windowtest {
namespace {

// A record written straight into holder XML, so fields such as UID, FlagLink or FlagReadOnly are
// in place before the dialog opens.
struct RawNode {
  std::string name;
  std::string fields;  // attributes of its Field element
};

// Builds a holder file's text, declared as Shift_JIS and using CR LF ends. holderFields goes right
// after the Holder tag, so a Field element there belongs to the holder itself. Each record gets
// one Field element and the memo line "memo of <name>".
std::string rawHolder(std::string_view name, const std::vector<RawNode>& nodes,
                      std::string_view holderFields = {}) {
  std::string text = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<Holder name=\"" +
                     std::string(name) + "\">\r\n" + std::string(holderFields);
  for (const RawNode& node : nodes)
    text += "  <Record name=\"" + node.name + "\">\r\n    <Field " + node.fields +
            " />\r\nmemo of " + node.name + "<BR/>\r\n  </Record>\r\n";
  return text + "</Holder>\r\n";
}

// Field values are stored in quotes; this is the fixture clock's date and time in that form.
constexpr const char* kNow = "\"20241208 101010\"";  // the fixed clock: 10:10:10 on 12/08

class NodeFieldDialog : public MainWindowFixture {
 protected:
  // The named node becomes current before the dialog opens, so the dialog shows that node's
  // holder, name and fields.
  void open(const std::vector<HolderSpec>& holders, std::string_view current) {
    openMemoFile(holders);
    form->setCurMemoNode(node(current));
    ASSERT_EQ(form->UIShowPropatyNode2(), 0);
    dialog = form->getFormPropatyNode2();
    ASSERT_TRUE(dialog->isVisible());
  }
  MemoNode* node(std::string_view name, int holderIndex = 0) {
    return holder(holderIndex).findNode_(name);
  }
  // The stored text, quotes included; it is empty when the node has no such field.
  std::string field(std::string_view name, std::string_view key, int holderIndex = 0) {
    return node(name, holderIndex)->getField_(key);
  }
  void target(int index) { dialog->RadioGroupTarget->item_(index)->click(); }
  // Types into the two editable combo boxes, then presses BasicPut. The result is the number of
  // nodes written, or a negative code: -2 for a bad key, -3 for an empty key, -4 for no node and
  // -8 for read-only, as the tests below show.
  int basicPut(std::string_view key, std::string_view value) {
    dialog->ComboBoxKey->setEditText(QString::fromUtf8(key.data(), qsizetype(key.size())));
    dialog->ComboBoxValue->setEditText(QString::fromUtf8(value.data(), qsizetype(value.size())));
    return dialog->pressBasicPut();
  }

  TFormPropatyNode2* dialog = nullptr;
};

// The dialog starts from the current node: n1's Color sets the colour shown, the missing FlagLink
// leaves the link group unchosen (-1), and its Created field checks Created. OK on the whole
// holder then stamps Modified on all three nodes and Created only where it is missing. It leaves
// Color, Filename and the unchosen FlagLink as each node had them.
TEST_F(NodeFieldDialog, OKWritesOnlyWhatTheUserChangedOnEveryTarget) {
  open({{"H1",
         {},
         {},
         true,
         rawHolder("H1", {{"n1", "Color=\"clBlue\" Created=\"20200101 000000\""},
                          {"n2", "Color=\"clLime\" Filename=\"x.txt\""},
                          {"n3", "UID=\"u3\""}})}},
       "n1");
  EXPECT_EQ(dialog->StaticTextHolder->text(), "H1");
  EXPECT_EQ(dialog->StaticTextName->text(), "n1");
  EXPECT_EQ(dialog->StaticTextColor->colour(), std::optional<std::uint32_t>(0xFF0000));
  EXPECT_EQ(dialog->RadioGroupFlagLink->itemIndex(), -1);
  EXPECT_TRUE(dialog->CheckBoxCreated->isChecked());
  EXPECT_FALSE(dialog->CheckBoxModified->isChecked());
  // Cleared so that the check at the end shows OK set it.
  holder(0).flagChanged = false;

  target(TFormPropatyNode2::CurrentHolder);
  dialog->CheckBoxModified->setChecked(true);
  EXPECT_EQ(dialog->pressOK(), 3);

  EXPECT_EQ(field("n1", "Created"), "\"20200101 000000\"");  // kept
  for (const char* name : {"n2", "n3"}) EXPECT_EQ(field(name, "Created"), kNow) << name;
  for (const char* name : {"n1", "n2", "n3"}) {
    EXPECT_EQ(field(name, "Modified"), kNow) << name;  // hh, minutes, ss
    EXPECT_EQ(field(name, "FlagLink"), "") << name;
  }
  EXPECT_EQ(field("n1", "Color"), "\"clBlue\"");
  EXPECT_EQ(field("n2", "Color"), "\"clLime\"");
  EXPECT_EQ(field("n3", "Color"), "");
  EXPECT_EQ(field("n2", "Filename"), "\"x.txt\"");
  EXPECT_TRUE(holder(0).flagChanged);
}

// With no marked node, OK does nothing and asks nothing. With two nodes marked, the picked colour
// and the typed filename go to those two, and n1 stays without them.
TEST_F(NodeFieldDialog, AChosenColourAndFilenameGoToTheMarkedNodesOnly) {
  open({{"H1", {{"n1"}, {"n2"}, {"n3"}}}}, "n1");
  target(TFormPropatyNode2::MarkedNodes);
  EXPECT_EQ(dialog->pressOK(), 0);  // no marked node: nothing, silently
  EXPECT_TRUE(ports.prompter.asked.empty());

  node("n2")->putMarked_(true);
  node("n3")->putMarked_(true);
  // choose() takes the colour the prompter has been told to answer.
  ports.prompter.answerColour(0x00FFFF);
  dialog->StaticTextColor->choose();
  dialog->EditFilename->setText("/tmp/f.txt");
  EXPECT_EQ(dialog->pressOK(), 2);
  for (const char* name : {"n2", "n3"}) {
    EXPECT_EQ(field(name, "Color"), "\"clYellow\"") << name;
    EXPECT_EQ(field(name, "Filename"), "/tmp/f.txt") << name;  // as typed
  }
  EXPECT_EQ(field("n1", "Color"), "");
  EXPECT_EQ(field("n1", "Filename"), "");
}

// Unlike OK, BasicPut with no target node asks "No Node !" and returns -4. Key and value are
// trimmed, and a value already in quotes is not quoted again. A key holding '=', a blank, a tab,
// '<', '>', '/', either quote or '&' is refused with -2 and a "Key: " prompt, and nothing is
// written.
TEST_F(NodeFieldDialog, BasicPutPutsOneQuotedValueAndRefusesKeysTheFileCannotHold) {
  open({{"H1", {{"n1"}, {"n2"}}}}, "n1");
  target(TFormPropatyNode2::MarkedNodes);
  EXPECT_EQ(basicPut("Status", "x"), -4);
  ASSERT_EQ(ports.prompter.asked.size(), 1u);
  EXPECT_EQ(ports.prompter.asked[0].text, "No Node !");

  target(TFormPropatyNode2::CurrentHolder);
  EXPECT_EQ(basicPut(" Status ", " \"done\" "), 2);
  EXPECT_EQ(field("n1", "Status"), "\"done\"");
  EXPECT_EQ(field("n2", "Status"), "\"done\"");
  EXPECT_EQ(basicPut("", "x"), -3);

  for (const char* key : {"a=b", "a b", "<x>", "a/b", "a\"b", "a'b", "a&b", "a>", "a\tb"}) {
    const std::size_t asked = ports.prompter.asked.size();
    EXPECT_EQ(basicPut(key, "v"), -2) << key;
    ASSERT_EQ(ports.prompter.asked.size(), asked + 1) << key;
    EXPECT_EQ(ports.prompter.asked.back().text.rfind("Key: ", 0), 0u) << key;
  }
  // The refused keys added no field.
  EXPECT_EQ(node("n1")->aFields.size(), 1u);  // Status only

  target(TFormPropatyNode2::CurrentNode);
  EXPECT_EQ(basicPut("Only", "one"), 1);
  EXPECT_EQ(field("n1", "Only"), "\"one\"");
  EXPECT_EQ(field("n2", "Only"), "");
}

// n3 carries its own FlagReadOnly, H3 has one at holder level, and H2 has not been read yet.
TEST_F(NodeFieldDialog, AllHoldersReadsUnreadHoldersAndPassesOverReadOnlyOnes) {
  open({{"H1",
         {},
         {},
         true,
         rawHolder("H1", {{"n1", "UID=\"u1\""}, {"n3", "FlagReadOnly=\"true\""}})},
        {"H2", {{"m1"}, {"m2"}}},
        {"H3",
         {},
         {},
         true,
         rawHolder("H3", {{"r1", "UID=\"r\""}}, "  <Field FlagReadOnly=\"true\"/>\r\n")}},
       "n1");
  ASSERT_FALSE(holder(1).flagLoaded);
  ASSERT_FALSE(holder(2).flagLoaded);
  target(TFormPropatyNode2::AllHolders);
  // AllHolders reads H2 before writing into it, skips n3 and the whole of H3, and names both
  // skipped nodes in the message.
  EXPECT_EQ(basicPut("K", "v"), 3);  // n1, m1, m2
  EXPECT_TRUE(holder(1).flagLoaded);
  EXPECT_EQ(field("m1", "K", 1), "\"v\"");
  EXPECT_EQ(field("m2", "K", 1), "\"v\"");
  EXPECT_TRUE(holder(1).flagChanged);
  EXPECT_EQ(field("n3", "K"), "");
  EXPECT_EQ(field("r1", "K", 2), "");
  EXPECT_FALSE(holder(2).flagChanged);
  EXPECT_NE(message().find("n3"), std::string::npos) << message();
  EXPECT_NE(message().find("r1"), std::string::npos) << message();

  // The main window's read-only box stops both OK and BasicPut with -8 before anything is written.
  form->CheckBoxReadOnly->setChecked(true);
  dialog->CheckBoxModified->setChecked(true);
  EXPECT_EQ(dialog->pressOK(), -8);
  EXPECT_EQ(basicPut("K2", "v"), -8);
  EXPECT_EQ(field("n1", "Modified"), "");
  EXPECT_EQ(field("n1", "K2"), "");
}

// FlagLink is changed only where no memo is lost. Setting "false" first reads the linked file into
// the memo, dropping its CR LF; "gone", whose file is missing, keeps "true" and is named in the
// prompt. Setting "true" is refused for "embedded", whose file is missing, and for "cur", which
// has none, and both are named; "linked" takes the flag.
TEST_F(NodeFieldDialog, TheLinkFlagNeverLosesTheContent) {
  const std::string data = dir.write("data.txt", "linked text\r\n");
  const std::string missing = dir.file("missing.bin");
  open({{"H1",
         {},
         {},
         true,
         rawHolder("H1", {{"cur", "UID=\"c\""},
                          {"linked", "FlagLink=\"true\" Filename=\"" + data + "\""},
                          {"gone", "FlagLink=\"true\" Filename=\"" + missing + "\""},
                          {"embedded", "Filename=\"" + missing + "\""}})}},
       "cur");
  target(TFormPropatyNode2::CurrentHolder);

  // "false": the linked content is read first; one that cannot be keeps its link.
  dialog->RadioGroupFlagLink->item_(1)->click();
  // The return value is not checked here; the fields show what happened.
  dialog->pressOK();
  EXPECT_EQ(field("linked", "FlagLink"), "\"false\"");
  EXPECT_EQ(node("linked")->aMemo, (StringList{"linked text"}));
  EXPECT_EQ(field("gone", "FlagLink"), "\"true\"");
  ASSERT_FALSE(ports.prompter.asked.empty());
  EXPECT_NE(ports.prompter.asked.back().text.find("gone"), std::string::npos);
  EXPECT_EQ(ports.prompter.asked.back().text.find("linked"), std::string::npos);

  // "true" where the file is missing would save the node without its data.
  dialog->RadioGroupFlagLink->item_(0)->click();
  dialog->pressOK();
  EXPECT_EQ(field("linked", "FlagLink"), "\"true\"");
  EXPECT_EQ(field("embedded", "FlagLink"), "\"false\"");  // as the first OK left it
  EXPECT_EQ(field("cur", "FlagLink"), "\"false\"");
  const std::string refused = ports.prompter.asked.back().text;
  EXPECT_NE(refused.find("embedded"), std::string::npos) << refused;
  EXPECT_NE(refused.find("cur"), std::string::npos) << refused;
}

}  // namespace
}  // namespace vrk::windowtest
