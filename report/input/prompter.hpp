// One reply to one prompt, from a terminal or a pipe: the prompts of a
// single bore and of a measuring session read through it.
#ifndef REPORT_INPUT_PROMPTER_HPP
#define REPORT_INPUT_PROMPTER_HPP

#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "report/input/line_editor.hpp"

namespace taper {

class Prompter {
 public:
  // Prompts on `prompts`. When standard input and `prompts` are terminals,
  // replies are read through the line editor, unless `no_edit`.
  Prompter(std::FILE* prompts, bool no_edit);

  // Standard input is a terminal: a refused reply can be asked again.
  bool terminal() const { return terminal_; }

  // Shows `prompt` and reads the reply, without its line end; false at end
  // of input. In the editor Up brings back `recall`, its last line first;
  // without it every prompt is flushed before the reply is awaited.
  bool ask(const std::string& prompt, std::span<const std::string> recall, std::string& line);

 private:
  std::FILE* prompts_;
  bool terminal_;
  std::optional<LineEditor> editor_;
};

}  // namespace taper

#endif  // REPORT_INPUT_PROMPTER_HPP
