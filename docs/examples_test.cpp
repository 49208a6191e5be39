// The examples of the README and the man pages, run: every line that starts
// with "$ " in a code block (README.md) or between .EX and .EE (a man page)
// is run by bash, and what it prints, standard error and standard output
// together, must be the lines shown after it, up to the next "$ " line or
// the block's end.
//
// The shown lines are compared exactly, but for what a page cannot show:
// blanks at the end of a line and blank lines at the end of the output. A
// line "..." stands for any lines left out. A shown line that ends with a
// backslash goes on in the next (a man page breaks a long line so), and so
// does a command, as in the shell. "$ echo $?" sees the status of the
// command before it. The page's examples share a folder, where the source
// tree's files and the batches of docs/ are linked (a page may name
// docs/shift.csv, or shift.csv); "$ cat FILE", for a FILE not there yet,
// first writes the lines shown into FILE.
// A block after a line "<!-- not run: REASON -->" (README) or
// '.\" not run: REASON' (a man page) is skipped, and said to be.
//
//   docs_examples SOURCE_DIR PAGE...   (the programs on PATH)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Example {
  std::size_t line;                // of the command, in the page
  std::string command;             // as bash reads it
  std::vector<std::string> shown;  // what the page shows it prints
};

struct Block {
  std::size_t line;     // of the block's first line
  std::string skipped;  // why it is not run, or empty
  std::vector<std::string> lines;
};

std::string without_trailing_blanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

// The reason of a "not run:" comment line, or empty.
std::string not_run_reason(std::string_view line, std::string_view opening, std::string_view closing) {
  const std::string_view mark = "not run: ";
  if (!line.starts_with(opening)) return "";
  line.remove_prefix(opening.size());
  while (line.starts_with(' ')) line.remove_prefix(1);
  if (!line.starts_with(mark)) return "";
  line.remove_prefix(mark.size());
  if (line.ends_with(closing)) line.remove_suffix(closing.size());
  return without_trailing_blanks(std::string(line));
}

// The code blocks of a Markdown page: indented by four spaces, or fenced.
std::vector<Block> markdown_blocks(const std::vector<std::string>& page) {
  std::vector<Block> blocks;
  std::string reason;  // of the last comment line, while only blank lines follow it
  for (std::size_t i = 0; i < page.size();) {
    const std::string& line = page[i];
    Block block{i + 1, reason, {}};
    if (line.starts_with("```")) {
      block.line = i + 2;
      for (++i; i < page.size() && !page[i].starts_with("```"); ++i) block.lines.push_back(page[i]);
      ++i;
    } else if (line.starts_with("    ") && (i == 0 || page[i - 1].empty())) {
      // Indented as a whole, in a list item too: by its least indented line.
      std::size_t indent = line.size();
      for (; i < page.size() && (page[i].starts_with("    ") || page[i].empty()); ++i) {
        block.lines.push_back(page[i]);
        if (!page[i].empty()) indent = std::min(indent, page[i].find_first_not_of(' '));
      }
      for (std::string& l : block.lines) l = l.size() <= indent ? "" : l.substr(indent);
    } else {
      if (!line.empty()) reason = not_run_reason(line, "<!--", "-->");
      ++i;
      continue;
    }
    blocks.push_back(block);
    reason.clear();
  }
  return blocks;
}

// A line of roff as it reads: the escapes that the examples use, and no
// other (an escape the test does not know fails it, rather than be misread).
bool unescape_roff(const std::string& line, std::string& text) {
  static const struct {
    std::string_view escape, text;
  } kEscapes[] = {
      {"\\e", "\\"},          // backslash
      {"\\-", "-"},           // minus, as a hyphen
      {"\\&", ""},            // zero-width
      {"\\(+-", "\xc2\xb1"},  // plus-minus
      {"\\(*D", "\xce\x94"},  // capital delta
      {"\\(*a", "\xce\xb1"},  // small alpha
      {"\\(mc", "\xc2\xb5"},  // micro sign
      {"\\(*m", "\xce\xbc"},  // small mu, another character
  };
  text.clear();
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] != '\\') {
      text += line[i++];
      continue;
    }
    bool known = false;
    for (const auto& e : kEscapes) {
      if (std::string_view(line).substr(i).starts_with(e.escape)) {
        text += e.text;
        i += e.escape.size();
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return true;
}

// The .EX blocks of a man page, unescaped; false after a message when one
// holds what the test cannot read.
bool man_blocks(const std::string& name, const std::vector<std::string>& page, std::vector<Block>& blocks) {
  std::string reason;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] != ".EX") {
      const std::string comment = not_run_reason(page[i], ".\\\"", "");
      if (!comment.empty() || page[i].starts_with(".SH")) reason = comment;
      continue;
    }
    Block block{i + 2, reason, {}};
    reason.clear();
    for (++i; i < page.size() && page[i] != ".EE"; ++i) {
      std::string text;
      if (page[i].starts_with('.') || !unescape_roff(page[i], text)) {
        std::fprintf(stderr, "%s:%zu: cannot read this line of an example: %s\n", name.c_str(), i + 1, page[i].c_str());
        return false;
      }
      block.lines.push_back(text);
    }
    blocks.push_back(block);
  }
  return true;
}

// The examples of one block: each command with the lines shown after it.
std::vector<Example> examples_of(const Block& block) {
  std::vector<Example> examples;
  for (std::size_t i = 0; i < block.lines.size(); ++i) {
    std::string line = block.lines[i];
    if (line.starts_with("$ ")) {
      Example example{block.line + i, line.substr(2), {}};
      while (example.command.ends_with('\\') && i + 1 < block.lines.size()) {
        example.command += "\n" + block.lines[++i];
      }
      examples.push_back(example);
      continue;
    }
    while (line.ends_with('\\') && i + 1 < block.lines.size()) {
      line.pop_back();
      line += block.lines[++i];
    }
    examples.back().shown.push_back(without_trailing_blanks(line));
  }
  for (Example& e : examples) {
    while (!e.shown.empty() && e.shown.back().empty()) e.shown.pop_back();
  }
  return examples;
}

struct Ran {
  std::vector<std::string> lines;  // standard output and error, as they came
  int status;
};

// Runs `command` in `dir` with bash, its input empty, after a command that
// ended with `previous`.
Ran run(const std::string& command, int previous, const std::string& dir) {
  int out[2];
  if (::pipe(out) != 0) std::exit(2);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    if (::chdir(dir.c_str()) != 0 || null < 0) ::_exit(126);
    ::dup2(null, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    const std::string script = "(exit " + std::to_string(previous) + ")\n" + command;
    ::execl("/bin/bash", "bash", "-c", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  Ran ran{{}, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) ran.lines.push_back(without_trailing_blanks(line));
  while (!ran.lines.empty() && ran.lines.back().empty()) ran.lines.pop_back();
  return ran;
}

bool same_lines(const std::vector<std::string>& a, std::size_t from, const std::vector<std::string>& b, std::size_t at,
                std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (a[from + i] != b[at + i]) return false;
  }
  return true;
}

// Whether the lines shown, where "..." stands for any lines, are what ran.
bool matches(const std::vector<std::string>& shown, const std::vector<std::string>& ran) {
  std::vector<std::vector<std::string>> pieces(1);
  for (const std::string& line : shown) {
    if (line == "...") {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(line);
    }
  }
  const std::vector<std::string>& first = pieces.front();
  const std::vector<std::string>& last = pieces.back();
  if (pieces.size() == 1) return ran == first;
  if (first.size() + last.size() > ran.size() || !same_lines(first, 0, ran, 0, first.size()) ||
      !same_lines(last, 0, ran, ran.size() - last.size(), last.size())) {
    return false;
  }
  std::size_t at = first.size();
  const std::size_t end = ran.size() - last.size();
  for (std::size_t p = 1; p + 1 < pieces.size(); ++p) {  // each in order, at its first place
    const std::vector<std::string>& piece = pieces[p];
    while (at + piece.size() <= end && !same_lines(piece, 0, ran, at, piece.size())) ++at;
    if (at + piece.size() > end) return false;
    at += piece.size();
  }
  return true;
}

void print_lines(const char* title, const std::vector<std::string>& lines) {
  std::fprintf(stderr, "%s\n", title);
  for (const std::string& line : lines) std::fprintf(stderr, "  | %s\n", line.c_str());
}

// "cat FILE" of a file not yet made: writes the lines shown into it.
void make_the_file_shown(const Example& example, const std::string& dir) {
  const std::string_view name = std::string_view(example.command).substr(4);
  if (!example.command.starts_with("cat ") || name.find_first_of(" /'\"$|<>;&") != std::string_view::npos) return;
  const std::string path = dir + "/" + std::string(name);
  if (::access(path.c_str(), F_OK) == 0) return;
  std::ofstream file(path, std::ios::binary);
  for (const std::string& line : example.shown) file << line << '\n';
}

struct Count {
  int run = 0, skipped = 0, failed = 0;
};

// Runs the examples of one page's blocks, in a folder of its own that holds
// the source tree's files and folders and the example batches of docs/ (as
// links), since the pages name some of them; `taken` gets the line of each
// command, run or skipped.
void check_page(const std::string& name, const std::vector<Block>& blocks, const std::string& source, Count& count,
                std::vector<std::size_t>& taken) {
  char folder[] = "/tmp/docs-examples-XXXXXX";
  if (::mkdtemp(folder) == nullptr) std::exit(2);
  const std::string links = "ln -s '" + source + "'/* '" + source + "'/docs/*.csv '" + folder + "'";
  if (std::system(links.c_str()) != 0) std::exit(2);
  for (const Block& block : blocks) {
    if (block.lines.empty() || !block.lines.front().starts_with("$ ")) continue;
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
      if (block.lines[i].starts_with("$ ")) taken.push_back(block.line + i);
    }
    if (!block.skipped.empty()) {
      std::printf("%s:%zu: skipped: %s\n", name.c_str(), block.line, block.skipped.c_str());
      ++count.skipped;
      continue;
    }
    int previous = 0;
    for (const Example& example : examples_of(block)) {
      make_the_file_shown(example, folder);
      const Ran ran = run(example.command, previous, folder);
      previous = ran.status;
      ++count.run;
      if (matches(example.shown, ran.lines)) continue;
      ++count.failed;
      std::fprintf(stderr, "%s:%zu: $ %s\n", name.c_str(), example.line, example.command.c_str());
      print_lines("shown in the page:", example.shown);
      print_lines("printed:", ran.lines);
    }
  }
  const std::string remove = std::string("rm -rf '") + folder + "'";
  if (std::system(remove.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", folder);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: docs_examples SOURCE_DIR PAGE...\n");
    return 2;
  }
  const std::string source = argv[1];
  Count count;
  for (int i = 2; i < argc; ++i) {
    const std::string name = argv[i];
    std::ifstream file(name);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", name.c_str());
      return 2;
    }
    std::vector<std::string> page;
    for (std::string line; std::getline(file, line);) page.push_back(line);
    std::vector<Block> blocks;
    if (name.ends_with(".md")) {
      blocks = markdown_blocks(page);
    } else if (!man_blocks(name, page, blocks)) {
      return 1;
    }
    std::vector<std::size_t> taken;
    check_page(name, blocks, source, count, taken);
    // A command that the page shows and the test did not take is a fault of
    // the page or of the test, either way not left unchecked.
    for (std::size_t line = 1; line <= page.size(); ++line) {
      const std::string& text = page[line - 1];
      const std::size_t start = text.find_first_not_of(" \t");
      if (start == std::string::npos || text.compare(start, 2, "$ ") != 0) continue;
      if (std::find(taken.begin(), taken.end(), line) != taken.end()) continue;
      std::fprintf(stderr, "%s:%zu: a command that is no example the test can run: %s\n", name.c_str(), line,
                   text.c_str());
      ++count.failed;
    }
  }
  std::printf("%d examples run, %d failed, %d blocks skipped\n", count.run, count.failed, count.skipped);
  return count.failed == 0 && count.run > 0 ? 0 : 1;
}
