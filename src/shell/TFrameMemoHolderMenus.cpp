// The pop-up menus of the holder frame's three views. Each menu is a table of
// item paths ("Submenu/Item"); an item without an action is a command that
// the program does not have yet, shown disabled.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/TFormMainBaseVRK.h"
#include "shell/TFrameMemoHolder.h"
#include "shell/TFrameMemoNode.h"

namespace vrk {
namespace {

using Action = std::function<void()>;

// One row of a menu table: the segments of path before its last slash name nested submenus and the
// rest is the item's caption. The path is a view, so the text it points to must outlive the table
// while buildMenu reads it.
struct MenuItem {
  std::string_view path;
  Action action;  // empty: disabled
};

// The submenu of root captioned title, made on first need.
QMenu* submenuOf(QMenu* root, const QString& title) {
  // Looks for an existing submenu by caption, so every row that shares a prefix such as "New
  // Child" lands in one submenu, placed where the first such row made it.
  for (QAction* action : root->actions())
    if (action->menu() && action->text() == title) return action->menu();
  return root->addMenu(title);
}

// Adds the item at its path; answers its action.
QAction* addItem(QMenu* root, std::string_view path, const Action& action,
                 TFormMainBase0007& form) {
  // Walks the path one segment at a time. For "New Child/Convert/Bin->Text" the first slash gives
  // the submenu "New Child", the second gives "Convert" inside it, and "Bin->Text" is left as the
  // caption.
  QMenu* menu = root;
  for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
       slash = path.find('/')) {
    menu = submenuOf(menu, QString::fromUtf8(path.data(), static_cast<qsizetype>(slash)));
    path.remove_prefix(slash + 1);
  }
  const QString caption = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
  QAction* item = menu->addAction(caption);
  // A row with an empty action still takes its place in the menu, but it cannot be triggered.
  if (!action) {
    item->setEnabled(false);
    return item;
  }
  // The menu is the connection's context object, so the connection goes away with the menu. The
  // caption and the action are copied into the lambda, and form.guard_ runs the action under the
  // item's caption.
  QObject::connect(item, &QAction::triggered, menu,
                   [&form, caption, action] { form.guard_(caption.toStdString(), action); });
  return item;
}

// Makes the root menu, owned by parent, and adds the rows in table order, so top-level items and
// submenus appear in the order they first occur in the table.
QMenu* buildMenu(QWidget* parent, const char* title, const std::vector<MenuItem>& items,
                 TFormMainBase0007& form) {
  auto* menu = new QMenu(QString::fromLatin1(title), parent);
  for (const MenuItem& item : items) addItem(menu, item.path, item.action, form);
  return menu;
}

// Finds an item by the same path walk as addItem, matching only plain items and never submenus. It
// answers nullptr when no item has that caption.
QAction* actionAt(QMenu* root, std::string_view path) {
  QMenu* menu = root;
  for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
       slash = path.find('/')) {
    menu = submenuOf(menu, QString::fromUtf8(path.data(), static_cast<qsizetype>(slash)));
    path.remove_prefix(slash + 1);
  }
  const QString caption = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
  for (QAction* action : menu->actions())
    if (!action->menu() && action->text() == caption) return action;
  return nullptr;
}

}  // namespace

// Builds the three menus from tables of rows. Each action comes from a small factory that binds
// one frame or form call.
void TFrameMemoHolder::buildMenus_() {
  using N = NameCommand;
  // Each call returns a new action bound to one name command, so a table row keeps its own copy of
  // it.
  const auto name = [this](N command) { return [this, command] { nameCommand_(command); }; };
  const auto clone = [this](int count) { return [this, count] { aForm.cloneMemoNode_(count); }; };
  const Action newText = [this] { aForm.newMemoNode_(); };
  const Action remove = [this] { aForm.UIDeleteMemoNode(); };
  const Action cloneAsked = [this] { cloneX(); };
  // The command name is stored as the pointer it was given; every call below passes a string
  // literal, which lives as long as the program.
  const auto command = [this](const char* name) {
    return [this, name] { aForm.runCommandNamed_(name); };
  };
  // Acts only when the node editor is a TFrameMemoNode; with any other editor the item does
  // nothing.
  const Action copyName = [this] {
    if (auto* editor = dynamic_cast<TFrameMemoNode*>(FrameMemoNode1)) editor->copyName();
  };

  std::vector<MenuItem> lb = {{"New/Text", newText},
                              {"New/URL", command("UINewNodeURL")},
                              {"New/Image", command("UINewNodeImage")},
                              {"New/Screen", command("UINewNodeImageScreen")},
                              {"Rename/Dialog", command("UIRenameMemoNode")},
                              {"Rename/●", name(N::MarkCircle)},
                              {"Rename/★", name(N::MarkStar)},
                              {"Rename/Cut1", name(N::Cut1)},
                              {"Rename/Copy", name(N::Copy)},
                              {"Rename/Paste", name(N::Paste)}};
  // The paths are kept as strings here because MenuItem only holds views of them. They must live
  // until the last buildMenu call below has copied the captions into the menus.
  std::vector<std::string> clonePaths;  // "Clone/1" to "Clone/10"
  for (int n = 1; n <= 10; ++n) clonePaths.push_back("Clone/" + std::to_string(n));
  // Index n - 1 maps n = 1 to "Clone/1" and n = 10 to "Clone/10", so the check list gets all ten
  // counts.
  for (int n = 1; n <= 10; ++n)
    lb.push_back({clonePaths[static_cast<std::size_t>(n - 1)], clone(n)});
  // "Clone/X" joins the same Clone submenu after the ten counts and asks for a count through
  // cloneX.
  lb.insert(lb.end(), {{"Clone/X", cloneAsked},
                       {"CopyTo", command("UICopy1To")},
                       {"MoveTo", command("UIMove1To")},
                       {"Delete", remove},
                       {"Read Window", command("UIShowFormMemoNodeReadOnly")},
                       {"Top", command("UIMoveNodeTop")},
                       {"UP", command("UIMoveNodeUp")},
                       {"Down", command("UIMoveNodeDown")},
                       {"Bottom", command("UIMoveNodeBottom")},
                       {"SaveAs", command("UISaveAsMemoNode")},
                       {"Scan Holder", command("UIShowScanMemoHolder")},
                       {"Scan Node", command("UIShowScanMemoNode")}});
  aMenuLB = buildMenu(this, "LB", lb, aForm);

  std::vector<MenuItem> tv = {
      {"New/Text", newText},
      {"New/URL", command("UINewNodeURL")},
      {"New/Image", command("UINewNodeImage")},
      {"New/Screen", command("UINewNodeImageScreen")},
      {"New/Shadow", command("UINewShadow")},
      {"New Child/Clone", command("UICloneMemoNodeAndChild")},
      {"New Child/Text", command("UINewChild")},
      {"New Child/URL", command("UINewChildURL")},
      {"New Child/Image", command("UINewChildImage")},
      {"New Child/Screen", command("UINewChildImageScreen")},
      {"New Child/URL/Source", command("UINewChildSource")},
      {"New Child/URL/Links", command("UINewChildLinks")},
      {"New Child/Convert/Bin->Text", command("UINewChildBinText")},
      {"New Child/Convert/EUC->SJIS", command("UINewChildConvert(EUC2SJIS)")},
      {"New Child/Convert/JIS->SJIS", command("UINewChildConvert(JIS2SJIS)")},
      {"New Child/Convert/SJIS->JIS", command("UINewChildConvert(SJIS2JIS)")},
      {"New Child/Convert/CSV->HTML", command("UINewChildCSVHTML")},
      {"New Child/Grep/Any", [this] { newChildGrepAny(); }},
      {"New Child/Grep/<a href", command("UINewChildGrep(<a href)")},
      {"New Child/Grep/<img", command("UINewChildGrep(<img)")},
      {"New Child/Execute", command("UINewChildExecuted")},
      {"New Child/HTML", command("UINewChildHTML")},
      {"New Child/HTML2", command("UINewChildHTML2")},
      {"New Child/HTML Calendar", command("UIHolderHTMLNotYet")},
      {"New Child/HTML Page", command("UIHolderHTMLNotYet")},
      {"Rename/Dialog", command("UIRenameMemoNode")},
      {"Rename/●", name(N::MarkCircle)},
      {"Rename/★", name(N::MarkStar)},
      {"Rename/Cut1", name(N::Cut1)},
      {"Rename/Inc1", name(N::Inc1)},
      {"Rename/Dec1", name(N::Dec1)},
      {"Rename/ExtractFilename", name(N::ExtractFilename)},
      {"Rename/Copy", name(N::Copy)},
      {"Rename/Paste", name(N::Paste)}};
  // The tree menu gets only counts 1 to 5 here; clonePaths[9] below adds "Clone/10", and "Clone/X"
  // follows it.
  for (int n = 1; n <= 5; ++n)
    tv.push_back({clonePaths[static_cast<std::size_t>(n - 1)], clone(n)});
  tv.insert(tv.end(), {{clonePaths[9], clone(10)},
                       {"Clone/X", cloneAsked},
                       {"Copy Name", copyName},
                       {"CopyTo", command("UICopy1To")},
                       {"MoveTo", command("UIMove1To")},
                       {"Delete", remove},
                       {"Extra/Open Link", command("UIOpenLink")},
                       {"Extra/Open Filename", command("UIOpenFilename")},
                       {"Extra/Read Window", command("UIShowFormMemoNodeReadOnly")},
                       {"Extra/Other Window", command("UIShowFormMemoNode")},
                       {"Extra/Set Relative Path", command("UISetRelativePath")},
                       {"Extra/Set $Parent", command("UISetParentVariable")},
                       {"TreeView/List Level=0", command("UIListLevel0")},
                       {"TreeView/List Level=0+", command("UIListLevel0Plus")},
                       {"TreeView/Expand All", command("UIExpandAll")},
                       {"TreeView/Unexpand", command("UIUnexpandAll")},
                       {"TreeView/Update Level", command("UIUpdateLevel")},
                       {"TreeView/New RootNode", command("UINewRootNode")},
                       {"Child1/List", command("UIListChild1")},
                       {"Child1/Sort", command("UISortChild1")},
                       {"Child1/Reverse", command("UIReverseChild1")},
                       {"Child1/Set Relative Path", command("UIChildSetRelativePath")},
                       {"Child1/Set $Parent", command("UIChildSetParentVariable")},
                       {"Child1/ExtractFilename", command("UIChildExtractFilename")},
                       {"Child1/New Childs", command("UINewChilds")},
                       {"Child1/Expand", command("UIExpandChild1")},
                       {"Child1/Unexpand", command("UIUnexpandChild1")},
                       {"Child/List", command("UIListChild")},
                       {"Child/New RootNode", command("UIMakeRootNode")},
                       {"Top", command("UIMoveNodeTop")},
                       {"UP", command("UIMoveNodeUp")},
                       {"Down", command("UIMoveNodeDown")},
                       {"Bottom", command("UIMoveNodeBottom")},
                       {"->", command("UIMoveNodeIn")},
                       {"<-", command("UIMoveNodeOut")}});
  aMenuTV = buildMenu(this, "TV", tv, aForm);

  // The list view's Rename submenu has only the two marks, so the loop below always finds both
  // mark items in all three menus.
  std::vector<MenuItem> lv = {{"New/Text", newText},
                              {"New/URL", command("UINewNodeURL")},
                              {"New/Image", command("UINewNodeImage")},
                              {"New/Screen", command("UINewNodeImageScreen")},
                              {"Rename/●", name(N::MarkCircle)},
                              {"Rename/★", name(N::MarkStar)}};
  for (int n = 1; n <= 5; ++n)
    lv.push_back({clonePaths[static_cast<std::size_t>(n - 1)], clone(n)});
  lv.insert(lv.end(), {{"Clone/X", cloneAsked},
                       {"CopyTo", command("UICopy1To")},
                       {"MoveTo", command("UIMove1To")},
                       {"Save As CSV", [this] { saveAsCSV(); }},
                       {"Delete", remove},
                       {"Read Window", command("UIShowFormMemoNodeReadOnly")},
                       {"ViewStyle/Icon", [this] { setListStyle_(ListStyle::Icon); }},
                       {"ViewStyle/SmallIcon", [this] { setListStyle_(ListStyle::SmallIcon); }},
                       {"ViewStyle/List", [this] { setListStyle_(ListStyle::List); }},
                       {"ViewStyle/Report", [this] { setListStyle_(ListStyle::Report); }},
                       {"Set Query", command("UISetQuery")},
                       {"Jump Query", command("UIJumpQuery")},
                       {"Show Query", [this] { showQuery(); }},
                       {"Top", command("UIMoveNodeTop")},
                       {"Up", command("UIMoveNodeUp")},
                       {"Down", command("UIMoveNodeDown")},
                       {"Bottom", command("UIMoveNodeBottom")}});
  aMenuLV = buildMenu(this, "LV", lv, aForm);

  // The mark items take their captions whenever their submenu opens.
  for (QMenu* root : {aMenuLB, aMenuTV, aMenuLV}) {
    // Finds the Rename submenu that the tables already made, rather than adding a new one.
    QMenu* rename = submenuOf(root, QStringLiteral("Rename"));
    QAction* circle = actionAt(root, "Rename/●");
    QAction* star = actionAt(root, "Rename/★");
    // Each time the submenu is about to open, the two mark items get their captions set again.
    connect(rename, &QMenu::aboutToShow, this, [circle, star] {
      circle->setText(QStringLiteral("●"));
      star->setText(QStringLiteral("★"));
    });
  }
  // The style submenu checks the style shown.
  QMenu* styles = submenuOf(aMenuLV, QStringLiteral("ViewStyle"));
  // The group makes the four style items mutually exclusive, so checking one unchecks the others.
  auto* group = new QActionGroup(styles);
  const std::pair<const char*, ListStyle> kStyles[] = {{"Icon", ListStyle::Icon},
                                                       {"SmallIcon", ListStyle::SmallIcon},
                                                       {"List", ListStyle::List},
                                                       {"Report", ListStyle::Report}};
  for (const auto& [caption, style] : kStyles) {
    // The path is a temporary string; the view made from it is only used during the call.
    QAction* item = actionAt(aMenuLV, std::string("ViewStyle/") + caption);
    item->setCheckable(true);
    group->addAction(item);
  }
  // Each time the submenu opens, the item matching the served holder's list view style is checked.
  // When there is no holder or it has no list view, every item is left unchecked.
  connect(styles, &QMenu::aboutToShow, this, [this, styles, kStyles] {
    MemoHolderUI* served = holder();
    const TListViewUI* list = served ? served->aUILV.data() : nullptr;
    for (const auto& [caption, style] : kStyles) {
      // The lookup starts at the submenu itself, so the bare caption is the whole path.
      QAction* item = actionAt(styles, caption);
      item->setChecked(list && list->viewStyle() == style);
    }
  });
}

}  // namespace vrk
