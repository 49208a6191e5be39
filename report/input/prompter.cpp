#include "report/input/prompter.hpp"

#include <unistd.h>

namespace taper {

namespace {

// Reads one reply line, without its line end; false at end of input. Every
// prompt reads again, so a terminal's end of input ends only one reply.
bool read_reply(std::string& line) {
  line.clear();
  std::clearerr(stdin);
  int c;
  while ((c = std::getc(stdin)) != EOF && c != '\n') line += static_cast<char>(c);
  return c == '\n' || !line.empty();
}

}  // namespace

Prompter::Prompter(std::FILE* prompts, bool no_edit) : prompts_(prompts), terminal_(::isatty(STDIN_FILENO) == 1) {
  if (terminal_ && !no_edit && LineEditor::available() && ::isatty(::fileno(prompts)) == 1) editor_.emplace(prompts);
}

bool Prompter::ask(const std::string& prompt, std::span<const std::string> recall, std::string& line) {
  if (!editor_) {
    std::fputs(prompt.c_str(), prompts_);
    std::fflush(prompts_);  // the prompt is seen before the reply is awaited
    return read_reply(line);
  }
  const std::optional<std::string> typed = editor_->read(prompt, recall);
  if (!typed) return false;
  line = *typed;
  return true;
}

}  // namespace taper
