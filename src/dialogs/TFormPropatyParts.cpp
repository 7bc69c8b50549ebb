/*
 * Implements the small widgets and checks the property dialogs share. TColorText holds an optional
 * colour and a flag for whether the user picked it: putColour_ clears the flag, choose sets it,
 * and paintColour shows the result as the label's background. TRadioGroup wraps a QButtonGroup
 * whose button ids are the item positions, and it allows no selection. The free functions build
 * the warning box for a refused entry, validate number and date patterns, and open a file's folder
 * through the host.
 */
#include "dialogs/TFormPropatyParts.h"

#include <QButtonGroup>
#include <QMouseEvent>
#include <QPalette>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/TFormPropatyHost.h"
#include "platform/Path.h"
#include "platform/qt/QtColour.h"
#include "platform/qt/QtSjis.h"
#include "text/CharEX.h"
#include "text/Format.h"

namespace vrk {

TColorText::TColorText(Prompter& prompter, QWidget* parent) : QLabel(parent), aPrompter(prompter) {
  // The label is drawn as a sunken panel with a hand cursor, so it reads as clickable.
  setMinimumSize(80, 22);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setCursor(Qt::PointingHandCursor);
  setText(QStringLiteral("Color"));
  setAlignment(Qt::AlignCenter);
}

void TColorText::putColour_(std::optional<std::uint32_t> colour) {
  aColour = colour;
  // The colour is shown as not chosen, so OK does not write back a colour that was only displayed.
  flagChosen = false;
  paintColour();
}

void TColorText::choose() {
  // The box proposes the current colour, or the label's button face colour when there is none.
  const Colour proposed = aColour.value_or(fromQColor_(palette().color(QPalette::Button)));
  const std::optional<std::uint32_t> chosen = aPrompter.chooseColour("Color", proposed);
  // Cancelling leaves both the colour and the chosen flag as they were.
  if (!chosen) return;
  aColour = *chosen;
  flagChosen = true;
  paintColour();
}

void TColorText::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) choose();
  // The base handler still runs for every button.
  QLabel::mousePressEvent(event);
}

void TColorText::paintColour() {
  if (!aColour) {
    // With no colour, the default palette and no fill let the normal face show through.
    setAutoFillBackground(false);
    setPalette(QPalette());
    return;
  }
  QPalette colours = palette();
  colours.setColor(QPalette::Window, toQColor_(*aColour));
  setPalette(colours);
  setAutoFillBackground(true);
}

TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent), aButtons(new QButtonGroup(this)) {
  // The trimmed title becomes the object name, so "Field " would become "Field".
  setObjectName(title.trimmed());
  auto* layout = new QVBoxLayout(this);
  for (const QString& text : items) {
    auto* button = new QRadioButton(text, this);
    // Ids run 0, 1, 2 in item order, so checkedId is the item's position.
    aButtons->addButton(button, static_cast<int>(aButtons->buttons().size()));
    layout->addWidget(button);
  }
  connect(aButtons, &QButtonGroup::idClicked, this, &TRadioGroup::itemClicked);
}

int TRadioGroup::itemIndex() const { return aButtons->checkedId(); }

void TRadioGroup::setItemIndex_(int index) {
  // A group that allows no selection must leave exclusive mode to clear one.
  aButtons->setExclusive(false);
  for (QAbstractButton* button : aButtons->buttons())
    button->setChecked(aButtons->id(button) == index);
  aButtons->setExclusive(true);
}

QString TRadioGroup::itemText_(int index) const {
  const QAbstractButton* button = aButtons->button(index);
  // An unknown index gives an empty string.
  return button ? button->text() : QString();
}

int TRadioGroup::count() const { return static_cast<int>(aButtons->buttons().size()); }

QRadioButton* TRadioGroup::item_(int index) const {
  // The cast holds because every button the constructor adds is a QRadioButton; an unknown index
  // gives null.
  return static_cast<QRadioButton*>(aButtons->button(index));
}

void refuseEntry_(Prompter& prompter, std::string_view field, std::string_view why) {
  // For example, this shows "AutoSaveTime: \"x\" is no number of seconds" with an OK button only.
  prompter.ask(BoxKind::Warning, std::string(field) + ": " + std::string(why), Buttons(Answer::Ok));
}

// The pattern counts as valid when formatting the number 1 with it gives a value.
bool isNumberFormat_(std::string_view pattern) { return formatInteger_(pattern, 1).has_value(); }

bool isDateFormat_(std::string_view pattern) {
  for (const char c : pattern)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  static constexpr std::string_view kParts[] = {"yy", "mm", "dd", "hh", "nn", "ss", "zzz"};
  const std::string lower = lowerCase_(pattern);
  // The search runs on the lower-cased pattern, so "YYYYMMDD" is accepted through "yy", while
  // "Note" has none of the parts and is refused.
  for (const std::string_view part : kParts)
    if (findText_(lower, part) != std::string::npos) return true;
  return false;
}

void exploreFileFolder_(TFormPropatyHost& host, std::string_view fileName) {
  const std::string name = trim_(fileName);
  const std::string folder = extractFilePath_(name);
  // The folder is explored only when both the trimmed name and its folder part are non-empty and
  // the folder exists.
  if (!name.empty() && !folder.empty() && isDirectory_(folder)) {
    host.desktop().explore(folder);
    return;
  }
  // Otherwise the box shows the trimmed name as it is, which may be empty.
  host.prompter().ask(BoxKind::Confirmation, name, Buttons(Answer::Ok));
}

}  // namespace vrk
