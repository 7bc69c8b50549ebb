#pragma once
// Pieces the property dialogs share: the clickable colour text, entries
// taken as Shift_JIS with a refusal that names the field, and the
// "Explorer" buttons.
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QButtonGroup;
class QMouseEvent;
class QRadioButton;
class QString;

namespace vrk {

class Prompter;
class TFormPropatyHost;

// A text whose background shows a colour; a click opens the colour dialog.
// Without a colour it shows the dialog's default face colour.
class TColorText final : public QLabel {
  Q_OBJECT

 public:
  TColorText(Prompter& prompter, QWidget* parent);

  // Shows the colour (nullopt: the face colour) as not chosen by the user.
  void putColour_(std::optional<std::uint32_t> colour);
  std::optional<std::uint32_t> colour() const { return aColour; }
  // The user picked a colour since putColour_.
  bool isChosen() const { return flagChosen; }
  // What a click does.
  void choose();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void paintColour();

  Prompter& aPrompter;
  std::optional<std::uint32_t> aColour;
  bool flagChosen = false;
};

// A titled group of radio buttons, one item selected (or none).
class TRadioGroup final : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(const QString& title, const QStringList& items, QWidget* parent);

  int itemIndex() const;          // -1 when none is selected
  void setItemIndex_(int index);  // -1 selects none
  QString itemText_(int index) const;
  int count() const;
  QRadioButton* item_(int index) const;

 signals:
  // The user clicked an item.
  void itemClicked(int index);

 private:
  QButtonGroup* aButtons;
};

// Refuses an entry: a box that names the field and why.
void refuseEntry_(Prompter& prompter, std::string_view field, std::string_view why);

// A number pattern the checked formatter takes (one conversion at most).
bool isNumberFormat_(std::string_view pattern);
// A date pattern that names new nodes: at least one date or time part (else
// every new node would get the same name) and no control bytes.
bool isDateFormat_(std::string_view pattern);

// The holder and file dialogs' "Explorer": the folder of the file name
// (trimmed) explored when it exists, else a confirmation box with the name.
void exploreFileFolder_(TFormPropatyHost& host, std::string_view fileName);

}  // namespace vrk
