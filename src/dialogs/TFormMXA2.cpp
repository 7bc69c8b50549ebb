/*
 * A dialog showing a memo file's path, name and colour, with its memo in an editor below.
 * putObject_ fills the widgets and records the memo as shown in aShownMemo. applyObject takes that
 * record as its reference when turning the edited text back into memo lines. It then writes the
 * colour and the memo onto the file, which is held weakly so a file freed in between makes
 * applyObject return -1. The "Explorer" button works from the path as currently shown.
 */
#include "dialogs/TFormMXA2.h"

#include <QAction>
#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/TFormPropatyHost.h"
#include "platform/qt/QtSjis.h"
#include "text/StringEX.h"

namespace vrk {

TFormMXA2::TFormMXA2(TFormPropatyHost& host, QWidget* parent)
    : TFormPropaty(host, parent),
      PageControl1(new QTabWidget(this)),
      Memo1(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("FormMXA2"));
  setWindowTitle(QStringLiteral("File Propaty"));
  auto* page = new QWidget(PageControl1);
  StaticTextFileName = copyableText_(page, QStringLiteral("FileName"));
  StaticTextName = copyableText_(page, QStringLiteral("Name"));
  ButtonExplorer = new QPushButton(QStringLiteral("Explorer"), page);
  ButtonExplorer->setAutoDefault(false);
  StaticTextColor = new TColorText(host.prompter(), page);
  StaticTextColor->setObjectName(QStringLiteral("Color"));
  auto* layout = new QFormLayout(page);
  layout->addRow(QStringLiteral("FileName"), StaticTextFileName);
  layout->addRow(QStringLiteral("Name"), StaticTextName);
  layout->addRow(QStringLiteral("Color"), StaticTextColor);
  layout->addRow(QString(), ButtonExplorer);
  PageControl1->addTab(page, QStringLiteral("General"));
  Memo1->setObjectName(QStringLiteral("Memo1"));
  body()->addWidget(PageControl1);
  body()->addWidget(Memo1, 1);
  connect(ButtonExplorer, &QPushButton::clicked, this,
          [this] { exploreFileFolder_(aHost, qStringToSjis(StaticTextFileName->text())); });
}

// A read-only line edit is used so its text can be selected. The pop-up holds one "Copy" action
// that copies the whole text to the system clipboard.
QLineEdit* TFormMXA2::copyableText_(QWidget* parent, const QString& name) {
  auto* text = new QLineEdit(parent);
  text->setObjectName(name);
  text->setReadOnly(true);
  text->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* copy = new QAction(QStringLiteral("Copy"), text);
  text->addAction(copy);
  connect(copy, &QAction::triggered, text,
          [text] { QGuiApplication::clipboard()->setText(text->text()); });
  return text;
}

int TFormMXA2::putObject_(TObjectNamed* object) {
  TFormPropaty::putObject_(object);
  auto* file = dynamic_cast<MemoFile*>(object);
  aFile = file;
  if (!file) return -1;
  StaticTextFileName->setText(sjisToQString(file->getFilePathMXA()));
  StaticTextName->setText(sjisToQString(file->getName()));
  const std::string colour = file->getField_("Color");
  // An empty "Color" field gives nullopt, meaning no colour. Otherwise the stored value is
  // unquoted before it is parsed, which mirrors the quoting in applyObject.
  StaticTextColor->putColour_(colour.empty() ? std::nullopt
                                             : std::optional(textToColour_(unquote_(colour))));
  Memo1->setPlainText(QString::fromStdString(boxText_(file->aMemo)));
  // fill_ keeps the memo lines together with the text as the editor now holds it; commit_ in
  // applyObject compares against this.
  aShownMemo.fill_(file->aMemo, Memo1->toPlainText().toStdString());
  return 0;
}

int TFormMXA2::applyObject() {
  TFormPropaty::applyObject();
  MemoFile* file = aFile.get();
  if (!file) return -1;
  StringList memo = aShownMemo.commit_(Memo1->toPlainText().toStdString());
  // With no colour chosen, the "Color" field is left as it is and is not cleared.
  if (const std::optional<std::uint32_t> colour = StaticTextColor->colour())
    file->putField_("Color", quoted_(colourToText_(*colour)));
  file->aMemo = std::move(memo);
  // The memo and the colour live in the ".mxa" itself.
  file->flagChanged = true;
  return 0;
}

}  // namespace vrk
