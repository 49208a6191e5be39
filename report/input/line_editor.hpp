// Replies typed at a terminal, read through a line editor (libedit): the
// usual keys move and delete, and Up brings back the lines the caller
// offers: the reply just refused, the prompt's default, the run's earlier
// replies.
#ifndef REPORT_INPUT_LINE_EDITOR_HPP
#define REPORT_INPUT_LINE_EDITOR_HPP

#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace taper {

class LineEditor {
 public:
  // True when the program was built with a line editor.
  static bool available();

  // Readies the editor on standard input, a terminal, with its prompts on
  // `prompts`, a terminal too. Ctrl-C at a prompt then ends the run at
  // once: the terminal restored, a line end written on `prompts`, the
  // run's partial files removed, status 130.
  explicit LineEditor(std::FILE* prompts);
  ~LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // Shows `prompt` and reads one line, without its line end; nothing at end
  // of input (Ctrl-D on an empty line). `recall` lists the lines that Up
  // brings back, the first Up the last of them.
  std::optional<std::string> read(const std::string& prompt, std::span<const std::string> recall);
};

}  // namespace taper

#endif  // REPORT_INPUT_LINE_EDITOR_HPP
