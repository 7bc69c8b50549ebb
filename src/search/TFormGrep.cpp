/*
 * Builds a modal dialog that collects a grep keyword, a match mode and three flags, and answers
 * them through accessors once it closes. Enter presses OK, because OK is the only default button.
 * Checkboxes and buttons are kept in construction order so that check_ and button_ can look them
 * up by caption. The keyword is returned as bytes converted by qStringToSjis.
 */
#include "search/TFormGrep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/NameEdits.h"
#include "platform/qt/QtSjis.h"
#include "search/ScanSupport.h"
#include "text/LineLists.h"

namespace vrk {

TFormGrep::TFormGrep(QWidget* parent)
    : QDialog(parent), ComboBoxKeyWord(new QComboBox(this)), ComboBoxOption(new QComboBox(this)) {
  setObjectName(QStringLiteral("FormGrep"));
  setWindowTitle(QStringLiteral("Grep"));
  setModal(true);
  ComboBoxKeyWord->setEditable(true);
  ComboBoxKeyWord->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxOption->addItems(
      {QStringLiteral("Normal"), QStringLiteral("Head"), QStringLiteral("Tail")});
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("KeyWord"), this));
  top->addWidget(ComboBoxKeyWord, 1);
  auto* options = new QHBoxLayout;
  options->addWidget(new QLabel(QStringLiteral("Option"), this));
  options->addWidget(ComboBoxOption);
  // The captions here are the only keys check_ accepts, so renaming one also means changing isNot,
  // isNumbered and isIgnore.
  for (const char* caption : {"NOT", "Number", "Ignore"}) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), this);
    aChecks.push_back(box);
    options->addWidget(box);
  }
  // This must follow the loop, because check_ searches aChecks, which is empty before it.
  check_("Ignore")->setChecked(true);
  auto* buttons = new QHBoxLayout;
  for (const char* caption : {"OK", "Cancel"}) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    // With auto-default off on both buttons, only the explicit default set below answers Enter.
    button->setAutoDefault(false);
    aButtons.push_back(button);
    buttons->addWidget(button);
  }
  button_("OK")->setDefault(true);
  connect(button_("OK"), &QPushButton::clicked, this, &QDialog::accept);
  connect(button_("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(options);
  layout->addLayout(buttons);
}

std::string TFormGrep::keyword() const { return qStringToSjis(ComboBoxKeyWord->currentText()); }

int TFormGrep::mode() const {
  // The index follows the item order added in the constructor: 0 "Normal", 1 "Head", 2 "Tail". Any
  // other index, including -1 when nothing is selected, falls back to contains.
  switch (ComboBoxOption->currentIndex()) {
    case 1:
      return kMatchHead;
    case 2:
      return kMatchTail;
    default:
      return kMatchContains;
  }
}

bool TFormGrep::isNot() const { return check_("NOT")->isChecked(); }
bool TFormGrep::isNumbered() const { return check_("Number")->isChecked(); }
bool TFormGrep::isIgnore() const { return check_("Ignore")->isChecked(); }

// The keyword goes into the shared history first. The combo list is then refilled from that
// history with the keyword as its current text.
void TFormGrep::rememberKeyword_(const std::string& keyword) {
  pushFrontUnique_(aHistory, keyword, true);
  fillHistory_(*ComboBoxKeyWord, aHistory, keyword);
}

QCheckBox* TFormGrep::check_(std::string_view caption) const {
  return findCaption_(aChecks, caption);
}

QPushButton* TFormGrep::button_(std::string_view caption) const {
  return findCaption_(aButtons, caption);
}

}  // namespace vrk
