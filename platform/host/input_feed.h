// Input from a person, handed to the program at the moments a headless replay
// of its recording would hand it over. A replay reads one script line each
// time the program polls an empty keyboard (a `mouse` line, a line of key
// bytes, or a `wait` that holds the following line back for some retraces);
// a key read takes lines until a key byte waits. Delivering live input by the
// same rules, and recording exactly what was delivered and when, makes the
// recording replay to the same screens and files.
#pragma once

#include <deque>
#include <string>

#include "platform/host/recorder.h"

namespace host {

class InputFeed {
 public:
  // `recorder` may be null: the input is then only delivered.
  explicit InputFeed(Recorder* recorder = nullptr);

  // What the host gathered: the bytes of one keystroke or one piece of
  // typed text, or the pointer over screen pixel (x, y). A movement that
  // follows a movement not yet delivered replaces it.
  void add_bytes(const std::string& bytes);
  void add_mouse(int x, int y);
  bool empty() const { return queue_.empty(); }
  // How many pieces of input have been handed to the program so far.
  unsigned long given() const { return given_; }

  // The program polls an empty keyboard (Host::need_input(false)).
  void poll();
  // The program waits for a key (Host::need_input(true)): hands over pointer
  // movements and, once there is one, a keystroke. The host calls this again
  // as input arrives until a key byte waits.
  void read();
  // A vertical retrace.
  void retrace();
  // The host slept through `passes` passes with nothing to give (the queue
  // is empty), each the same as the last: the retrace that ends a pass and
  // the `polls` polls of the pass after it, as a replay counts them.
  void idle(long passes, int polls);
  // The session ended from outside (the person closed the window): `why`
  // goes into the recording as a comment. Outside a key read the recording
  // ends with Esc, which ends a replay the same way.
  void end(bool reading, const char* why = "the window was closed");

 private:
  struct Item {
    bool mouse = false;
    int x = 0, y = 0;
    std::string bytes;
  };
  void deliver_front();
  void write_mouse();

  Recorder* recorder_;
  std::deque<Item> queue_;
  // After a poll that had nothing to deliver, a replay sits in a wait line;
  // `waited_` retraces have passed since.
  bool waiting_ = false;
  long waited_ = 0;
  int polls_ = 0;                 // polls since the last retrace
  unsigned long given_ = 0;       // pieces of input handed over
  bool unwritten_mouse_ = false;  // moved during a key read, not yet recorded
};

}  // namespace host
