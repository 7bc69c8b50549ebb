/*
 * Shows one memo node and writes the user's edits back to it. A name line sits on top of a
 * vertical splitter that holds the body area, the comment box and the fields box. The body area
 * shows either the memo text panel or one of the node bodies, each made on first need. showNode_
 * or Model2UI picks what to show, resolving shadows and linked files. UI2Model commits memo,
 * comment, fields and name in that order, then stamps the node's time and author fields. The
 * shownMemo, shownComment and shownFields records hold what was last put in each box, so a box the
 * user did not touch is never written back.
 */
#include "shell/TFrameMemoNode.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "model/ModelServices.h"
#include "model/TContent.h"
#include "platform/DesktopActions.h"
#include "platform/Path.h"
#include "platform/SjisBridge.h"
#include "platform/qt/QtSjis.h"
#include "shell/NodeDrops.h"
#include "shell/ProgramFiles.h"
#include "shell/TFormMainBaseVRK.h"
#include "text/CharEX.h"
#include "text/Format.h"
#include "text/LineLists.h"
#include "text/StringEX.h"

namespace vrk {

// Qt's toStdString gives UTF-8; every comparison with the shown records uses text made this way.
std::string TFrameMemoNode::boxUtf8_(const QPlainTextEdit* box) {
  return box->toPlainText().toStdString();
}

// Nodes whose holder is not a MemoHolder are left unmarked.
void TFrameMemoNode::markChanged_(const MemoNode& node) {
  if (auto* holder = dynamic_cast<MemoHolder*>(node.getHolder())) holder->flagChanged = true;
}

// --- the main window as owner

void TMainFormOwner::showMessage_(std::string_view text) { aForm.messageDoing_(text); }
AgentAPLAbs* TMainFormOwner::agent() { return aForm.getAgent(); }
// activeEditor looks in this window for the focused box.
QWidget* TMainFormOwner::ownerWindow() { return &aForm; }

// --- the frame

TFrameMemoNode::TFrameMemoNode(TFrameOwner* owner, QWidget* parent)
    : QWidget(parent),
      aOwner(owner),
      aNameLine(new QLabel(this)),
      aSplitter(new QSplitter(Qt::Vertical, this)),
      aBodyArea(new QWidget(aSplitter)),
      aMemoPanel(new QWidget(aBodyArea)),
      aMemo(new QPlainTextEdit(aMemoPanel)),
      aMemoStatus(new QLabel(aMemoPanel)),
      aComment(new QPlainTextEdit(aSplitter)),
      aFields(new QPlainTextEdit(aSplitter)) {
  setObjectName(QStringLiteral("FrameMemoNode"));
  aNameLine->setObjectName(QStringLiteral("NameLine"));
  aNameLine->setTextFormat(Qt::PlainText);
  aNameLine->setFrameShape(QFrame::StyledPanel);
  aNameLine->setCursor(Qt::PointingHandCursor);
  aNameLine->setContextMenuPolicy(Qt::CustomContextMenu);
  // The filter catches a left-button release on the name line and opens the rename dialog from it.
  aNameLine->installEventFilter(this);

  aMemo->setObjectName(QStringLiteral("MemoEditor"));
  aMemo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(255, 239, 255); }"));
  aMemoStatus->setObjectName(QStringLiteral("MemoStatus"));
  aMemoStatus->setFrameShape(QFrame::StyledPanel);
  auto* memoLayout = new QVBoxLayout(aMemoPanel);
  memoLayout->setContentsMargins(0, 0, 0, 0);
  memoLayout->setSpacing(0);
  memoLayout->addWidget(aMemo, 1);
  memoLayout->addWidget(aMemoStatus);
  auto* bodyLayout = new QVBoxLayout(aBodyArea);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->addWidget(aMemoPanel, 1);

  aComment->setObjectName(QStringLiteral("CommentEditor"));
  aFields->setObjectName(QStringLiteral("FieldsEditor"));
  // The filter goes on each box and on its viewport, because Qt delivers mouse and drag events to
  // a scroll area's viewport and key events to the box itself.
  for (QPlainTextEdit* box : {aMemo, aComment, aFields}) {
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    box->installEventFilter(this);
    box->viewport()->installEventFilter(this);
  }
  // A minimum of one pixel lets the expand and collapse helpers shrink these boxes to a sliver,
  // while setChildrenCollapsible(false) keeps them from disappearing entirely.
  for (QWidget* box : {static_cast<QWidget*>(aComment), static_cast<QWidget*>(aFields)})
    box->setMinimumHeight(1);  // collapsed to 1 pixel
  aSplitter->addWidget(aBodyArea);
  aSplitter->addWidget(aComment);
  aSplitter->addWidget(aFields);
  aSplitter->setChildrenCollapsible(false);
  aSplitter->setStretchFactor(0, 1);
  // The sizes are for the body area, comment and fields in that order; setCommentExpanded_ and
  // setFieldsExpanded_ index into this list.
  aSplitter->setSizes({400, 80, 80});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(aNameLine);
  layout->addWidget(aSplitter, 1);

  connect(aMemo, &QPlainTextEdit::cursorPositionChanged, this, [this] { showCaret_(aMemo, true); });
  connect(aMemo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popupMenu_(buildMemoMenu_(this), aMemo, at); });
  connect(aComment, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popupMenu_(buildCommentMenu_(this), aComment, at); });
  connect(aFields, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popupMenu_(buildFieldsMenu_(this), aFields, at); });
  connect(aNameLine, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popupMenu_(buildNameMenu_(this), aNameLine, at); });
  aNameLine->clear();
  aMemo->clear();
  aComment->clear();
  showCaret_(aMemo, true);
}

// The frame keeps the owner alive for as long as it exists; aOwner is set by the delegated
// constructor and points into it.
TFrameMemoNode::TFrameMemoNode(std::unique_ptr<TFrameOwner> owner, QWidget* parent)
    : TFrameMemoNode(owner.get(), parent) {
  aOwnedOwner = std::move(owner);
}

TFrameMemoNode::~TFrameMemoNode() = default;

// --- showing

void TFrameMemoNode::showNode_(MemoNode* node) {
  // A null node clears the frame, and any other node is shown in full by Model2UI.
  aNode = node;
  if (node) {
    Model2UI();
    return;
  }
  // Nothing of a node that may be gone stays on show.
  aShownNode = nullptr;
  hideBodies();
  putNameLine_("");
  fillBox_(aMemo, shownMemo, {});
  fillBox_(aComment, shownComment, {});
  fillBox_(aFields, shownFields, {});
  aMemoShown = MemoShown::No;
  applyReadOnly();
}

void TFrameMemoNode::Model2UI() {
  // The body is shown first because it sets aShownNode, which applyReadOnly at the end reads.
  MemoNode* node = getNode();
  if (!node) return;
  showBody();
  fillBox_(aFields, shownFields, node->aFields);
  // The fields box opens when any field text is non-blank and collapses otherwise; the comment box
  // follows the same rule.
  setFieldsExpanded_(!isBlank_(linesToBytes_(node->aFields)));
  fillBox_(aComment, shownComment, node->aComment.value_or(StringList()));
  setCommentExpanded_(node->aComment && !isBlank_(linesToBytes_(*node->aComment)));
  putNameLine_(node->getName());
  // With the shown name matching the name line, commitName_ sees no rename by the user.
  aNameShown = aNameText;
  applyReadOnly();
}

// The record stores the text read back from the box, not the text that was put in, so an untouched
// box compares equal in the commits.
void TFrameMemoNode::fillBox_(QPlainTextEdit* box, ShownLines& shown, const StringList& lines) {
  box->setPlainText(QString::fromStdString(boxText_(lines, shown.utf8)));
  shown.fill_(lines, boxUtf8_(box));
}

void TFrameMemoNode::hideBodies() {
  aMemoPanel->hide();
  for (auto& [kind, body] : aBodies) body->widget()->hide();
  aMemoShown = MemoShown::No;
}

// Makes at most one body per kind and adds it to the body area below the memo panel; later calls
// reuse the one already made.
TNodeBody* TFrameMemoNode::bodyOf_(BodyKind kind) {
  auto found = aBodies.find(kind);
  if (found != aBodies.end()) return found->second;
  TNodeBody* body = makeNodeBody_(kind, *this, aBodyArea);
  aBodyArea->layout()->addWidget(body->widget());
  aBodies[kind] = body;
  return body;
}

// Answers the first visible body in map order, or nullptr when the memo panel or nothing is on
// show.
TNodeBody* TFrameMemoNode::shownBody() const {
  for (const auto& [kind, body] : aBodies)
    if (!body->widget()->isHidden()) return body;
  return nullptr;
}

void TFrameMemoNode::showMemoText_(const StringList& lines, MemoShown whose) {
  // A text file in UTF-8 (a dropped or opened file) is shown as such; its
  // bytes stay as they are.
  shownMemo.utf8 = isUtf8Text_(lines);
  fillBox_(aMemo, shownMemo, lines);
  aMemoPanel->show();
  // Own keeps the memo box editable; Borrowed makes applyReadOnly lock it, and commitMemo_ ignores
  // it.
  aMemoShown = whose;
}

void TFrameMemoNode::showBody() {
  hideBodies();
  flagBodyHidden = false;
  MemoNode* node = getNode();
  // commitMemo_ writes only while the shown node is the node itself; a shadow's target or a
  // missing target turns it off.
  aShownNode = node;
  if (!aOwner || !node) return;
  MemoNode* shown = node;
  if (isShadow_(*node)) {
    shown = resolveShadow_(*node);
    if (!shown) {
      // Shown only: the shadow's own memo stays as it is.
      aShownNode = nullptr;
      showMemoText_({"** Not Found Filename=" + node->getFilename() + " **"}, MemoShown::Borrowed);
      return;
    }
    aShownNode = shown;
  }
  // Only a non-URL node flagged as linked whose content is not loaded yet tries to load. An empty
  // filename only reports and goes on to show the node, while a failed load hides the body and
  // stops here.
  if (shown->getField_(kEncoding) != "\"URL\"" && shown->getField_("FlagLink") == "\"true\"" &&
      !shown->flagContentLoaded) {
    const std::string fileName = shown->getFilename();
    const auto notFound = [&](const std::string& path) {
      message_("FlagLink=\"true\" but not found Filename=" + quote_(path) +
               " name=" + shown->getName());
    };
    if (fileName.empty()) {
      notFound("");
    } else if (shown->loadLinkedContent() <= 0) {
      notFound(shown->getFilePath());
      flagBodyHidden = true;
      return;
    }
  }
  const BodyChoice choice = chooseBody_(*shown);
  BodyRequest request;
  request.node = shown;
  request.contentType = choice.contentType;
  // The body is read-only when the frame is, when the node inherits read-only, or when a shadow's
  // target is shown in place of the node.
  request.readOnly = flagReadOnly || node->isReadOnlyInherited() || shown != node;
  switch (choice.show) {
    case BodyChoice::Show::Nothing:
      return;
    case BodyChoice::Show::Picture:
    case BodyChoice::Show::GifPage: {
      // A GIF page is made from the bytes in memory: no file is written.
      // An empty picture has no data: the frame shows it blank.
      if (shown->aContent && shown->aContent->aData) request.data = &*shown->aContent->aData;
      TNodeBody* body =
          bodyOf_(choice.show == BodyChoice::Show::Picture ? BodyKind::Picture : BodyKind::Web);
      body->show_(request);
      body->widget()->show();
      return;
    }
    case BodyChoice::Show::Web:
      showWeb_(*shown);
      return;
    case BodyChoice::Show::Tree: {
      request.poser = choice.poser;
      TNodeBody* body = bodyOf_(BodyKind::Tree);
      body->show_(request);
      body->clearEdited();
      body->setReadOnly_(request.readOnly);
      body->widget()->show();
      return;
    }
    case BodyChoice::Show::Memo:
      showMemoText_(shown->aMemo, shown == node ? MemoShown::Own : MemoShown::Borrowed);
      return;
  }
}

// A node with a filename is shown from its path. A node without one shows its own memo as HTML
// under the caption "*Memo*".
void TFrameMemoNode::showWeb_(MemoNode& node) {
  BodyRequest request;
  request.node = &node;
  if (!node.getFilename().empty()) {
    const std::string address = node.getFilePath();
    const std::string head = lowerCase_(address.substr(0, 5));
    request.address = address;
    if (head == "http:" || head == "https") {
      AgentAPLAbs* agent = aOwner->agent();
      // Without an agent, or when the agent does not answer "true", the offline page from the
      // program folder (or the current folder) is shown in place of the address.
      if (!agent || agent->query_("getUIInternet") != "true") {
        auto* form = dynamic_cast<TFormMainBaseVRK*>(aOwner->mainForm());
        request.address = form ? programFile_(form->aSettings.programDir, "Offinternet.html")
                               : currentDirectory_() + "Offinternet.html";
        message_("Disable Access Internet. " + node.getName());
      }
    }
  } else {
    request.caption = "*Memo*";
    // An empty memo shows the text Memo="". and reports it on the message line.
    if (node.aMemo.empty()) {
      request.html = "Memo=\"\".";
      message_(request.html);
    } else {
      request.html = linesToBytes_(node.aMemo);
    }
  }
  TNodeBody* body = bodyOf_(BodyKind::Web);
  body->show_(request);
  body->widget()->show();
}

void TFrameMemoNode::putNameLine_(std::string_view name) {
  // The name line keeps the name as given in aNameText; only the label's text goes through
  // sjisToQString.
  aNameText = std::string(name);
  aNameLine->setText(sjisToQString(name));
}

void TFrameMemoNode::setReadOnly_(bool readOnly) {
  flagReadOnly = readOnly;
  applyReadOnly();
}

void TFrameMemoNode::applyReadOnly() {
  const MemoNode* node = getNode();
  const bool locked = flagReadOnly || (node && node->isReadOnlyInherited());
  // The memo box also locks while it shows another node's memo, and each body locks while it shows
  // a node other than the current one.
  aMemo->setReadOnly(locked || aMemoShown == MemoShown::Borrowed);
  aComment->setReadOnly(locked);
  aFields->setReadOnly(locked);
  for (auto& [kind, body] : aBodies) body->setReadOnly_(locked || aShownNode.get() != node);
}

void TFrameMemoNode::setCommentExpanded_(bool expanded) {
  // Does nothing when the box is already in the asked state.
  if (expanded == !flagCommentCollapsed) return;
  QList<int> sizes = aSplitter->sizes();
  if (expanded) {
    // With sizes {400, 1, 80} and no saved height, expanding takes 400 / 5 = 80, leaving {321, 80,
    // 80}. Collapsing saves the 80, gives back 79 and leaves {400, 1, 80}, so the total height
    // stays the same.
    const int height = savedCommentHeight > 1 ? savedCommentHeight : sizes[0] / 5;
    sizes[0] = std::max(1, sizes[0] + sizes[1] - height);
    sizes[1] = height;
  } else {
    if (sizes[1] > 1) savedCommentHeight = sizes[1];
    sizes[0] += sizes[1] - 1;
    sizes[1] = 1;
  }
  aSplitter->setSizes(sizes);
  flagCommentCollapsed = !expanded;
}

void TFrameMemoNode::setFieldsExpanded_(bool expanded) {
  if (expanded == !flagFieldsCollapsed) return;
  QList<int> sizes = aSplitter->sizes();
  if (expanded) {
    // Follows the same arithmetic as the comment box, on the third size.
    const int height = savedFieldsHeight > 1 ? savedFieldsHeight : sizes[0] / 5;
    sizes[0] = std::max(1, sizes[0] + sizes[2] - height);
    sizes[2] = height;
  } else {
    if (sizes[2] > 1) savedFieldsHeight = sizes[2];
    sizes[0] += sizes[2] - 1;
    sizes[2] = 1;
  }
  aSplitter->setSizes(sizes);
  flagFieldsCollapsed = !expanded;
}

// --- committing

void TFrameMemoNode::UI2Model() {
  MemoNode* node = getNode();
  // Nothing is committed without a node or when the node inherits read-only.
  if (!node || node->isReadOnlyInherited()) return;
  auto* holder = dynamic_cast<MemoHolder*>(node->getHolder());
  // The holder's count is taken before any commit, so noteNodeCommit_ can compare it with the
  // count afterwards.
  const std::uint64_t raisedBefore = holder ? holder->flagChanged.countRaised() : 0;
  bool changed = commitMemo_(*node);
  // The commit is called before the "|| changed", so each part commits even after an earlier one
  // has changed the node.
  changed = commitComment_(*node) || changed;
  changed = commitFields_(*node) || changed;
  const bool renamed = commitName_(*node);
  stamp_(*node, changed || renamed);
  // The journal keeps this node's record instead of the whole holder; a new
  // name may move the node (a sorted holder), which the record cannot say.
  if (TFormMainBase0007* main = aOwner ? aOwner->mainForm() : nullptr; main && holder && !renamed)
    main->noteNodeCommit_(*holder, *node, raisedBefore);
}

// Answers the four editor texts only when at least one differs from what was last shown and the
// node may be edited. The memo counts from its box only while the box shows the node's own memo.
std::optional<EditorTexts> TFrameMemoNode::pendingTexts_() {
  MemoNode* node = getNode();
  if (!node || flagReadOnly || node->isReadOnlyInherited()) return std::nullopt;
  EditorTexts texts;
  texts.memo = aMemoShown == MemoShown::Own ? boxUtf8_(aMemo) : shownMemo.text;
  texts.comment = boxUtf8_(aComment);
  texts.fields = boxUtf8_(aFields);
  texts.name = aNameText;
  if (texts.memo == shownMemo.text && texts.comment == shownComment.text &&
      texts.fields == shownFields.text && aNameText == aNameShown)
    return std::nullopt;
  texts.holderName = node->getHolderName();
  texts.uid = unquote_(node->getField_("UID"));
  texts.nodeWindow = !aOwner || !aOwner->isMainForm();
  return texts;
}

void TFrameMemoNode::putPendingTexts_(const EditorTexts& texts) {
  if (!getNode()) return;
  const auto put = [](QPlainTextEdit* box, const std::string& text) {
    // Only a box whose text differs is replaced, so an equal box keeps its caret and undo history.
    if (boxUtf8_(box) != text) box->setPlainText(QString::fromStdString(text));
  };
  if (aMemoShown == MemoShown::Own) put(aMemo, texts.memo);
  put(aComment, texts.comment);
  put(aFields, texts.fields);
  if (texts.name != aNameText) putNameLine_(texts.name);
}

bool TFrameMemoNode::commitMemo_(MemoNode& node) {
  if (aShownNode.get() != &node) return false;  // a Shadow's target is only shown
  // An edited tree body that is on show is written back in place of the memo box.
  if (TNodeBody* tree = aBodies.count(BodyKind::Tree) ? aBodies[BodyKind::Tree] : nullptr;
      tree && !tree->widget()->isHidden() && tree->isEdited()) {
    StringList memo;
    if (!tree->writeBack_(memo)) return false;  // kept edited: a later commit tries again
    tree->clearEdited();
    if (memo == node.aMemo) return false;
    node.aMemo = std::move(memo);
    return true;
  }
  if (aMemoShown != MemoShown::Own) return false;
  const std::string text = boxUtf8_(aMemo);
  if (text == shownMemo.text) return false;
  // The record turns the box text into lines, and fill_ then makes the new text the baseline for
  // the next commit.
  StringList lines = shownMemo.commit_(text);
  if (lines == node.aMemo) return false;
  node.aMemo = std::move(lines);
  shownMemo.fill_(node.aMemo, text);
  // A linked node's memo is saved to its file rather than with the holder, so the user is warned.
  if (node.getField_("FlagLink") == "\"true\"" && !isBlank_(node.getFilename()))
    message_("WARNING: FlagLink=\"true\": this memo is not saved with the MemoHolder. Filename=" +
             quote_(node.getFilename()));
  return true;
}

bool TFrameMemoNode::commitComment_(MemoNode& node) {
  const QString boxText = aComment->toPlainText();
  const std::string text = boxText.toStdString();
  if (text == shownComment.text) return false;  // untouched: what is stored stays
  // A blank box removes the comment. It answers false when there was no comment, or only a blank
  // one, to remove.
  if (boxText.trimmed().isEmpty()) {
    if (!node.aComment || isBlank_(linesToBytes_(*node.aComment))) return false;
    node.aComment.reset();
    shownComment.fill_({}, text);
    return true;
  }
  StringList lines = shownComment.commit_(text);
  if (node.aComment && lines == *node.aComment) return false;
  node.aComment = std::move(lines);
  shownComment.fill_(*node.aComment, text);
  return true;
}

bool TFrameMemoNode::commitFields_(MemoNode& node) {
  const std::string text = boxUtf8_(aFields);
  if (text == shownFields.text) return false;
  StringList lines = shownFields.commit_(text);
  if (lines == node.aFields) return false;
  node.aFields = std::move(lines);
  shownFields.fill_(node.aFields, text);
  return true;
}

bool TFrameMemoNode::commitName_(MemoNode& node) {
  const std::string name = trim_(aNameText);
  // A blank name such as "   " trims to empty; the line is reset to the stored name and nothing is
  // renamed.
  if (name.empty()) {
    message_("Do not rename Empty characters.");
    putNameLine_(node.getName());
    aNameShown = aNameText;
    return false;
  }
  // Only a name the user gave: a rename made elsewhere since is not undone.
  if (aNameText == aNameShown || name == node.getName()) return false;
  // The name line shows the name putName_ answers, which is the name as the node stored it.
  putNameLine_(node.putName_(name));
  aNameShown = aNameText;
  return true;
}

void TFrameMemoNode::stamp_(MemoNode& node, bool changed) {
  bool stamped = false;
  const auto update = [&](std::string_view key, const std::string& value) {
    // Only fields the node already has are updated; none are added.
    if (node.getIndexField_(key) < 0) return;
    node.putField_(key, value);
    stamped = true;
  };
  const std::string time = timeStamp_("YYYYMMDD hhmmsszzz");
  // An edit updates Authors and LastModified, while every commit updates LastAccessed and
  // LastReader. A commit that only updates the access fields still marks the holder changed.
  if (changed) {
    markChanged_(node);
    update("Authors", authorText());
    update("LastModified", time);
  }
  update("LastAccessed", time);
  update("LastReader", authorText());
  if (!stamped) return;
  markChanged_(node);
  // The box follows, or the next commit would take the old values back.
  const int caret = aFields->textCursor().position();
  fillBox_(aFields, shownFields, node.aFields);
  QTextCursor cursor = aFields->textCursor();
  // The caret goes back to where it was, but never past the end of the refilled text.
  cursor.setPosition(std::min(caret, static_cast<int>(aFields->toPlainText().size())));
  aFields->setTextCursor(cursor);
}

std::string TFrameMemoNode::authorText() const {
  TFormMainBase0007* form = aOwner ? aOwner->mainForm() : nullptr;
  // Answers the quoted user name, or "noname" in quotes when there is no main form.
  return form ? quote_(form->userName) : "\"noname\"";
}

std::string TFrameMemoNode::timeStamp_(std::string_view pattern) const {
  TFormMainBase0007* form = aOwner ? aOwner->mainForm() : nullptr;
  // The main form's clock is used when there is one, otherwise the model services' clock; the
  // formatted time comes back quoted.
  const Clock& clock = form ? *form->services.clock : *modelServices().clock;
  return quote_(formatDateTime_(pattern, clock.now()));
}

// --- helpers

void TFrameMemoNode::message_(std::string_view text) {
  // Without an owner the message is dropped.
  if (aOwner) aOwner->showMessage_(text);
}

void TFrameMemoNode::setCursor_(const QCursor& cursor) {
  for (QWidget* w : {static_cast<QWidget*>(aMemo), static_cast<QWidget*>(aComment),
                     static_cast<QWidget*>(aFields), static_cast<QWidget*>(aNameLine)})
    w->setCursor(cursor);
  for (auto& [kind, body] : aBodies) body->widget()->setCursor(cursor);
}

QPlainTextEdit* TFrameMemoNode::activeEditor() const {
  // Answers the focused box of the owner window, falling back to the memo box when none of the
  // three has focus.
  QWidget* window = aOwner ? aOwner->ownerWindow() : const_cast<TFrameMemoNode*>(this);
  QWidget* focused = window ? window->focusWidget() : nullptr;
  for (QPlainTextEdit* box : {aMemo, aComment, aFields})
    if (focused == box) return box;
  return aMemo;
}

void TFrameMemoNode::showCaret_(QPlainTextEdit* editor, bool toStatus) {
  const QTextCursor cursor = editor->textCursor();
  // Columns count characters: one outside the basic plane (an emoji) is one.
  const QString before = cursor.block().text().left(cursor.positionInBlock());
  const auto column = static_cast<int>(before.toUcs4().size()) + 1;
  const QString text = QString::asprintf("%9d:%4d", cursor.blockNumber() + 1, column);
  if (toStatus)
    aMemoStatus->setText(text);
  else if (aOwner && aOwner->isMainForm())
    message_(text.toStdString());
}

bool TFrameMemoNode::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // A left click on the name line opens the rename dialog, through the main form's guard_ when
  // there is one, and the event goes no further.
  if (watched == aNameLine && type == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (aOwner && aOwner->mainForm())
      aOwner->mainForm()->guard_("Rename", [this] { renameByDialog(); });
    else
      renameByDialog();
    return true;
  }
  if (type == QEvent::KeyRelease || type == QEvent::MouseButtonPress) {
    // Key releases and mouse presses in the comment and fields boxes report the caret on the
    // message line.
    for (QPlainTextEdit* box : {aComment, aFields})
      if (watched == box || watched == box->viewport()) showCaret_(box, false);
  }
  // Files dragged over the comment and fields boxes are the frame's to take.
  if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
    // A drag without data reaches none of the boxes' own handlers either.
    for (QPlainTextEdit* box : {aMemo, aComment, aFields})
      if ((watched == box || watched == box->viewport()) && refuseEmptyDrag_(event)) return true;
    // Only the comment and fields boxes take drags that carry URLs; a memo box drag with data goes
    // on to the box's own handling.
    auto* drop = static_cast<QDropEvent*>(event);
    for (QPlainTextEdit* box : {aComment, aFields}) {
      if ((watched != box && watched != box->viewport()) || !drop->mimeData()->hasUrls()) continue;
      drop->acceptProposedAction();
      if (type == QEvent::Drop) {
        auto* main = aOwner ? dynamic_cast<TFormMainBaseVRK*>(aOwner->mainForm()) : nullptr;
        if (main)
          main->guard_("dropEvent",
                       [&] { dropFiles_(box, main->droppedFiles_(*drop->mimeData())); });
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFrameMemoNode::dropFiles_(QPlainTextEdit* box, const StringList& paths) {
  auto* main = aOwner ? dynamic_cast<TFormMainBaseVRK*>(aOwner->mainForm()) : nullptr;
  if (!main || paths.empty()) return;
  // One file in the "Open " mode goes into the box; anything else is the
  // window's drop.
  if (main->aSettings.dropMode != DropMode::Open || paths.size() != 1) {
    main->dropFiles_(paths);
    return;
  }
  // A read-only box refuses the file and keeps its text.
  if (box->isReadOnly()) {
    message_("ReadOnly: nothing dropped.");
    return;
  }
  const bool comment = box == aComment;
  // The lines start from the box's current text, so edits not yet committed are kept.
  StringList lines = (comment ? shownComment : shownFields).commit_(boxUtf8_(box));
  if (comment) {
    std::string message;
    // A negative answer leaves the box as it was and reports why.
    if (dropFileIntoComment_(lines, paths.front(), &message) < 0) {
      message_(message);
      return;
    }
    setCommentExpanded_(true);
  } else {
    dropLinkIntoFields_(lines, paths.front());
    setFieldsExpanded_(true);
  }
  // An ordinary edit: it reaches the node with the next commit.
  box->setPlainText(QString::fromStdString(boxText_(lines)));
}

// Accepting the event keeps it from propagating to parent widgets.
void TFrameMemoNode::wheelEvent(QWheelEvent* event) {
  event->accept();  // never walks the holder's nodes
}

}  // namespace vrk
