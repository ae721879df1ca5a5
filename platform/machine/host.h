// What the machine needs from whatever shows it to a person or a script:
// the window host and the headless host implement this.
#pragma once

namespace machine {

class Host {
 public:
  virtual ~Host() = default;
  // A vertical retrace begins: the frame in video memory is what the monitor
  // shows now. The host shows it and paces the program to the refresh rate.
  virtual void retrace() = 0;
  // The program asks for input and no key byte waits. `must_read` is true
  // when it is going to wait for a byte (a prompt), false when it only tests
  // (the main loop). The host feeds the keyboard and mouse from its source;
  // when must_read, it returns only once a byte waits (or ends the program).
  virtual void need_input(bool must_read) = 0;
  // The display left graphics mode: the program is ending.
  virtual void display_closed() {}
  // A file command (F2, F3, F4) did not load or save the file `name` (code
  // page 437 bytes); `message` is what the screen says.
  virtual void file_command_failed(const char* command, const char* name, const char* message) {
    (void)command, (void)name, (void)message;
  }
  // F4 saved the glyph set to the file `path` (as the host names files).
  virtual void file_saved(const char* path) { (void)path; }
  // The exit status when Esc ends the program.
  virtual int status_after_esc() const { return 0; }
};

void set_host(Host* host);
Host* host();

}  // namespace machine
