// The picture frame of the node editor: decoding by Qt for bitmaps and
// icons, showing broken and mislabelled pictures, the scale, the JPEG and BMP
// conversions with their names, and Paste; none of them may change a node it
// must not, or change it half.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>

#include "MainWindowTestSupport.h"
#include "image/JpegCodec.h"
#include "image/PictureConvert.h"
#include "image/PictureTestSupport.h"
#include "image/qt/QtPictureDecoder.h"
#include "model/HolderFileIO.h"
#include "model/TContent.h"
#include "shell/TFormCVTJpeg.h"
#include "shell/TFrameImage.h"
#include "shell/TFrameMemoNode.h"
#include "text/StringEX.h"

namespace vrk::windowtest {
namespace {

using namespace picturetest;

// Bitmaps (1 to 32 bits, RLE) and the icon holding a PNG, as PIL reads them.
TEST(QtPictureDecoder, BitmapsAndIconsDecodeAsPilDoes) {
  // Makes decodePicture_ use Qt for the formats checked here.
  registerQtPictureDecoder();
  int checked = 0;
  for (const Expected& e : expectedPictures()) {
    // Only bitmaps and icons are compared; the other expected pictures are skipped.
    if (!e.name.ends_with(".bmp") && !e.name.ends_with(".ico")) continue;
    SCOPED_TRACE(e.name);
    const DecodeResult result = decodePicture_(contenttest::readBytes(fixture(e.name)));
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.picture.width, e.width);
    EXPECT_EQ(result.picture.height, e.height);
    // Pixels must match what PIL decoded, within each picture's own tolerance.
    EXPECT_LE(largestDifference(result.picture, e.rgba), e.tolerance);
    ++checked;
  }
  // Fails if fewer fixtures than expected were actually compared.
  EXPECT_GE(checked, 9);
  const DecodeResult cut = decodePicture_(contenttest::readBytes(fixture("truncated.bmp")));
  EXPECT_NE(cut.error.find("cut short"), std::string::npos) << cut.error;
  // A cut-short bitmap reports an error yet still returns the rows that were read.
  EXPECT_FALSE(cut.picture.isNull());  // what was there is shown
  const DecodeResult huge = decodePicture_(contenttest::readBytes(fixture("oversized.bmp")));
  // Above the pixel limit nothing is decoded, only the error is set.
  EXPECT_TRUE(huge.picture.rgba.empty());
  EXPECT_NE(huge.error.find("exceeds 100 megapixels"), std::string::npos) << huge.error;
}

class TFrameImageTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    registerStandardBodies();
  }
  void TearDown() override {
    // Clears the picture body registered in SetUp.
    registerNodeBody_(BodyKind::Picture, {});
    MainWindowFixture::TearDown();
  }
  TFrameMemoNode& editor() {
    return dynamic_cast<TFrameMemoNode&>(form->getFrameMemoHolder()->nodeEditor());
  }
  MemoHolder& current() { return *form->getCurHolder(); }
  TFrameImage& frame() { return *dynamic_cast<TFrameImage*>(editor().shownBody()); }

  // A picture node of the current holder, shown.
  MemoNode& showPicture(const std::string& name, const std::string& type, const std::string& bytes,
                        const std::string& filename = "") {
    // A binary node holding the given bytes under the given Content-Type, with Filename only when
    // one is passed; flagChanged is cleared after it is shown so each check sees only the test's
    // own changes.
    MemoNode* node = current().newNode();
    node->putName_(name);
    node->putField_("Content-Transfer-Encoding", "\"binary\"");
    node->putField_("Content-Type", quoted_(type));
    if (!filename.empty()) node->putField_("Filename", quoted_(filename));
    node->loadContentStream_(bytes, type, "8bit");
    form->gotoMemoNode(node);
    current().flagChanged = false;
    EXPECT_NE(dynamic_cast<TFrameImage*>(editor().shownBody()), nullptr);
    return *node;
  }
  // Answers the JPEG dialog when it opens: quality, Mono, OK or Cancel.
  void answerJpegDialog(int quality, bool mono, bool ok = true) {
    // toJPEG runs the dialog modally, so the answer is queued to run inside that dialog's event
    // loop.
    QTimer::singleShot(0, [=] {
      TFormCVTJpeg* dialog = TFormCVTJpeg::existing();
      ASSERT_NE(dialog, nullptr);
      dialog->CheckBox_Mono->setChecked(mono);
      dialog->TrackBar_CompressionQuality->setValue(quality);
      // Accept lets the conversion go ahead; reject cancels it.
      ok ? dialog->accept() : dialog->reject();
    });
  }
  // What a node holds, to compare before and after.
  static std::string snapshot(const MemoNode& node) {
    // Name, every field and the content bytes, so any change at all shows up as a difference.
    std::string all = node.getName() + "\n";
    for (const std::string& field : node.aFields) all += field + "\n";
    if (node.aContent && node.aContent->aData) all += *node.aContent->aData;
    return all;
  }
};

TEST_F(TFrameImageTest, ShowsThePictureAndItsSize) {
  const std::string png = contenttest::readBytes(fixture("rgb.png"));
  showPicture("p.png", "image/png", png);
  // The fixture is 37 by 23; the size label shows the byte count.
  EXPECT_EQ(frame().Image1->picture().size(), QSize(37, 23));
  EXPECT_EQ(frame().StaticText_Size->text(), QString::number(png.size()));
  // The top panel starts hidden, and togglePanel shows it.
  EXPECT_TRUE(frame().PanelTop->isHidden());
  frame().togglePanel();
  EXPECT_FALSE(frame().PanelTop->isHidden());
}

// Broken pictures are logged and show what decoded; a mislabelled one is
// read by its signature; a metafile is a white box.
TEST_F(TFrameImageTest, BrokenMislabelledAndMetafilePictures) {
  showPicture("cut", "image/jpeg", contenttest::readBytes(fixture("truncated.jpg")));
  // A truncated JPEG still shows at full size, with libjpeg's warning in the log.
  EXPECT_EQ(frame().Image1->picture().size(), QSize(37, 23));
  EXPECT_TRUE(logHas("TFrameImage.showJPEGStream_: Image1.h="));
  EXPECT_TRUE(logHas("Premature end of JPEG file"));

  showPicture("big", "image/png", contenttest::readBytes(fixture("oversized.png")));
  // A picture over the pixel limit is replaced by a 50 by 50 white box.
  EXPECT_EQ(frame().Image1->picture().size(), QSize(50, 50));  // white box
  EXPECT_TRUE(logHas("exceeds 100 megapixels"));

  // Labelled JPEG but holding PNG bytes: decoded by its signature, with the mismatch logged.
  showPicture("png as jpeg", "image/jpeg", contenttest::readBytes(fixture("rgb.png")));
  EXPECT_EQ(frame().Image1->picture().size(), QSize(37, 23));
  EXPECT_TRUE(logHas("Content-Type image/jpeg but the data is png"));

  // A short header followed by zeros under a metafile type is drawn as a white box, not decoded.
  showPicture("meta", "image/x-wmf", std::string("\xD7\xCD\xC6\x9A", 4) + std::string(40, '\0'));
  EXPECT_EQ(frame().Image1->picture().size(), QSize(50, 50));
  EXPECT_EQ(frame().Image1->picture().pixelColor(10, 10), QColor(Qt::white));
  EXPECT_TRUE(logHas("a metafile is not drawn here"));
}

// Auto shows a picture far larger than the view decoded at a fraction of
// its size; Copy and Manual take it whole.
TEST_F(TFrameImageTest, AutoDecodesLargePicturesReducedCopyTakesThemWhole) {
  std::string jpeg, error;
  ASSERT_TRUE(encodeJpeg_(gradientPicture(2400, 1800), {}, jpeg, error));
  showPicture("big.jpg", "image/jpeg", jpeg);
  // In Auto a 2400 by 1800 JPEG is decoded at half size, 1200 by 900, while natural() keeps the
  // full size.
  EXPECT_EQ(frame().Image1->picture().size(), QSize(1200, 900));
  EXPECT_EQ(frame().Image1->natural(), QSize(2400, 1800));
  frame().copyPicture();
  // Copy decodes it whole, and the view then shows the full picture too.
  EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(2400, 1800));
  EXPECT_EQ(frame().Image1->picture().size(), QSize(2400, 1800));
}

TEST(TFrameImageScale, StepsAndReading) {
  using S = TFrameImage::Step;
  const struct {
    int from;
    S step;
    int to;
  } cases[] = {{100, S::Plus10, 110}, {100, S::Plus50, 150},   {100, S::Minus10, 90},
               {100, S::Minus50, 50}, {3, S::Plus50, 5},       {5, S::Plus10, 6},
               {5, S::Minus10, 4},    {1, S::Minus50, 1},      {0, S::Plus50, 1},
               {0, S::Minus10, 1},    {1500, S::Plus50, 1600}, {77, S::OneToOne, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(TFrameImage::steppedScale_(c.from, c.step), c.to);
  }
  // Spaces are trimmed, a non-number reads as 0 and a huge number is capped at 1600.
  EXPECT_EQ(TFrameImage::readScale_(" 120 "), 120);
  EXPECT_EQ(TFrameImage::readScale_("abc"), 0);
  EXPECT_EQ(TFrameImage::readScale_("99999999"), 1600);
}

TEST_F(TFrameImageTest, ManualScaleSizesThePictureControl) {
  std::string jpeg, error;
  ASSERT_TRUE(encodeJpeg_(gradientPicture(800, 100), {}, jpeg, error));
  showPicture("wide.jpg", "image/jpeg", jpeg);
  TFrameImage& f = frame();
  // OneToOne switches to manual scale: 800 by 100 at 100 %.
  f.scaleStep_(TFrameImage::Step::OneToOne);
  EXPECT_FALSE(f.isAuto());
  EXPECT_EQ(f.Image1->size(), QSize(800, 100));
  f.ComboBox_Scale->setEditText(QStringLiteral("200"));
  EXPECT_EQ(f.Image1->size(), QSize(1600, 200));
  // "x" reads as 0, shown at 1 %: 800 by 100 becomes 8 by 1.
  f.ComboBox_Scale->setEditText(QStringLiteral("x"));  // not a number: 1 %
  EXPECT_EQ(f.Image1->size(), QSize(8, 1));
  f.ScrollBox1->setFixedWidth(400);
  // With the view 400 wide the scale becomes 49 %, so the picture is 392 by 49.
  f.scaleToWidth();
  EXPECT_EQ(f.ComboBox_Scale->currentText(), QStringLiteral("49"));
  EXPECT_EQ(f.Image1->size(), QSize(392, 49));
  f.scaleAuto();
  EXPECT_TRUE(f.GroupBox_ScaleManual->isHidden());
}

TEST_F(TFrameImageTest, JpegConversionNamesAndMarks) {
  const std::string bmp = contenttest::readBytes(fixture("rgb24.bmp"));
  MemoNode& node = showPicture("photo.bmp", "image/bmp", bmp, "C:\\pics\\photo.bmp");
  answerJpegDialog(90, false);
  frame().toJPEG();
  // Only the extension changes: the path in Filename is kept, and the name follows.
  EXPECT_EQ(node.getField_("Filename"), "\"C:\\pics\\photo.jpg\"");
  EXPECT_EQ(node.getField_("Content-Type"), "\"image/jpeg\"");
  EXPECT_EQ(node.getName(), "photo.jpg");
  EXPECT_TRUE(current().flagChanged);
  const DecodeResult back = decodeJpeg_(*node.aContent->aData);
  EXPECT_TRUE(back.ok());
  // The chosen quality is kept for the next conversion.
  EXPECT_EQ(frame().aJPEG.quality, 90);
  EXPECT_NE(message().find("Done: ->JPEG"), std::string::npos) << message();

  // Without Filename: the time stamp; a name without extension stays.
  MemoNode& plain = showPicture("Holiday", "image/png", contenttest::readBytes(fixture("rgb.png")));
  answerJpegDialog(20, true);
  frame().toJPEG();
  EXPECT_EQ(plain.getField_("Filename"), "\"20241208101010.jpg\"");
  EXPECT_EQ(plain.getName(), "Holiday");
  const DecodeResult grey = decodeJpeg_(*plain.aContent->aData);
  // Mono: the first pixel's red and green are equal.
  EXPECT_EQ(grey.picture.rgba[0], grey.picture.rgba[1]);

  // Cancel and unknown types change nothing.
  MemoNode& kept = showPicture("k.png", "image/png", contenttest::readBytes(fixture("rgb.png")));
  const std::string before = snapshot(kept);
  // Cancel leaves the node byte-identical and the holder unchanged.
  answerJpegDialog(50, false, false);
  frame().toJPEG();
  EXPECT_EQ(snapshot(kept), before);
  EXPECT_FALSE(current().flagChanged);
}

TEST_F(TFrameImageTest, BmpConversionAndTypesItRefuses) {
  // The name holds a path but Filename does not; after ->BMP both read "photo.bmp", so the new
  // name comes from Filename.
  MemoNode& node = showPicture("D:\\old\\photo.jpg", "image/jpeg",
                               contenttest::readBytes(fixture("baseline.jpg")), "photo.jpg");
  frame().toBMP();
  EXPECT_EQ(node.getField_("Filename"), "\"photo.bmp\"");
  EXPECT_EQ(node.getField_("Content-Type"), "\"image/bmp\"");
  EXPECT_EQ(node.getName(), "photo.bmp");
  // Only where a Python with PIL is found: PIL reads the written bitmap with exactly the pixels
  // the JPEG decoded to.
  if (!pilPython().empty()) {
    const std::string path = dir.write("out.bmp", *node.aContent->aData);
    const auto pil = pilOpen(path);
    ASSERT_TRUE(pil);
    const DecodeResult source = decodeJpeg_(contenttest::readBytes(fixture("baseline.jpg")));
    EXPECT_EQ(largestDifference(source.picture, pil->rgba), 0);
  }
  // ->BMP of a bitmap does nothing at all; a GIF is not understood.
  const std::string before = snapshot(node);
  current().flagChanged = false;
  // A node that is already a bitmap is left as it is.
  frame().toBMP();
  EXPECT_EQ(snapshot(node), before);
  EXPECT_FALSE(current().flagChanged);

  MemoNode& icon = showPicture("i.ico", "image/ico", contenttest::readBytes(fixture("icon.ico")));
  current().flagChanged = false;
  // Copy refuses the icon with a message and changes nothing.
  frame().copyPicture();
  EXPECT_EQ(message(), "no support format.");
  // A type the converter does not know is refused by name.
  icon.putField_("Content-Type", "\"image/gif\"");
  frame().toJPEG();
  EXPECT_EQ(message(), "not understand image format \"image/gif\"");
  EXPECT_FALSE(current().flagChanged);
}

// An encoder with nothing sound to encode leaves the node byte-identical
// (it used to empty the content and rename the file first).
TEST_F(TFrameImageTest, AFailedConversionLeavesTheNodeAsItWas) {
  // Neither a corrupt nor a truncated JPEG may be converted; both conversions leave the node as it
  // was.
  for (const char* name : {"corrupt.jpg", "truncated.jpg"}) {
    SCOPED_TRACE(name);
    MemoNode& node = showPicture(name, "image/jpeg", contenttest::readBytes(fixture(name)), name);
    const std::string before = snapshot(node);
    answerJpegDialog(90, false);
    frame().toJPEG();
    EXPECT_EQ(snapshot(node), before);
    EXPECT_NE(message().find("Failure: ->JPEG"), std::string::npos) << message();
    frame().toBMP();
    EXPECT_EQ(snapshot(node), before);
    EXPECT_FALSE(current().flagChanged);
  }
}

TEST_F(TFrameImageTest, ReadOnlyNodesHoldersAndWindowRefuseChanges) {
  const std::string png = contenttest::readBytes(fixture("rgb.png"));
  // A bitmap on the clipboard, so Paste would have something to take if it were allowed.
  QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
  // A read-only node, a read-only holder, and the window's read-only check box; each must block
  // Paste, ->BMP and ->JPEG.
  const std::function<void(MemoNode&)> locks[] = {
      [](MemoNode& node) { node.putReadOnly_(true); },
      [this](MemoNode&) { current().putReadOnly_(true); },
      [this](MemoNode&) { form->CheckBoxReadOnly->setChecked(true); },
  };
  for (const auto& lock : locks) {
    MemoNode& node = showPicture("r.png", "image/png", png, "r.png");
    lock(node);
    const std::string before = snapshot(node);
    frame().paste();
    frame().toBMP();
    frame().toJPEG();  // refused before the dialog opens
    EXPECT_EQ(snapshot(node), before);
    EXPECT_FALSE(current().flagChanged);
    // Both locks are cleared so the next case starts unlocked; the node lock stays on its own
    // node.
    current().putReadOnly_(false);
    form->CheckBoxReadOnly->setChecked(false);
  }
}

TEST_F(TFrameImageTest, PasteABitmapOrText) {
  MemoNode& node = showPicture("shot", "image/png", contenttest::readBytes(fixture("rgb.png")));
  QImage image(5, 3, QImage::Format_RGB32);
  image.fill(QColor(10, 200, 30));
  QApplication::clipboard()->setImage(image);
  frame().paste();
  // A pasted bitmap replaces the content as BMP, named from a time stamp.
  EXPECT_EQ(node.getField_("Filename"), "\"20241208101010.bmp\"");
  EXPECT_EQ(node.getField_("Content-Type"), "\"image/bmp\"");
  EXPECT_TRUE(current().flagChanged);
  const DecodeResult back = decodePicture_(*node.aContent->aData);
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.picture.width, 5);
  // The first pixel's green, from the fill colour (10, 200, 30).
  EXPECT_EQ(back.picture.rgba[1], 200);
  EXPECT_EQ(frame().StaticText_Size->text(), QString::number(node.aContent->aData->size()));

  const int nodes = current().countOfNodes();
  // Text on the clipboard adds a new node holding that text instead of replacing the picture.
  QApplication::clipboard()->setText(QStringLiteral("pasted words"));
  frame().paste();
  EXPECT_EQ(current().countOfNodes(), nodes + 1);
  EXPECT_EQ(editor().memoEditor()->toPlainText(), QStringLiteral("pasted words"));

  showPicture("again", "image/png", contenttest::readBytes(fixture("rgb.png")));
  // Empty text pastes nothing and only reports "no text".
  QApplication::clipboard()->setText(QString());
  frame().paste();
  EXPECT_EQ(message(), "no text");
}

// The node editor's Paste of a bitmap and the screen commands end in the
// picture frame's Paste of a new image node.
TEST_F(TFrameImageTest, ANewImageNodeTakesThePastedBitmap) {
  MemoNode* text = current().newNode();
  form->gotoMemoNode(text);
  const int nodes = current().countOfNodes();
  QImage image(5, 3, QImage::Format_RGB32);
  image.fill(QColor(10, 200, 30));
  QApplication::clipboard()->setImage(image);
  // Pasting a bitmap into a text node makes a new image node and shows the picture frame for it.
  editor().pasteClipboard();
  ASSERT_EQ(current().countOfNodes(), nodes + 1);
  MemoNode& made = *form->getCurMemoNode();
  EXPECT_NE(&made, text);
  EXPECT_TRUE(made.getName().ends_with(".bmp")) << made.getName();
  EXPECT_EQ(made.getField_("Content-Type"), "\"image/bmp\"");
  // Filename is ".\" followed by the generated name.
  EXPECT_EQ(made.getField_("Filename"), "\".\\" + made.getName() + "\"");
  ASSERT_TRUE(made.aContent && made.aContent->aData);
  const DecodeResult back = decodePicture_(*made.aContent->aData);
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.picture.width, 5);
  EXPECT_EQ(back.picture.rgba[1], 200);
  EXPECT_EQ(&frame(), editor().shownBody());  // the blank frame was shown to paste into
  // The text node gets no content.
  EXPECT_TRUE(text->aContent == nullptr);

  // With the holder read-only no node is made, so nothing is pasted.
  current().putReadOnly_(true);  // no node, nothing pasted
  editor().pasteClipboard();
  EXPECT_EQ(current().countOfNodes(), nodes + 1);
}

// A linked node keeps no content in the holder file: the converted picture
// is embedded, the linked file left alone, and both survive a save and reload.
TEST_F(TFrameImageTest, ALinkedNodeConvertedIsEmbeddedAndSurvivesASave) {
  // The picture lives in a file outside the holder; the node only points to it with FlagLink.
  const std::string linked = dir.write("linked.png", contenttest::readBytes(fixture("rgb.png")));
  MemoNode* node = current().newNode();
  node->putName_("linked.png");
  node->putField_("Content-Transfer-Encoding", "\"binary\"");
  node->putField_("Content-Type", "\"image/png\"");
  node->putField_("Filename", quoted_(linked));
  node->putField_("FlagLink", "\"true\"");
  form->gotoMemoNode(node);
  ASSERT_NE(dynamic_cast<TFrameImage*>(editor().shownBody()), nullptr);
  answerJpegDialog(90, false);
  frame().toJPEG();
  // The converted picture is kept inside the node, FlagLink becomes false, and the linked file
  // stays byte-identical.
  EXPECT_EQ(node->getField_("FlagLink"), "\"false\"");
  EXPECT_EQ(node->getName(), "linked.jpg");
  EXPECT_EQ(contenttest::readBytes(linked), contenttest::readBytes(fixture("rgb.png")));
  EXPECT_TRUE(logHas("now keeps its picture in the holder file"));
  const std::string jpeg = *node->aContent->aData;

  const std::string path = dir.file("saved.mxh");
  // The holder is saved and read into a new holder to prove the embedded JPEG is written out.
  ASSERT_GT(current().saveFile_(path), 0);
  MemoHolder reloaded;
  StringList errors;
  ASSERT_EQ(readHolderFile_(reloaded, path, errors), 0);
  MemoNode* back = reloaded.findNode_("linked.jpg");
  ASSERT_NE(back, nullptr);
  // Content is decoded on demand, so aData is filled only after this call.
  back->decodeContent();
  ASSERT_TRUE(back->aContent && back->aContent->aData);
  EXPECT_EQ(*back->aContent->aData, jpeg);
}

// The dialog: the track bar writes the number, the buttons move the bar.
TEST(TFormCVTJpegTest, PresetsMoveTheTrackBar) {
  TFormCVTJpeg& dialog = TFormCVTJpeg::instance();
  // prepare_ sets the quality and Mono the dialog opens with.
  dialog.prepare_(42, true);
  EXPECT_EQ(dialog.quality(), 42);
  EXPECT_TRUE(dialog.mono());
  // A preset button moves the bar, and the label follows the bar.
  dialog.findChild<QPushButton*>(QStringLiteral("Button_20"))->click();
  EXPECT_EQ(dialog.TrackBar_CompressionQuality->value(), 20);
  EXPECT_EQ(dialog.Label_CompressionQuality->text(), QStringLiteral("20"));
  dialog.TrackBar_CompressionQuality->setValue(77);
  EXPECT_EQ(dialog.quality(), 77);
  // instance() returns the same dialog each time.
  EXPECT_EQ(&TFormCVTJpeg::instance(), &dialog);
}

}  // namespace
}  // namespace vrk::windowtest
