#include "report/input/csv_reader.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace taper {
namespace {

// What the reader made of a whole file: one line per record or refusal,
// "LINE: field|field|..." or "LINE: !status".
std::vector<std::string> records_of(CsvReader& reader) {
  std::vector<std::string> seen;
  for (CsvReader::Status s; (s = reader.next()) != CsvReader::Status::end;) {
    std::string row = std::to_string(reader.line()) + ":";
    if (s == CsvReader::Status::record) {
      for (std::size_t i = 0; i < reader.size(); ++i) {
        row += i == 0 ? " " : "|";
        row += reader.field(i);
      }
    } else {
      row += " !" + std::to_string(static_cast<int>(s));
    }
    seen.push_back(row);
    if (s == CsvReader::Status::read_error) break;
  }
  return seen;
}

std::vector<std::string> read_all(const std::string& file, char delimiter = ',') {
  const int fd = ::memfd_create("batch", 0);
  EXPECT_EQ(::write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
  ::lseek(fd, 0, SEEK_SET);
  CsvReader reader(fd, nullptr, delimiter);
  std::vector<std::string> seen = records_of(reader);
  ::close(fd);
  return seen;
}

constexpr int kTooLong = static_cast<int>(CsvReader::Status::too_long);
constexpr int kUnclosed = static_cast<int>(CsvReader::Status::unclosed_quote);
constexpr int kAfterQuote = static_cast<int>(CsvReader::Status::text_after_quote);

TEST(CsvReader, RecordsByTheLineTheyStartOn) {
  struct Case {
    int line;
    std::string file;
    std::vector<std::string> records;
  };
  const Case kCases[] = {
      {__LINE__, "a,1,2\nb,3,4\n", {"1: a|1|2", "2: b|3|4"}},
      {__LINE__, "a,1\r\nb,2", {"1: a|1", "2: b|2"}},                 // CR LF, no last line end
      {__LINE__, "\n# note, with a comma\n  \na,1\n\n", {"4: a|1"}},  // blank, comment and blanks-only lines
      {__LINE__, "\"x, \"\"y\"\"\",1\n", {"1: x, \"y\"|1"}},
      {__LINE__, "\"two\nlines\",1\nb,2\n", {"1: two\nlines|1", "3: b|2"}},  // a record spans lines 1 and 2
      {__LINE__, "\"\",,\n", {"1: ||"}},                                     // empty fields, quoted or not
      {__LINE__, "\"a\" ,1\n", {"1: a|1"}},                                  // blanks after a closing quote
      {__LINE__, "\"a\"b,1\nc,2\n", {"1: !" + std::to_string(kAfterQuote), "2: c|2"}},
      {__LINE__, "a,1\n\"open,2\nc,3\n", {"1: a|1", "2: !" + std::to_string(kUnclosed)}},
      {__LINE__, "a\"b,1\n", {"1: a\"b|1"}},           // a quote inside a plain field is text
      {__LINE__, "a\rb,1\r\n \t\r\n", {"1: a\rb|1"}},  // a CR alone is text; a blanks-only line with CR LF
      {__LINE__, std::string("a\0b,1\n", 6), {std::string("1: a\0b|1", 8)}},  // a NUL is a byte like any
      {__LINE__, "#only a comment", {}},
      {__LINE__, std::string(70000, 'x') + ",1\nb,2\n", {"1: !" + std::to_string(kTooLong), "2: b|2"}},
      {__LINE__,
       std::string(CsvReader::kMaxRecord, 'x') + "\nb,2\n",
       {"1: " + std::string(CsvReader::kMaxRecord, 'x'), "2: b|2"}},  // the longest that is held
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(read_all(c.file), c.records);
  }
}

TEST(CsvReader, OtherDelimiters) {
  struct Case {
    int line;
    char delimiter;
    std::string file;
    std::vector<std::string> records;
  };
  const Case kCases[] = {
      {__LINE__, ';', "A1;0,600;\"x;y\"\n", {"1: A1|0,600|x;y"}},  // a comma is text, a quoted ';' too
      {__LINE__, '\t', "A1\t0.6\t\"x\ty\"\r\n", {"1: A1|0.6|x\ty"}},
      {__LINE__, '\t', "\"A1\"\t1\n", {"1: A1|1"}},  // after a closing quote a tab parts the fields
      {__LINE__, '\t', "\"A1\" \t1\n", {"1: A1|1"}},
      {__LINE__, ';', "a,1\n", {"1: a,1"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(read_all(c.file, c.delimiter), c.records);
  }
}

// The UTF-8 byte-order mark that spreadsheets write is skipped at the start
// of the file, and only there.
TEST(CsvReader, ByteOrderMarkAtTheStart) {
  const std::string mark = "\xef\xbb\xbf";
  struct Case {
    int line;
    std::string file;
    std::vector<std::string> records;
  };
  const Case kCases[] = {
      {__LINE__, mark + "A1,1\n", {"1: A1|1"}},
      {__LINE__, mark, {}},
      {__LINE__, mark + "# shift 2\nA1,1\n", {"2: A1|1"}},                         // a comment line still
      {__LINE__, mark + "\"A1\",1\n", {"1: A1|1"}},                                // a quoted field still
      {__LINE__, mark + mark + "A1,1\n", {"1: " + mark + "A1|1"}},                 // one mark only
      {__LINE__, "A1,1\n" + mark + "A2,2\n", {"1: A1|1", "2: " + mark + "A2|2"}},  // later it is text
      {__LINE__, "\xef\xbbX,1\n", {"1: \xef\xbbX|1"}},                             // the mark's beginning alone is text
      {__LINE__, "\xef", {"1: \xef"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(read_all(c.file), c.records);
  }
}

// From a pipe the mark may come byte by byte, or alone before the rows.
TEST(CsvReader, ByteOrderMarkFromAPipeInPieces) {
  const std::vector<std::vector<std::string>> kWrites = {
      {"\xef", "\xbb", "\xbf", "A1,1\n"},
      {"\xef\xbb\xbf", "A1,1\n"},
      {"\xef\xbb",
       "\xbf"
       "A1,1\n"},
  };
  for (const auto& writes : kWrites) {
    SCOPED_TRACE(writes.size());
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
      for (const std::string& piece : writes) {
        EXPECT_EQ(::write(ends[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
        ::usleep(20000);  // so that the reader takes each piece alone
      }
      ::close(ends[1]);
    });
    CsvReader reader(ends[0]);
    EXPECT_EQ(records_of(reader), std::vector<std::string>{"1: A1|1"});
    writer.join();
    ::close(ends[0]);
  }
}

// A line held in memory, read again with another delimiter; whether a
// field was quoted is kept.
TEST(CsvReader, ALineInMemory) {
  const std::string line = "A1;\"0,6\";1";
  CsvReader reader(line, ';');
  EXPECT_EQ(records_of(reader), std::vector<std::string>{"1: A1|0,6|1"});
  EXPECT_TRUE(reader.quoted());
  CsvReader plain(std::string_view("A1,0.6"), ',');
  ASSERT_EQ(plain.next(), CsvReader::Status::record);
  EXPECT_FALSE(plain.quoted());
  EXPECT_EQ(plain.next(), CsvReader::Status::end);
}

TEST(CsvReader, RecordsPastOneBufferOfInput) {
  std::string file;
  for (int i = 1; i <= 20000; ++i) file += "\"id " + std::to_string(i) + "\",0.5,2,0.75,1\r\n";
  const std::vector<std::string> seen = read_all(file);
  ASSERT_EQ(seen.size(), 20000u);
  EXPECT_EQ(seen[12345], "12346: id 12346|0.5|2|0.75|1");
}

// A line read whole at once and the same line met in pieces, as a pipe
// may give it, are the same record.
TEST(CsvReader, RecordsTheSameInAnyPieces) {
  std::string file;
  for (int i = 1; i <= 300; ++i) {
    const std::string n = std::to_string(i);
    file += i % 7 == 0 ? "\"q," : "p";
    file += n;
    file += i % 7 == 0 ? "\",0.5, 2 ,,1" : ",0.5, 2 ,,1";
    file += i % 3 == 0 ? "\r\n" : "\n";
    if (i % 11 == 0) file += "  \n# note\n";
  }
  const std::vector<std::string> whole = read_all(file);
  ASSERT_EQ(whole.size(), 300u);
  for (const std::size_t piece : {1u, 7u, 64u}) {
    SCOPED_TRACE(piece);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
      for (std::size_t at = 0; at < file.size(); at += piece) {
        const std::string_view part = std::string_view(file).substr(at, piece);
        EXPECT_EQ(::write(ends[1], part.data(), part.size()), static_cast<ssize_t>(part.size()));
      }
      ::close(ends[1]);
    });
    CsvReader reader(ends[0]);
    EXPECT_EQ(records_of(reader), whole);
    writer.join();
    ::close(ends[0]);
  }
}

}  // namespace
}  // namespace taper
