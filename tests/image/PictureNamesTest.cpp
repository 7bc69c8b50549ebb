#include "image/PictureNames.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

// The file name and the node's name after "->JPEG" / "->BMP".
TEST(PictureNames, FileNameAndRenameRules) {
  const struct {
    const char* name;
    const char* file;  // Filename without quotes, before
    const char* extension;
    const char* newFile;
    const char* newName;  // nullptr: the name stays
  } cases[] = {
      // rule 3: a name with a picture extension takes the new one
      {"photo.jpg", "C:\\pics\\photo.jpg", ".bmp", "C:\\pics\\photo.bmp", "photo.bmp"},
      // rule 2: the name's file part is the old file
      {"D:\\old\\photo.jpg", "photo.jpg", ".bmp", "photo.bmp", "photo.bmp"},
      // rule 1: the name is the old file
      {"a/b/pic.png", "a/b/pic.png", ".jpg", "a/b/pic.jpg", "a/b/pic.jpg"},
      // rule 4: no extension
      {"Holiday", "a.bmp", ".jpg", "a.jpg", nullptr},
      // an extension that is no picture's is part of the name
      {"Plan v2.5", "scan.bmp", ".jpg", "scan.jpg", nullptr},
      {"notes.txt", "scan.bmp", ".jpg", "scan.jpg", nullptr},
      // letter case counts in the comparisons, not in the picture test
      {"PHOTO.JPG", "photo.jpg", ".bmp", "photo.bmp", "PHOTO.bmp"},
      // without a file name: the time stamp
      {"x", "", ".jpg", "20241208101010.jpg", nullptr},
      {"x.gif", "", ".bmp", "20241208101010.bmp", "x.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string newFile = convertedFileName_(c.file, "20241208101010", c.extension);
    EXPECT_EQ(newFile, c.newFile);
    const auto renamed = renamedAfterConversion_(c.file, c.name, newFile, c.extension);
    if (c.newName)
      EXPECT_EQ(renamed.value_or("(stays)"), c.newName);
    else
      EXPECT_FALSE(renamed) << *renamed;
  }
}

}  // namespace
}  // namespace vrk
