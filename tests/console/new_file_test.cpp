// Exclusive creation of table files: a new name is created and written through
// the formatter; nothing that already exists under a name is ever opened.
#include <unistd.h>

#include "support/scratch_folder.h"
#include "support/session.h"
#include "text/format.h"
#include "console/new_file.h"

namespace velkor {
namespace {

using testing::fileText;

// Each test creates files by relative name in the fixture's folder, then reads them back by name
// to compare the exact bytes. Output goes through emit into the stream of a NewFile, so the text
// is complete on disk only once close() or the destructor has run. The refusal tests also check
// that a failed create leaves whatever stood under the name as it was.
class NewFileTest : public testing::ScratchFolder {};

// Seven columns, a comma, nine columns; emit ends the line itself, so 3.0 and 97.20654 give "
// 3.000, 97.20654\n".
constexpr Layout kLine{"F7.3,',',F9.5"};

TEST_F(NewFileTest, CreatesANewFileAndWritesLayoutsToIt) {
  NewFile file;
  ASSERT_TRUE(file.create("table.csv"));
  emit(file.stream(), kLine, 3.0, 97.20654);
  emit(file.stream(), kLine, -1.5, 0.5);
  EXPECT_TRUE(file.close());
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(fileText("table.csv"), "  3.000, 97.20654\n -1.500,  0.50000\n");
}

// No close() here: the inner block ends the file's life before the text is read back.
TEST_F(NewFileTest, ClosesWithEverythingWrittenWhenItGoesAway) {
  {
    NewFile file;
    ASSERT_TRUE(file.create("t.csv"));
    // 100.00000 fills all nine columns, so no blank follows the comma.
    emit(file.stream(), kLine, 0.0, 100.0);
  }
  EXPECT_EQ(fileText("t.csv"), "  0.000,100.00000\n");
}

TEST_F(NewFileTest, RefusesEveryNameThatCannotBeANewFile) {
  { std::ofstream("existing.csv") << "kept\n"; }
  std::filesystem::create_directory("folder");
  ASSERT_EQ(::symlink("nowhere.csv", "dangling.csv"), 0);
  struct Case {
    const char* name;
    bool taken;  // refused because something stands under the name
    const char* why;
  };
  const Case cases[] = {
      {"existing.csv", true, "a file of that name exists"},
      {"folder", true, "a folder of that name exists"},
      {"dangling.csv", true, "a link of that name exists, even one that points nowhere"},
      {"missing/t.csv", false, "the folder does not exist"},
      {"", false, "no name"},
  };
  for (const Case& c : cases) {
    NewFile file;
    EXPECT_FALSE(file.create(c.name)) << c.why;
    EXPECT_FALSE(file.isOpen()) << c.why;
    EXPECT_EQ(file.nameTaken(), c.taken) << c.why;
  }
  EXPECT_EQ(fileText("existing.csv"), "kept\n");
  // Creating through the dangling link would have made its target.
  EXPECT_FALSE(std::filesystem::exists("nowhere.csv"));
}

TEST_F(NewFileTest, TheSecondCreatorOfANameLoses) {
  NewFile first, second;
  ASSERT_TRUE(first.create("race.csv"));
  // The first file is still open and empty here; its name alone is enough to refuse the second.
  EXPECT_FALSE(second.create("race.csv"));
  emit(first.stream(), kLine, 1.0, 2.0);
  EXPECT_TRUE(first.close());
  EXPECT_EQ(fileText("race.csv"), "  1.000,  2.00000\n");
}

}  // namespace
}  // namespace velkor
