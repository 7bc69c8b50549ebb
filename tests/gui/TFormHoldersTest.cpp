// The holders order dialog: each move goes at once to the list, the memo
// file, its tabs and the saved ".mxa".
#include <QAction>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>

#include "PropatyTestSupport.h"
#include "dialogs/TFormHolders.h"

namespace vrk::windowtest {
namespace {

// Drives TFormHolders, the holder order dialog, through the context actions on its list and
// through moveItem_, the move a drag ends in. The helpers read the same order three ways, from the
// dialog's list, the memo file's holders and the memo file's tab bar; the test checks after each
// step that all three agree, and that the saved ".mxa" lists the holders in the final order.
class HoldersOrder : public MainWindowFixture {
 protected:
  StringList listed(const TFormHolders& dialog) {
    StringList names;
    for (int i = 0; i < dialog.ListBoxHolders->count(); ++i)
      names.push_back(dialog.ListBoxHolders->item(i)->text().toStdString());
    return names;
  }
  StringList holderNames() {
    StringList names;
    for (int i = 0; i < file().countOfHolders(); ++i) names.push_back(holder(i).getName());
    return names;
  }
  StringList tabs() {
    StringList names;
    QTabBar* bar = file().aTabControl;
    // A memo file without a tab bar gives an empty list.
    for (int i = 0; bar && i < bar->count(); ++i) names.push_back(bar->tabText(i).toStdString());
    return names;
  }
};

TEST_F(HoldersOrder, EachMoveReachesTheListTheTabsAndTheSavedMemoFile) {
  const std::string path =
      openMemoFile({{"A", {{"a"}}}, {"B", {{"b"}}}, {"C", {{"c"}}}, {"D", {{"d"}}}});
  file().flagChanged = false;
  struct Step {
    const char* what;
    int selected;
    StringList expected;
  };
  // Each step selects a row and then acts; for example "UP" on row 2 of A B C D swaps C with B,
  // giving A C B D, and the drag takes D from row 3 of C A B D to row 1, giving C D A B.
  const std::vector<Step> steps = {
      {"UP", 2, {"A", "C", "B", "D"}},     {"Down", 0, {"C", "A", "B", "D"}},
      {"Top", 3, {"D", "C", "A", "B"}},    {"Bottom", 0, {"C", "A", "B", "D"}},
      {"drag", 3, {"C", "D", "A", "B"}},  // D dropped on the item at row 1
      {"UP", 0, {"C", "D", "A", "B"}},    // impossible moves do nothing
      {"Top", 0, {"C", "D", "A", "B"}},    {"Down", 3, {"C", "D", "A", "B"}},
      {"Bottom", 3, {"C", "D", "A", "B"}},
  };
  EXPECT_EQ(withModal<TFormHolders>(
                [this] { return form->UIShowPropatyHolders(); },
                [&](TFormHolders& dialog) {
                  EXPECT_EQ(listed(dialog), (StringList{"A", "B", "C", "D"}));
                  for (const Step& step : steps) {
                    dialog.ListBoxHolders->setCurrentRow(step.selected);
                    const std::string what = step.what;
                    // A drag has no action, so moveItem_ does the move and the action loop below
                    // finds no match.
                    if (what == "drag") dialog.moveItem_(step.selected, 1);
                    for (QAction* action : dialog.ListBoxHolders->actions())
                      if (action->text().toStdString() == what) action->trigger();
                    EXPECT_EQ(listed(dialog), step.expected) << what << " " << step.selected;
                    EXPECT_EQ(holderNames(), step.expected) << what << " " << step.selected;
                    EXPECT_EQ(tabs(), step.expected) << what << " " << step.selected;
                  }
                  dialog.buttonCancel()->click();  // the moves stay made
                }),
            0);
  EXPECT_TRUE(file().flagChanged);
  ASSERT_GT(form->UISaveFileWithoutMSG(), 0);
  const std::string saved = readFile(path);
  const std::size_t c = saved.find("<Holder name=\"C\""), d = saved.find("<Holder name=\"D\""),
                    a = saved.find("<Holder name=\"A\""), b = saved.find("<Holder name=\"B\"");
  // Only b needs its own check: if c, d or a were npos, one of the comparisons below would fail.
  ASSERT_NE(b, std::string::npos);
  EXPECT_LT(c, d);
  EXPECT_LT(d, a);
  EXPECT_LT(a, b);
}

TEST_F(HoldersOrder, ADropOutsideTheItemsOrFromElsewhereMovesNothing) {
  openMemoFile({{"A", {{"a"}}}, {"B", {{"b"}}}});
  TFormHolders* dialog = form->getFormHolders();
  // The dialog is bound to the memo file directly, without showing it modally.
  dialog->putObject_(&file());
  dialog->ListBoxHolders->setCurrentRow(0);
  // A drop event from no drag of this list (another control's) is refused.
  QMimeData data;
  data.setText("B");
  QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(dialog->ListBoxHolders->viewport(), &drop);
  EXPECT_FALSE(drop.isAccepted());
  // Row 7 is past the two items, so nothing moves.
  dialog->moveItem_(0, 7);  // no item there
  EXPECT_EQ(holder(0).getName(), "A");
  EXPECT_EQ(holder(1).getName(), "B");
}

}  // namespace
}  // namespace vrk::windowtest
