/*
 * Implements the prompts with Qt's standard dialogs, parented to the active window. prompt() picks
 * a dialog by the question's kind and converts Shift_JIS texts to QString on the way in and back
 * on the way out. It fills a Reply, leaving the default (Cancel) whenever the user backs out.
 * Stored paths pass through toOsPath_ and fromOsPath_. qtFileFilter_ rewrites filters written as
 * alternating description|patterns fields into Qt's "name (globs);;" form.
 */
#include "platform/qt/QtPrompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <vector>

#include "platform/Path.h"
#include "platform/qt/QtColour.h"
#include "platform/qt/QtSjis.h"

namespace vrk {
namespace {

// Pairs each Answer bit with its Qt button; askBox walks this table both to add the buttons a
// prompt asks for and to map the clicked one back.
constexpr std::pair<Answer, QMessageBox::StandardButton> kButtons[] = {
    {Answer::Ok, QMessageBox::Ok},
    {Answer::Yes, QMessageBox::Yes},
    {Answer::No, QMessageBox::No},
    {Answer::Cancel, QMessageBox::Cancel},
    {Answer::YesToAll, QMessageBox::YesToAll},
};

QMessageBox::Icon iconOf(BoxKind box) {
  switch (box) {
    case BoxKind::Warning:
      return QMessageBox::Warning;
    case BoxKind::Confirmation:
      return QMessageBox::Question;
    case BoxKind::Error:
      return QMessageBox::Critical;
    case BoxKind::Information:
      break;
  }
  return QMessageBox::Information;
}

Answer askBox(const QString& title, const Prompt& question) {
  QMessageBox box(iconOf(question.box), title, sjisToQString(question.text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  for (const auto& [answer, button] : kButtons)
    if (question.buttons & static_cast<Buttons>(answer)) box.addButton(button);
  box.exec();
  const QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
  for (const auto& [answer, button] : kButtons)
    if (button == chosen) return answer;
  // A clicked button that is not in the table, NoButton included, answers Cancel.
  return Answer::Cancel;
}

// Buttons named by the caller, and Cancel for Escape and the close button.
Reply askNamedBox(const QString& title, const Prompt& question) {
  QMessageBox box(iconOf(question.box), title, sjisToQString(question.text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  std::vector<QAbstractButton*> named;
  for (const std::string& name : question.items) {
    QPushButton* button = box.addButton(sjisToQString(name), QMessageBox::AcceptRole);
    // When several names equal initial, the last of them becomes the default.
    if (name == question.initial) box.setDefaultButton(button);
    named.push_back(button);
  }
  box.setEscapeButton(box.addButton(QMessageBox::Cancel));
  box.exec();
  // The chosen button is found by its position among the named ones. Cancel, or closing the box,
  // matches none and answers the default Reply: Cancel with index -1.
  for (std::size_t i = 0; i < named.size(); ++i)
    if (box.clickedButton() == named[i]) return Reply{Answer::Ok, {}, static_cast<int>(i)};
  return {};
}

// A path the user chose, as a stored path; a name Shift_JIS cannot hold is
// refused with a message rather than mangled.
Reply chosenPath(const QString& path) {
  // An empty path is how the file dialogs answer a cancel.
  if (path.isEmpty()) return {};
  return Reply{Answer::Ok, fromOsPath_(path.toStdString()), -1};
}

QString osPath(const std::string& stored) {
  // A stored path with no system form opens the dialog with an empty start.
  return QString::fromStdString(toOsPath_(stored).value_or(std::string()));
}

bool isPatternField(const QString& field) {
  // A field counts as patterns when every ';' piece has no space or '(' and holds '*' or '.'.
  // "*.txt;*.mxa" counts; "Text files" and "All (*.*)" do not.
  if (field.isEmpty()) return false;
  for (const QString& piece : field.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString glob = piece.trimmed();
    if (glob.isEmpty() || glob.contains(QLatin1Char(' ')) || glob.contains(QLatin1Char('(')) ||
        !(glob.contains(QLatin1Char('*')) || glob.contains(QLatin1Char('.'))))
      return false;
  }
  return true;
}

QString globsOf(const QString& patterns) {
  QStringList globs;
  for (const QString& piece : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString glob = piece.trimmed();
    // "*.*" becomes "*" so that names without a dot match too: "*.txt;*.*" gives "*.txt *".
    globs << (glob == QStringLiteral("*.*") ? QStringLiteral("*") : glob);
  }
  return globs.join(QLatin1Char(' '));
}

// "MXA files (*.mxa)" as the text "MXA files" and the patterns "*.mxa".
std::pair<QString, QString> splitDescription(const QString& text) {
  const qsizetype open = text.lastIndexOf(QLatin1Char('('));
  // The patterns are taken from the last '(' when the text ends with ')'; otherwise the whole text
  // is the name.
  if (open < 0 || !text.endsWith(QLatin1Char(')'))) return {text, QString()};
  return {text.left(open).trimmed(), text.mid(open + 1, text.size() - open - 2).trimmed()};
}

}  // namespace

QString qtFileFilter_(std::string_view filter) {
  const QString all = sjisToQString(filter);
  // A filter without '|' is taken as already in Qt's form and passed through.
  if (!all.contains(QLatin1Char('|'))) return all;
  QStringList out;
  QString text;  // a description waiting for its pattern
  bool waiting = false;
  // Explicit patterns win over those in the description's parentheses. A missing name becomes the
  // globs, or "All" when there are none, and missing globs become "*".
  const auto add = [&](const QString& description, const QString& patterns) {
    auto [name, own] = splitDescription(description);
    const QString globs = globsOf(patterns.isEmpty() ? own : patterns);
    if (name.isEmpty()) name = globs.isEmpty() ? QStringLiteral("All") : globs;
    out << name + QStringLiteral(" (") + (globs.isEmpty() ? QStringLiteral("*") : globs) +
               QLatin1Char(')');
  };
  // Trace: "Memo file (*.mxa)|*.mxa|All files|*.*" gives "Memo file (*.mxa);;All files (*)". A
  // description followed by another description is added with its own parenthesised patterns.
  for (const QString& piece : all.split(QLatin1Char('|'))) {
    const QString field = piece.trimmed();
    if (field.isEmpty()) continue;
    if (isPatternField(field)) {
      add(waiting ? text : QString(), field);
      waiting = false;
      continue;
    }
    if (waiting) add(text, QString());
    text = field;
    waiting = true;
  }
  if (waiting) add(text, QString());
  return out.join(QStringLiteral(";;"));
}

Reply QtPrompter::prompt(const Prompt& question) {
  QWidget* parent = QApplication::activeWindow();
  // An empty title falls back to the prompter's own title_.
  const QString title = question.title.empty() ? title_ : sjisToQString(question.title);
  bool ok = false;
  switch (question.kind) {
    case Prompt::Kind::Message:
      return Reply{askBox(title, question), {}, -1};
    case Prompt::Kind::Buttons:
      return askNamedBox(title, question);
    case Prompt::Kind::Input: {
      // The multi-line dialog has no hidden mode, so secret applies to single-line input only.
      const QString text =
          question.multiLine
              ? QInputDialog::getMultiLineText(parent, title, sjisToQString(question.text),
                                               sjisToQString(question.initial), &ok)
              : QInputDialog::getText(parent, title, sjisToQString(question.text),
                                      question.secret ? QLineEdit::Password : QLineEdit::Normal,
                                      sjisToQString(question.initial), &ok);
      if (!ok) return {};
      return Reply{Answer::Ok, qStringToSjis(text), -1};
    }
    case Prompt::Kind::OpenFile:
      return chosenPath(QFileDialog::getOpenFileName(parent, title, osPath(question.initial),
                                                     qtFileFilter_(question.filter)));
    case Prompt::Kind::SaveFile:
      return chosenPath(QFileDialog::getSaveFileName(parent, title, osPath(question.initial),
                                                     qtFileFilter_(question.filter)));
    case Prompt::Kind::Directory:
      return chosenPath(QFileDialog::getExistingDirectory(parent, title, osPath(question.initial)));
    case Prompt::Kind::Choice: {
      QStringList items;
      for (const std::string& item : question.items) items << sjisToQString(item);
      const QString chosen = QInputDialog::getItem(
          parent, title, sjisToQString(question.text), items,
          std::max(0, static_cast<int>(items.indexOf(sjisToQString(question.initial)))), false,
          &ok);
      if (!ok) return {};
      return Reply{Answer::Ok, {}, static_cast<int>(items.indexOf(chosen))};
    }
    case Prompt::Kind::Colour: {
      const QColor chosen = QColorDialog::getColor(toQColor_(question.colour), parent, title);
      // An invalid colour is how the colour dialog reports a cancel.
      if (!chosen.isValid()) return {};
      return Reply{Answer::Ok, {}, -1, fromQColor_(chosen), 0};
    }
    case Prompt::Kind::Font: {
      // The proposal starts from the parent's font, or the application's, and takes the question's
      // name and size only when they are given.
      QFont proposed = parent ? parent->font() : QApplication::font();
      if (!question.initial.empty()) proposed.setFamily(sjisToQString(question.initial));
      if (question.size > 0) proposed.setPointSize(question.size);
      const QFont chosen = QFontDialog::getFont(&ok, proposed, parent, title);
      if (!ok) return {};
      // pointSize() answers -1 for a font sized in pixels, which Prompter::chooseFont treats as no
      // answer.
      return Reply{Answer::Ok, qStringToSjis(chosen.family()), -1, 0, chosen.pointSize()};
    }
  }
  return {};
}

}  // namespace vrk
