#include "report/input/line_editor.hpp"

#include <cstdio>
#include <cstdlib>

#include "report/interrupt.hpp"

#if TAPER_HAVE_LIBEDIT
#include <editline/readline.h>
#endif

namespace taper {

#if TAPER_HAVE_LIBEDIT

bool LineEditor::available() { return true; }

LineEditor::LineEditor(std::FILE* prompts) {
  // Ctrl-C ends the run: a line end after the prompt, the partial files
  // removed, status 130.
  interrupt::arm();
  interrupt::end_prompt_on(::fileno(prompts));
  rl_catch_signals = 1;  // the editor restores the terminal, then calls the run's handler
  rl_instream = stdin;
  rl_outstream = prompts;
  rl_initialize();
  using_history();
  // The keys a user of other line editors expects: Home and End, Delete,
  // Ctrl-U back to the start of the line, Ctrl-W the word before the cursor.
  for (const char* binding :
       {"bind ^[[H ed-move-to-beg", "bind ^[[F ed-move-to-end", "bind ^[[1~ ed-move-to-beg",
        "bind ^[[4~ ed-move-to-end", "bind ^[OH ed-move-to-beg", "bind ^[OF ed-move-to-end",
        "bind ^[[3~ ed-delete-next-char", "bind ^U vi-kill-line-prev", "bind ^W ed-delete-prev-word",
        // A reading completes no file name: Tab is a blank.
        "bind ^I ed-insert"}) {
    rl_parse_and_bind(binding);
  }
}

LineEditor::~LineEditor() {
  clear_history();
  interrupt::end_prompt_on(-1);
}

std::optional<std::string> LineEditor::read(const std::string& prompt, std::span<const std::string> recall) {
  clear_history();
  for (const std::string& line : recall) add_history(line.c_str());
  std::fflush(stdout);
  std::fflush(rl_outstream);
  char* line = readline(prompt.c_str());
  if (line == nullptr) {
    std::fputs("\n", rl_outstream);  // the next prompt starts on a line of its own
    return std::nullopt;
  }
  std::string text = line;
  std::free(line);
  return text;
}

#else

bool LineEditor::available() { return false; }
LineEditor::LineEditor(std::FILE*) {}
LineEditor::~LineEditor() = default;
std::optional<std::string> LineEditor::read(const std::string&, std::span<const std::string>) { return std::nullopt; }

#endif

}  // namespace taper
