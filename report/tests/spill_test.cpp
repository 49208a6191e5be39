// What a writer sets aside comes back whole and in order, from a file that
// no one else sees; where none can be made, nothing is set aside.
#include "report/spill.hpp"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace taper {
namespace {

// The entries of a directory, "." and ".." aside.
int entries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return -1;
  int n = 0;
  while (const dirent* e = ::readdir(d)) n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
  ::closedir(d);
  return n;
}

// TMPDIR set for one test, and put back.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const std::string& dir) {
    if (const char* old = std::getenv("TMPDIR"); old != nullptr) {
      old_ = old;
      had_ = true;
    }
    ::setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TemporaryDirectory() { had_ ? ::setenv("TMPDIR", old_.c_str(), 1) : ::unsetenv("TMPDIR"); }

 private:
  std::string old_;
  bool had_ = false;
};

TEST(Spill, GivesBackEveryByteInOrder) {
  std::string made = ::testing::TempDir() + "spill-XXXXXX";
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const struct {
    int line;
    std::string dir;
    bool file;
  } kCases[] = {
      {__LINE__, made, true},
  };
  std::string text;
  for (int i = 0; i < 5000; ++i)
    text += "line " + std::to_string(i) + std::string(1, static_cast<char>(i % 256)) + "\n";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const TemporaryDirectory tmp(c.dir);
    Spill spill;
    EXPECT_TRUE(spill.empty());
    const double record[2] = {1.5, -2.25};
    spill.append(record, sizeof record);
    for (std::size_t at = 0; at < text.size(); at += 777) spill.append(std::string_view(text).substr(at, 777));
    EXPECT_FALSE(spill.empty());
    EXPECT_EQ(entries(made), 0) << "the file has no name";
    double back[2];
    ASSERT_TRUE(spill.read(back, sizeof back));
    EXPECT_EQ(back[0], 1.5);
    EXPECT_EQ(back[1], -2.25);
    std::string read;
    std::size_t pieces = 0;
    while (spill.read(read, 1000)) ++pieces;
    EXPECT_EQ(read, text);
    EXPECT_EQ(pieces, (text.size() + 999) / 1000);
    EXPECT_FALSE(spill.read(back, 1));  // nothing left
    EXPECT_EQ(spill.failure(), "");
    // Text set aside once it is read back would be lost: it is a failure.
    spill.append("late");
    EXPECT_NE(spill.failure(), "");
  }
  ::rmdir(made.c_str());
}

// Where no file can be made nothing is set aside, in memory neither: the
// spill fails at once and says where, and why.
TEST(Spill, NoFileNoSpill) {
  const std::string dir = ::testing::TempDir() + "spill-not-there-" + std::to_string(::getpid());
  const TemporaryDirectory tmp(dir);
  Spill spill;
  spill.append("a line of the record\n");
  EXPECT_EQ(spill.failure(), "cannot make a temporary file in '" + dir + "': No such file or directory");
  EXPECT_TRUE(spill.empty());
  EXPECT_TRUE(Spill::any_failed());
  std::string read;
  EXPECT_FALSE(spill.read(read));
  EXPECT_EQ(read, "");
}

}  // namespace
}  // namespace taper
