// The live-input loop: when input from a person (the window's keyboard and
// mouse, or a test standing in for them) is handed to the program, by the
// rules of the input feed, so that a recording replays headless to what the
// program saw. The one place those moments are decided for live input, and
// the one place that decides when the program is idle.
//
// Idle: the pass that a retrace ends tested the keyboard, nothing was handed
// over in it, nothing waits to be, no code counts retraces as time
// (machine::TimerWait) and the frame is the one shown at the last retrace.
// Every pass after it is then the same pass again until input comes, so the
// source may sleep until input arrives instead of giving the retraces; the
// passes it slept through count as if they had run (in the feed, for the
// recording, and in the machine's retrace count).
#pragma once

#include "platform/host/input_feed.h"
#include "platform/host/recorder.h"

namespace host {

class LiveInput {
 public:
  // Where the input comes from and where the frames go.
  class Source {
   public:
    virtual ~Source() = default;
    // Gives `feed` the input that has arrived, without waiting. `poll`: the
    // program only tests the keyboard; otherwise it waits for a key.
    virtual void take(InputFeed& feed, bool poll) = 0;
    // A vertical retrace begins: shows the frame. Whether it differs from
    // the frame shown at the last retrace.
    virtual bool show() = 0;
    // The program is idle and no input has arrived: sleeps until input may
    // have (or anything else may end the wait: a signal, the display
    // closing), taking none. The number of whole frames that went by, 0
    // when it did not sleep. It need not sleep at all.
    virtual long sleep_for_input() = 0;
    // The rest of a retrace: sleeps until the next one is due, giving
    // `feed` input as it arrives.
    virtual void retrace(InputFeed& feed) = 0;
    // The program waits for a key and none has come: sleeps until input may
    // have arrived, giving `feed` what came.
    virtual void wait(InputFeed& feed) = 0;
    // Whether input can come at all (false: the window is gone).
    virtual bool open() const = 0;
  };

  // `recorder` may be null.
  LiveInput(Source& source, Recorder* recorder) : source_(source), feed_(recorder) {}

  // What the host does for Host::retrace and Host::need_input.
  void retrace();
  void need_input(bool must_read);
  // The session ended from outside (`why`: the window was closed, the
  // display was lost): the recording says so and ends as a replay would.
  void end(const char* why);

 private:
  Source& source_;
  InputFeed feed_;
  bool reading_ = false;        // inside need_input(true)
  int polls_ = 0;               // keyboard tests since the last retrace
  unsigned long given_ = 0;     // feed_.given() at the last retrace
};

}  // namespace host
