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
};

void set_host(Host* host);
Host* host();

}  // namespace machine
