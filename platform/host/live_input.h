// The live-input loop: when input from a person (the window's keyboard and
// mouse, or a test standing in for them) is handed to the program, by the
// rules of the input feed, so that a recording replays headless to what the
// program saw. The one place those moments are decided for live input.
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
    // A vertical retrace: shows the frame and sleeps until the next one is
    // due, giving `feed` input as it arrives.
    virtual void retrace(InputFeed& feed) = 0;
    // The program waits for a key and none has come: sleeps until input may
    // have arrived or the next frame is due, giving `feed` what came.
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
  bool reading_ = false;  // inside need_input(true)
};

}  // namespace host
