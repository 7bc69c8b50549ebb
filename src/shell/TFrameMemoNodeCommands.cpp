// The frame's commands: what the items of its context menus do. They act on
// the active editor (the focused one of the frame's boxes, else the memo).
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <filesystem>

#include "dialogs/TFormName.h"
#include "model/MemoHolderBase.h"
#include "model/MemoNode.h"
#include "platform/DesktopActions.h"
#include "platform/Path.h"
#include "platform/qt/QtSjis.h"
#include "shell/TFormMainBase0007.h"
#include "shell/TFormMainBaseVRK.h"
#include "shell/TFrameMemoNode.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/LineLists.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// The separator line that pasteLine inserts into the active editor.
constexpr const char* kStarLine = "**** **** **** **** **** **** **** **** **** **** **** ****";

// Splitting an empty text gives no lines at all, so an empty box sorts to an empty box.
QStringList splitBox(const QString& text) {
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Drops every CR and LF, so a multi-line selection or clipboard text becomes one line to use as a
// node name.
std::string removeLineBreaks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

// The key, "=" and the raw value of a field line; the key is empty without "=".
std::pair<std::string, std::string> fieldParts(std::string_view line) {
  // Splits at the first "=", so a value may hold further "=" signs: path="a=b" gives key "path"
  // and raw value "\"a=b\"" with its quotes kept. A line without "=" gives an empty key and an
  // empty value.
  const std::size_t at = findCharOf_(line, "=");
  if (at == std::string_view::npos) return {std::string(), std::string()};
  return {std::string(line.substr(0, at)), std::string(line.substr(at + 1))};
}

}  // namespace

// --- helpers of the commands

void TFrameMemoNode::insertText_(QPlainTextEdit* editor, const QString& text) {
  // A blank selection leaves aUndoText as it was, so pasteBuffer still gives the last text that
  // had content.
  QTextCursor cursor = editor->textCursor();
  QString selected = cursor.selectedText();
  selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  if (!selected.trimmed().isEmpty()) aUndoText = qStringToSjis(selected);
  const int start = cursor.selectionStart();
  cursor.insertText(text);
  // The inserted text is reselected from the old selection start. Positions count UTF-16 units,
  // like text.size(), so inserting "abc" at 10 selects 10 to 13.
  cursor.setPosition(start);
  cursor.setPosition(start + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
  editor->setTextCursor(cursor);
}

std::string TFrameMemoNode::clipboardText() const {
  return qStringToSjis(QApplication::clipboard()->text());
}

void TFrameMemoNode::setClipboardText_(std::string_view text) {
  QApplication::clipboard()->setText(sjisToQString(text));
}

std::string TFrameMemoNode::selectedText_(QPlainTextEdit* editor) const {
  // Qt returns selected line breaks as U+2029; they are turned back into '\n' before the Shift_JIS
  // conversion.
  QString text = editor->textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return qStringToSjis(text);
}

bool TFrameMemoNode::editSelectedLines_(const std::function<bool(StringList&)>& edit) {
  return editLinesIn_(activeEditor(), edit);
}

bool TFrameMemoNode::editMemoLines_(const std::function<bool(StringList&)>& edit) {
  // Only the node's own memo may be edited; a borrowed memo is only on show and is never
  // committed.
  if (aMemoShown != MemoShown::Own) {
    message_("Not Text: the memo is not shown");
    return false;
  }
  if (aMemo->document()->isEmpty()) {
    message_("The memo is empty");
    return false;
  }
  // The whole document becomes the selection, so editLinesIn_ works on every line of the memo.
  QTextCursor all(aMemo->document());
  all.select(QTextCursor::Document);
  aMemo->setTextCursor(all);
  return editLinesIn_(aMemo, edit);
}

bool TFrameMemoNode::editLinesIn_(QPlainTextEdit* editor,
                                  const std::function<bool(StringList&)>& edit) {
  // The read-only check comes first, so a read-only editor reports "ReadOnly" even when nothing is
  // selected.
  if (editor->isReadOnly()) {
    message_("ReadOnly");
    return false;
  }
  QString selected = editor->textCursor().selectedText();
  selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  if (selected.isEmpty()) {
    message_("Not selected");
    return false;
  }
  StringList lines;
  bytesToLines_(qStringToSjis(selected), lines);
  // When edit answers false the editor is left untouched, and edit gives its own message.
  if (!edit(lines)) return false;
  std::string result;
  // The join puts "\n" only between lines. A selection that ended in a line break gets it back on
  // the next line, so the following line does not join the last edited one.
  for (std::size_t i = 0; i < lines.size(); ++i) result += (i ? "\n" : "") + lines[i];
  if (selected.endsWith(QLatin1Char('\n'))) result += '\n';  // the line break stays in place
  insertText_(editor, sjisToQString(result));
  return true;
}

std::string TFrameMemoNode::editorText_(QPlainTextEdit* editor) const {
  // Any editor other than the memo or the comment is taken as the fields box.
  const ShownLines& shown = editor == aMemo      ? shownMemo
                            : editor == aComment ? shownComment
                                                 : shownFields;
  // commit_ returns the box's lines as they would be stored: unchanged lines keep their stored
  // bytes. The copy therefore carries the same bytes that a commit would write.
  const StringList lines = shown.commit_(boxUtf8_(editor));
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines are joined with CRLF and there is no break after the last one.
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

std::string TFrameMemoNode::caretLine_(QPlainTextEdit* editor) const {
  return qStringToSjis(editor->textCursor().block().text());
}

void TFrameMemoNode::replaceCaretLine_(QPlainTextEdit* editor, std::string_view line, bool remove) {
  QTextCursor cursor = editor->textCursor();
  // This selects the caret's whole line, without its line break.
  cursor.movePosition(QTextCursor::StartOfBlock);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  if (remove) {
    // The line and its line break go.
    if (!cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor)) {
      cursor.movePosition(QTextCursor::StartOfBlock);
      cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      // On a last line that has a line above, the selection runs from the end of the line above to
      // the end of this one. So "a\nb" with the caret on b becomes "a". A single line only loses
      // its text.
      if (cursor.block().previous().isValid()) {
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::PreviousCharacter);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      }
    }
    cursor.removeSelectedText();
  } else {
    cursor.insertText(sjisToQString(line));
  }
  editor->setTextCursor(cursor);
}

// --- renaming

bool TFrameMemoNode::refuseRename_() {
  const MemoNode* node = getNode();
  // Without a node, renaming is refused with no message.
  if (!node) return true;
  if (!flagReadOnly && !node->isReadOnlyInherited()) return false;
  message_("Read Only Mode! Can not Change Node name.");
  return true;
}

void TFrameMemoNode::renameNode_(std::string_view name) {
  MemoNode* node = getNode();
  if (!node) return;
  // putName_ returns the name the node took. The name line shows that name, and aNameShown follows
  // it so a later commit does not rename the node again.
  putNameLine_(node->putName_(name));
  aNameShown = aNameText;
  markChanged_(*node);
}

void TFrameMemoNode::renameByDialog() {
  if (refuseRename_()) return;
  MemoNode* node = getNode();
  TFormMainBase0007* form = aOwner ? aOwner->mainForm() : nullptr;
  QWidget* window = form ? static_cast<QWidget*>(form) : this->window();
  // Each window shares one dialog. If it is still open from an earlier call it is closed before
  // being reused for this node.
  TFormName& dialog = TFormName::instanceFor_(window);
  if (dialog.isVisible()) dialog.reject();
  dialog.setOwner_(form);
  dialog.putObject_(node);
  // The node is looked up again after the modal dialog, because it may have gone while the dialog
  // was open.
  if (dialog.exec() != QDialog::Accepted || !getNode()) return;
  const std::string name = trim_(dialog.getNameText());
  if (name.empty()) {
    message_("Do not rename Empty characters.");
    return;
  }
  // An unchanged name is not passed on, so the node is not marked changed.
  if (name != getNode()->getName()) renameNode_(name);
}

// --- commands: the memo menu

void TFrameMemoNode::copySelection_(bool cut) {
  QPlainTextEdit* editor = activeEditor();
  // The text is read before cut() removes it; the message gives its length in Shift_JIS bytes.
  const std::string text = selectedText_(editor);
  // A cut in a read-only editor becomes a copy.
  if (cut && !editor->isReadOnly())
    editor->cut();
  else
    editor->copy();
  addPasteWord_(text);
  message_((cut ? "Cut " : "Copy ") + std::to_string(text.size()));
}

void TFrameMemoNode::pasteClipboard() {
  TFormMainBase0007* form = aOwner ? aOwner->mainForm() : nullptr;
  // Nothing is pasted while the main window is busy.
  if (form && form->isBusy()) return;
  QPlainTextEdit* editor = activeEditor();
  if (editor->isReadOnly()) return;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data && data->hasImage()) {
    // A picture makes a new image node of the main window, which takes it.
    auto* vrk = dynamic_cast<TFormMainBaseVRK*>(form);
    // The image goes into the new node only when the command answers 0.
    if (vrk && vrk->runCommandNamed_("UINewNodeImage") == 0) vrk->pasteIntoShownNode_();
    return;
  }
  const std::string text = clipboardText();
  if (text.empty()) {
    message_("no text");
    return;
  }
  addPasteWord_(text);
  // In the memo, insertText_ keeps the replaced selection as undo text and leaves the pasted text
  // selected. The other boxes use the editor's own paste.
  if (editor == aMemo)
    insertText_(editor, QApplication::clipboard()->text());
  else
    editor->paste();
}

void TFrameMemoNode::selectAllThen_(AfterSelectAll then) {
  QPlainTextEdit* editor = activeEditor();
  // Everything is selected first, so the copy, cut or paste that follows acts on the whole text.
  editor->selectAll();
  if (then == AfterSelectAll::Copy) copySelection_(false);
  if (then == AfterSelectAll::Cut) copySelection_(true);
  if (then == AfterSelectAll::Paste) pasteClipboard();
}

void TFrameMemoNode::pasteName() {
  QPlainTextEdit* editor = activeEditor();
  if (editor->isReadOnly()) return;
  insertText_(editor, sjisToQString(aNameText));
  message_("Paste Name " + aNameText);
}

void TFrameMemoNode::pasteDate() {
  QPlainTextEdit* editor = activeEditor();
  if (editor->isReadOnly()) return;
  TFormMainBase0007* form = aOwner ? aOwner->mainForm() : nullptr;
  // The main window's date format is used; with no main window, or an empty format, the date falls
  // back to "yyyymmdd".
  std::string pattern = form ? unquote_(form->getCurFormatDate()) : std::string();
  if (pattern.empty()) pattern = "yyyymmdd";
  const std::string date = unquote_(timeStamp_(pattern));
  insertText_(editor, sjisToQString(date));
  message_("Paste Date " + date);
}

void TFrameMemoNode::pasteTime() {
  QPlainTextEdit* editor = activeEditor();
  if (editor->isReadOnly()) return;
  const std::string time = unquote_(timeStamp_("hh:nn:ss"));
  insertText_(editor, sjisToQString(time));
  message_("Paste Time " + time);
}

void TFrameMemoNode::pasteBuffer() {
  QPlainTextEdit* editor = activeEditor();
  if (!editor->isReadOnly()) insertText_(editor, sjisToQString(aUndoText));
}

void TFrameMemoNode::pasteLine() {
  QPlainTextEdit* editor = activeEditor();
  if (!editor->isReadOnly()) insertText_(editor, QString::fromLatin1(kStarLine));
}

void TFrameMemoNode::pasteMemoIntoComment() {
  if (aComment->isReadOnly()) return;
  // The whole memo is inserted, whatever is selected in it; the message gives the size in
  // Shift_JIS bytes.
  const QString memo = aMemo->toPlainText();
  insertText_(aComment, memo);
  message_("Paste Memo  size=" + std::to_string(qStringToSjis(memo).size()));
}

void TFrameMemoNode::copyParts_(CopyParts parts) {
  std::string text = aNameText;
  // A null separator adds the box's lines with no marker. An empty box adds its marker but no
  // lines.
  const auto add = [&](const char* separator, QPlainTextEdit* box) {
    if (separator) text += std::string("\r\n") + separator;
    const std::string lines = editorText_(box);
    if (!lines.empty()) text += "\r\n" + lines;
  };
  // With NameMemoComment the clipboard holds the name, the Memo marker, the memo lines, the
  // Comment marker and the comment lines, each on its own CRLF line.
  add("**** **** **** **** **** Memo **** **** **** **** **** ****", aMemo);
  if (parts == CopyParts::NameMemo) add(nullptr, aComment);
  if (parts != CopyParts::NameMemo)
    add("**** **** **** **** **** Comment * **** **** **** **** ****", aComment);
  if (parts == CopyParts::NameMemoCommentFields)
    add("**** **** **** **** **** Fields ** **** **** **** **** ****", aFields);
  setClipboardText_(text);
}

void TFrameMemoNode::markToName_(NameChange how) {
  // The selection is read from the active editor before the rename check.
  const std::string text = removeLineBreaks(selectedText_(activeEditor()));
  if (refuseRename_()) return;
  if (how == NameChange::Replace) {
    if (trim_(text).empty()) {
      message_("Cancel: Repalce Name : New name is empty!");
      return;
    }
    renameNode_(text);
    message_("Repalce Name " + aNameText);
  } else if (how == NameChange::Add) {
    // Add joins with no blank: "abc" and "def" give "abcdef". AddAfterBlank gives "abc def".
    renameNode_(aNameText + text);
    message_("Add Name " + text);
  } else {
    renameNode_(aNameText + " " + text);
    message_("Add Name +  " + text);
  }
}

void TFrameMemoNode::explorer() {
  TFormMainBase0007* form = aOwner ? aOwner->mainForm() : nullptr;
  const std::string target = trim_(selectedText_(activeEditor()));
  if (!form) return;
  // An empty selection gets a warning box instead of opening anything.
  if (target.empty()) {
    form->services.prompter->ask(BoxKind::Warning, "Not selected", Buttons(Answer::Ok));
    return;
  }
  openDocument_(target, *form->services.desktop, *form->services.prompter);
}

void TFrameMemoNode::shellSelection() {
  TFormMainBase0007* form = aOwner ? aOwner->mainForm() : nullptr;
  // This reads the memo's selection, not the active editor's.
  const std::string target = trim_(selectedText_(aMemo));
  if (!form || target.empty()) return;
  DesktopShell& desktop = *form->services.desktop;
  const std::string head = lowerCase_(target.substr(0, 5));
  const std::string dir = currentDirectory_();
  if (head == "http:" || head == "https" || head == "file:") {
    desktop.openDocument(target, dir);
  } else if (endsWith_(target, "\\") || endsWith_(target, "/")) {
    if (pathExists_(target))
      desktop.explore(target);
    else
      message_(target + " not exists");
  } else if (!pathExists_(target)) {
    message_(target + " not exists");
  } else {
    const std::string ext = lowerCase_(extractFileExt_(target));
    // Programs by these extensions are started detached in their own folder; other files are
    // opened as documents.
    if (ext == ".exe" || ext == ".bat" || ext == ".com")
      desktop.startDetached(target, {}, extractFilePath_(target));
    else
      desktop.openDocument(target, dir);
  }
}

void TFrameMemoNode::eval() { message_("Still Not Implimented"); }

void TFrameMemoNode::memoToFields() {
  // appendPlainText adds the text as new lines after the end of the box.
  if (!aFields->isReadOnly()) aFields->appendPlainText(aMemo->toPlainText());
}

void TFrameMemoNode::fieldsToMemo() {
  if (!aMemo->isReadOnly()) aMemo->appendPlainText(aFields->toPlainText());
}

void TFrameMemoNode::toEncoding_(std::string_view quotedEncoding) {
  MemoNode* node = getNode();
  if (!node || flagReadOnly || node->isReadOnlyInherited()) return;
  // Pending edits are committed before the field is written. Model2UI then reloads the frame, and
  // without the commit it would throw those edits away.
  UI2Model();
  node->putField_(kEncoding, quotedEncoding);
  markChanged_(*node);
  Model2UI();
}

// --- commands: the name line menu

void TFrameMemoNode::copyName() {
  setClipboardText_(aNameText);
  addPasteWord_(aNameText);
  message_("Copy Name " + aNameText);
}

void TFrameMemoNode::clipboardToName_(NameChange how) {
  if (refuseRename_()) return;
  // The clipboard text is made one line and trimmed. Add and AddAfterBlank may therefore append an
  // empty text.
  const std::string text = trim_(removeLineBreaks(clipboardText()));
  if (how == NameChange::Replace) {
    if (text.empty()) {
      message_("Do not rename Empty characters.");
      return;
    }
    renameNode_(text);
    message_("Replace Name " + text);
  } else if (how == NameChange::Add) {
    renameNode_(aNameText + text);
    message_("Add Name " + text);
  } else {
    renameNode_(aNameText + " " + text);
    message_("Add+ Name " + text);
  }
  addPasteWord_(text);
}

void TFrameMemoNode::extractFilenameOfName() {
  if (refuseRename_()) return;
  const std::string old = aNameText;
  // For example "dir/file.txt" becomes "file.txt"; the message shows the old name.
  const std::string name = extractFileName_(old);
  if (trim_(name).empty()) {
    message_("Do not rename Empty characters.");
    return;
  }
  renameNode_(name);
  message_("ExtractFilename " + old);
}

void TFrameMemoNode::markName_(std::string_view mark) {
  if (refuseRename_()) return;
  // The mark goes in front, after a blank: mark "*" and name "abc" give "* abc". The paste word is
  // the new name as renameNode_ left it.
  renameNode_(std::string(mark) + " " + aNameText);
  addPasteWord_(aNameText);
  message_("Change Name " + aNameText);
}

// --- commands: the fields menu

void TFrameMemoNode::copyFieldPart_(FieldPart part) {
  const auto [key, raw] = fieldParts(caretLine_(activeEditor()));
  std::string text;
  // Both Value and QuotedValue report as "Copy Value".
  const char* what = "Copy Value ";
  switch (part) {
    case FieldPart::Key:
      text = key;
      what = "Copy Name ";
      break;
    case FieldPart::Value:
      text = unquote_(raw);
      break;
    case FieldPart::QuotedValue:
      text = raw;
      break;
    case FieldPart::ValueFileName:
      text = extractFileName_(unquote_(raw));
      what = "Copy ExtractFilename ";
      break;
  }
  setClipboardText_(text);
  addPasteWord_(text);
  message_(what + text);
}

void TFrameMemoNode::cutFieldLine() {
  QPlainTextEdit* editor = activeEditor();
  if (editor->isReadOnly()) return;
  const std::string line = caretLine_(editor);
  setClipboardText_(line);
  // The line goes along with one line break, as replaceCaretLine_ removes it.
  replaceCaretLine_(editor, {}, true);
  message_("Cut Line " + line);
}

void TFrameMemoNode::cutFieldValue() {
  QPlainTextEdit* editor = activeEditor();
  if (editor->isReadOnly()) return;
  const auto [key, raw] = fieldParts(caretLine_(editor));
  const std::string value = unquote_(raw);
  setClipboardText_(value);
  // The key stays with an empty quoted value: name="x" becomes name="".
  replaceCaretLine_(editor, key + "=\"\"", false);
  message_("Cut Value " + value);
}

void TFrameMemoNode::pastePlusPlus() {
  QPlainTextEdit* editor = activeEditor();
  if (editor->isReadOnly()) return;
  // The clipboard text and the line's value change places: the clipboard text, quoted, becomes the
  // value, and the old value, unquoted, goes to the clipboard.
  std::string previous = clipboardText();
  // At most 249 characters of it, never half a double-byte one.
  std::size_t end = 0;
  // charLengthAt gives the byte length of the character at end, so the count is in characters. 300
  // single-byte characters keep 249 bytes, and a double-byte character counts once.
  for (int count = 0; end < previous.size() && count < 249; ++count)
    end += charLengthAt(previous, end);
  previous.resize(end);
  const auto [key, raw] = fieldParts(caretLine_(editor));
  setClipboardText_(unquote_(raw));
  replaceCaretLine_(editor, key + "=" + quote_(previous), false);
  message_("Paste++ " + previous);
}

void TFrameMemoNode::pasteFieldItem_(std::string_view text) {
  QPlainTextEdit* editor = activeEditor();
  if (!editor->isReadOnly()) insertText_(editor, sjisToQString(text));
}

void TFrameMemoNode::pasteFieldUID() {
  MemoNode* node = getNode();
  MemoHolderBase* holder = node ? node->getHolderBase() : nullptr;
  // Without a node or holder nothing is inserted.
  if (holder) pasteFieldItem_("UID=" + quote_(holder->genUniqUID()));
}

void TFrameMemoNode::pasteFieldTime_(std::string_view key) {
  // This inserts key=stamp at the caret or over the selection, as insertText_ does.
  pasteFieldItem_(std::string(key) + "=" + timeStamp_("yyyymmdd hhnnsszzz"));
}

void TFrameMemoNode::sortLines() {
  QPlainTextEdit* editor = activeEditor();
  if (editor->isReadOnly()) return;
  // The whole box is sorted, not the selection.
  QStringList lines = splitBox(editor->toPlainText());
  // The stable sort ignores case, so lines that differ only in case keep their order.
  std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  // setPlainText replaces the document, so the editor's undo history does not hold the text before
  // the sort.
  editor->setPlainText(lines.join(QLatin1Char('\n')));
  message_("Sort Fields Area");
}

}  // namespace vrk
