// What Ctrl-C does to a run: the partial files that would have replaced
// the user's files are removed, each with a message that its file was not
// changed, the prompt being answered gets its line end, and the status is
// 130. A signal handler does it, so all it needs is set up beforehand.
#ifndef REPORT_INTERRUPT_HPP
#define REPORT_INTERRUPT_HPP

#include <string_view>

namespace taper::interrupt {

// Installs the handler for SIGINT, and for SIGTERM and SIGHUP, which end
// the run by their own signal once the files are removed. Once is enough.
void arm();

// At an interrupt, a line end on `fd` (the prompts' terminal); -1 for none.
void end_prompt_on(int fd);

// At an interrupt, `path` is removed and `message` written on standard
// error. Returns the slot to release, or -1 when the three slots (one for
// each file a run writes) are taken or the texts too long.
int remove_at_interrupt(std::string_view path, std::string_view message);

// The file of `slot` is no longer the run's to remove.
void release(int slot);

// Holds the signals off while a file is renamed into place, so that the
// handler never removes what is already there, nor says it was not
// changed; the signal, if one came, arrives when this ends.
class Hold {
 public:
  Hold();
  ~Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};

}  // namespace taper::interrupt

#endif  // REPORT_INTERRUPT_HPP
