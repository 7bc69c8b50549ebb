#include "commands/TFormMarkWord.h"

#include <QGridLayout>
#include <QPushButton>
#include <QString>
#include <string>
#include <utility>

#include "commands/MenuMap.h"

namespace vrk {
namespace {

constexpr int kColumns = 4;

QString q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The button's text: the item's caption after its submenu's. "&" is shown
// as it is written, never taken as an accelerator.
QString buttonText(const MenuEntry& entry) {
  QString text =
      entry.submenu.empty() ? q(entry.caption) : q(entry.submenu) + " " + q(entry.caption);
  return text.replace('&', QStringLiteral("&&"));
}

}  // namespace

TFormMarkWord::TFormMarkWord(Runner run, QWidget* parent)
    : QWidget(parent, Qt::Window), aRun(std::move(run)) {
  setWindowTitle(QStringLiteral("Mark Word"));
  auto* layout = new QGridLayout(this);
  layout->setSpacing(2);
  int index = 0;
  for (const MenuEntry& entry : mainMenuTable()) {
    if (entry.menu != "[MarkWord]" || (entry.flags & kSeparator)) continue;
    auto* button = new QPushButton(buttonText(entry), this);
    button->setObjectName(q(std::string(entry.submenu) + "|" + std::string(entry.caption)));
    button->setToolTip(q(entry.hint.empty() ? entry.command : entry.hint));
    // The editor keeps its selection: the button does not take the focus.
    button->setFocusPolicy(Qt::NoFocus);
    const std::string command(entry.command);
    connect(button, &QPushButton::clicked, this, [this, command] { aRun(command); });
    layout->addWidget(button, index / kColumns, index % kColumns);
    ++index;
  }
}

QPushButton* TFormMarkWord::button_(std::string_view submenu, std::string_view caption) const {
  return findChild<QPushButton*>(q(std::string(submenu) + "|" + std::string(caption)),
                                 Qt::FindDirectChildrenOnly);
}

}  // namespace vrk
