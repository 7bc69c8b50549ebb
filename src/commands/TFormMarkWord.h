#pragma once
// The "Mark Word" window: the items of the [MarkWord] menu as buttons, for
// editing the node editor's selection without opening the menu each time.
// A button runs the same command as its menu item.
#include <QWidget>
#include <functional>
#include <string_view>

class QPushButton;

namespace vrk {

class TFormMarkWord final : public QWidget {
  Q_OBJECT

 public:
  using Runner = std::function<void(std::string_view command)>;

  // run gets the command name of the item whose button was pressed.
  TFormMarkWord(Runner run, QWidget* parent);

  // The button of the item (submenu empty: on the menu itself); null when
  // there is none.
  QPushButton* button_(std::string_view submenu, std::string_view caption) const;

 private:
  Runner aRun;
};

}  // namespace vrk
