// A batch figured on any count of jobs makes the same report, byte for
// byte: its output, its messages and its status; and its memory is bounded
// by the jobs, not by the rows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/streams.hpp"
#include "report/run.hpp"
#include "report/tests/sanitizers.hpp"

namespace {

struct Outcome {
  int status;
  std::string out, err;
  bool operator==(const Outcome&) const = default;
};

// taper-report in this process on the batch `text`, with `options` and
// --jobs=`jobs`.
Outcome run_in_process(const std::string& text, const std::vector<std::string>& options, unsigned jobs) {
  const int fd = ::memfd_create("batch", 0);
  EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  std::vector<std::string> args = {"taper-report", "--batch", "/proc/self/fd/" + std::to_string(fd),
                                   "--jobs=" + std::to_string(jobs)};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  SwappedStreams streams(nullptr, 0);
  const int status = taper::run_taper_report(static_cast<int>(args.size()), argv.data());
  streams.close();
  ::close(fd);
  return {status, std::string(streams.out()), std::string(streams.err())};
}

const std::vector<std::vector<std::string>> kOptionSets = {
    {"--format=json", "--standard=Morse 2", "--tolerance=-10:5"},  // the rows wait for the next: groups
    {"--format=csv"},
    {"--format=text", "--standard=Morse 2", "--tolerance=30"},  // rows written by the run alone
};

TEST(Jobs, TheFuzzCorpusTheSameOnAnyCount) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(TAPER_SOURCE_DIR "/fuzz/corpus/batch")) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 100u);
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& options : kOptionSets) {
      SCOPED_TRACE(path.filename().string() + " " + options[0]);
      const Outcome one = run_in_process(text, options, 1);
      for (const unsigned jobs : {2u, 7u}) EXPECT_EQ(run_in_process(text, options, jobs), one) << jobs << " jobs";
    }
  }
}

// 100,000 rows: groups of two to five rows, one of 3,000 rows that runs
// past any chunk, refused rows (not numbers, fields missing, readings that
// fit no cone), ids seen again and rows with warnings.
std::string hundred_thousand_rows() {
  std::string file = "id,d1,h1,d2,h2\n";
  char line[128];
  for (int i = 1, group = 1; i <= 100000; ++group) {
    const int size = group == 700 ? 3000 : 1 + group % 5;
    for (int k = 0; k < size && i <= 100000; ++k, ++i) {
      const int id = group % 997 == 0 ? group - 500 : group;  // now and then an id seen again
      if (i % 1009 == 0) {
        std::snprintf(line, sizeof line, "g%d,0.600,1.69x2,0.675,0.1588\n", id);
      } else if (i % 2003 == 0) {
        std::snprintf(line, sizeof line, "g%d,0.600,1.6982\n", id);
      } else if (i % 3001 == 0) {
        std::snprintf(line, sizeof line, "g%d,0.600,1.6982,0.600,0.1588\n", id);  // equal spheres
      } else if (i % 401 == 0) {
        std::snprintf(line, sizeof line, "g%d,0.600,1.6982,0.675,0.1588,0.7,0.5\n", id);  // three spheres
      } else {
        std::snprintf(line, sizeof line, "g%d,%.3f,%.4f,0.675,%.4f\n", id, i % 50 == 0 ? 6.0 : 0.6,
                      1.6982 + (i % 97) * 1e-4, 0.1588 + (i % 89) * 1e-4);
      }
      file += line;
    }
  }
  return file;
}

TEST(Jobs, AHundredThousandRowsTheSameOnAnyCount) {
  const std::string text = hundred_thousand_rows();
  for (const auto& options : kOptionSets) {
    SCOPED_TRACE(options[0]);
    const Outcome one = run_in_process(text, options, 1);
    EXPECT_NE(one.err.find(" refused"), std::string::npos);
    for (const unsigned jobs : {2u, 7u}) {
      const Outcome many = run_in_process(text, options, jobs);
      EXPECT_EQ(many.status, one.status) << jobs << " jobs";
      EXPECT_EQ(many.err, one.err) << jobs << " jobs";
      EXPECT_TRUE(many.out == one.out) << jobs << " jobs: the output differs";  // too long to show
    }
  }
}

// The same from a pipe, where the reader hands on what it has whenever the
// input keeps it waiting.
TEST(Jobs, FromAPipeTheSameOnAnyCount) {
  const std::string text = hundred_thousand_rows().substr(0, 200000);
  const std::string path = ::testing::TempDir() + "taper-jobs-" + std::to_string(::getpid()) + ".csv";
  const std::string err = path + ".err";
  std::ofstream(path) << text;
  Outcome runs[2];
  for (int i = 0; i < 2; ++i) {
    // Pieces with pauses between them, so that the reader waits.
    const std::string command =
        "{ head -c 70000 '" + path + "'; sleep 0.05; tail -c +70001 '" + path + "'; } | " + TAPER_REPORT_PATH +
        " --batch - -f csv --standard 'Morse 2' --jobs=" + (i == 0 ? "1" : "3") + " 2>'" + err + "'";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) runs[i].out.append(buffer, n);
    runs[i].status = ::pclose(p);
    std::ifstream said(err);
    runs[i].err.assign(std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>());
  }
  std::remove(path.c_str());
  std::remove(err.c_str());
  EXPECT_GT(runs[0].out.size(), text.size());
  EXPECT_EQ(runs[1].status, runs[0].status);
  EXPECT_EQ(runs[1].err, runs[0].err);
  EXPECT_TRUE(runs[1].out == runs[0].out) << "the output differs";
}

// From a pipe each row's report comes out as soon as the row is read,
// before the next is written, whatever the jobs.
TEST(Jobs, APipesRowsAnsweredOneByOne) {
  for (const char* jobs : {"--jobs=1", "--jobs=3"}) {
    SCOPED_TRACE(jobs);
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[1]);
      ::close(out[0]);
      ::execl(TAPER_REPORT_PATH, TAPER_REPORT_PATH, "--batch", "-", "-f", "csv", jobs, "-q", nullptr);
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    std::string seen;
    // The lines of the output so far, waiting at most a minute for each.
    const auto lines_after = [&](std::size_t count) {
      while (static_cast<std::size_t>(std::count(seen.begin(), seen.end(), '\n')) < count) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 60000) != 1) return false;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(n));
      }
      return true;
    };
    const std::string rows[] = {"a,0.600,1.6982,0.675,0.1588\n", "b,0.600,1.6990,0.675,0.1588\n"};
    ASSERT_EQ(::write(in[1], rows[0].data(), rows[0].size()), static_cast<ssize_t>(rows[0].size()));
    EXPECT_TRUE(lines_after(2)) << seen;  // the header and a's row
    EXPECT_NE(seen.find("\na,"), std::string::npos) << seen;
    ASSERT_EQ(::write(in[1], rows[1].data(), rows[1].size()), static_cast<ssize_t>(rows[1].size()));
    EXPECT_TRUE(lines_after(3)) << seen;
    EXPECT_NE(seen.find("\nb,"), std::string::npos) << seen;
    ::close(in[1]);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// Peak resident memory of taper-report on the file at `path`, KiB, as
// peak_memory measures it; -1 when the run failed.
long peak_kib(const std::string& path, const std::vector<std::string>& options) {
  std::string command = std::string("'") + PEAK_MEMORY_PATH + "' '" + path + "' '" + TAPER_REPORT_PATH + "' --batch -";
  for (const std::string& o : options) {
    command += ' ';
    command += o;
  }
  FILE* p = ::popen(command.c_str(), "r");
  long kib = -1;
  if (p == nullptr || std::fscanf(p, "%ld", &kib) != 1) kib = -1;
  if (p != nullptr) ::pclose(p);
  return kib;
}

// Groups of 40 rows, so that the ids the run remembers take little room.
std::string rows_file(int n) {
  const std::string path = ::testing::TempDir() + "taper-jobs-" + std::to_string(::getpid()) + "-" + std::to_string(n);
  std::ofstream file(path);
  for (int i = 1; i <= n; ++i) {
    file << "bore-" << i / 40 << ",0.600," << 1.6982 + (i % 97) * 1e-4 << ",0.675," << 0.1588 + (i % 89) * 1e-4 << "\n";
  }
  return path;
}

// Eight times the rows take no more memory than the jobs hold, 32 MB and
// 8 MB a job at most, against rows' worth of hundreds of megabytes.
TEST(Jobs, MemoryBoundedByTheJobsNotTheRows) {
#if defined(TAPER_TESTS_ADDRESS_SANITIZER) || defined(TAPER_TESTS_THREAD_SANITIZER)
  GTEST_SKIP() << "the sanitizers keep memory of their own";
#endif
  const std::string small = rows_file(40000), large = rows_file(320000);
  for (const unsigned jobs : {1u, 4u}) {
    SCOPED_TRACE(jobs);
    const std::vector<std::string> options = {"-f", "json", "--jobs=" + std::to_string(jobs)};
    const long few = peak_kib(small, options), many = peak_kib(large, options);
    ASSERT_GT(few, 0);
    ASSERT_GT(many, 0);
    EXPECT_LE(many, few + 16 * 1024) << few << " KiB against " << many << " KiB";
    EXPECT_LE(many, (32 + 8 * static_cast<long>(jobs)) * 1024) << many << " KiB";
  }
  std::remove(small.c_str());
  std::remove(large.c_str());
}

// Rows without ids are each a bore of their own line, which no other row
// can repeat: the run keeps no note of them, and a million take the memory
// of a thousand, on one job and on four.
TEST(Jobs, RowsWithoutIdsKeepNoNote) {
#if defined(TAPER_TESTS_ADDRESS_SANITIZER) || defined(TAPER_TESTS_THREAD_SANITIZER)
  GTEST_SKIP() << "the sanitizers keep memory of their own";
#endif
  const auto file_of = [](int n) {
    const std::string path =
        ::testing::TempDir() + "taper-noids-" + std::to_string(::getpid()) + "-" + std::to_string(n);
    std::ofstream file(path);
    for (int i = 1; i <= n; ++i) file << "0.600," << 1.6982 + (i % 97) * 1e-4 << ",0.675,0.1588\n";
    return path;
  };
  const std::string small = file_of(1000), large = file_of(1000000);
  for (const unsigned jobs : {1u, 4u}) {
    SCOPED_TRACE(jobs);
    const std::vector<std::string> options = {"-f", "csv", "--jobs=" + std::to_string(jobs)};
    const long few = peak_kib(small, options), many = peak_kib(large, options);
    ASSERT_GT(few, 0);
    ASSERT_GT(many, 0);
    // 1e6 ids as notes would take some 25 MB; the jobs' chunks take their own.
    EXPECT_LE(many, few * 12 / 10 + 4 * 1024 * static_cast<long>(jobs)) << few << " KiB against " << many << " KiB";
  }
  std::remove(small.c_str());
  std::remove(large.c_str());
}

}  // namespace
