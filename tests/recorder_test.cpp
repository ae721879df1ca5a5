// The session recorder, the input feed and the live-input loop the window
// uses: what a window session records must replay headless to exactly what
// the program saw live.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/host/headless_host.h"
#include "platform/machine/host.h"
#include "platform/host/input_feed.h"
#include "platform/host/live_input.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse.h"
#include "platform/host/recorder.h"
#include "platform/machine/retrace.h"
#include "platform/host/script.h"

namespace {

using host::InputFeed;
using host::Recorder;
using host::Script;
using host::ScriptLine;

Script Parse(const std::string& text) {
  Script script;
  std::string error;
  if (!host::parse_script(text, "recording", &script, &error)) throw std::runtime_error(error + "\n" + text);
  return script;
}

std::string BytesOf(const Script& script) {
  std::string bytes;
  for (const ScriptLine& line : script.lines)
    if (line.kind == ScriptLine::kBytes)
      for (long i = 0; i < line.repeat; ++i) bytes += line.bytes;
  return bytes;
}

TEST(Recorder, WritesKeyBytesAsReadableLines) {
  const struct {
    std::string bytes, lines;
  } cases[] = {
      {std::string("\0\x40", 2), "key F6\n"},
      {std::string("\0\x4d\0\x4d\0\x4d", 6), "key Right 3\n"},
      {"abc", "type abc\n"},
      {"a b  ", "type a b\nkey Space 2\n"},
      {"\x1b\r\b\t", "key Esc\nkey Enter\nkey Backspace\nkey Tab\n"},
      {"\x02\x7f", "byte 2 127\n"},
      {"\x82\x9c", "type \xc3\xa9\xc2\xa3\n"},  // é £
      {std::string("x\0\x48y", 4), "type x\nkey Up\ntype y\n"},
      {std::string("\0\x45", 2), "byte 0 69\n"},  // a scan code without a name
      {std::string("\0", 1), "byte 0\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(host::script_lines_for_bytes(c.bytes), c.lines);
}

TEST(Recorder, EveryByteReadsBackInOrderBetweenMouseAndWaitLines) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // Backwards too, so the extended prefix meets other bytes after it.
  const std::string reversed(all.rbegin(), all.rend());

  std::string out;
  Recorder recorder([&out](const std::string& lines) { out += lines; });
  recorder.comment("a session");
  recorder.bytes(all);
  recorder.mouse(12, 34);
  recorder.bytes(reversed.substr(0, 100));
  recorder.bytes(reversed.substr(100));
  recorder.wait(5);
  recorder.wait(0);
  recorder.bytes(std::string("\0\x3b", 2));
  recorder.flush();

  const Script script = Parse(out);
  std::vector<ScriptLine::Kind> kinds;
  for (const ScriptLine& line : script.lines)
    if (kinds.empty() || kinds.back() != line.kind || line.kind != ScriptLine::kBytes) kinds.push_back(line.kind);
  EXPECT_EQ(kinds, (std::vector<ScriptLine::Kind>{ScriptLine::kBytes, ScriptLine::kMouse, ScriptLine::kBytes,
                                                  ScriptLine::kWait, ScriptLine::kBytes}));
  EXPECT_EQ(BytesOf(script), all + reversed + std::string("\0\x3b", 2));
  for (const ScriptLine& line : script.lines) {
    if (line.kind == ScriptLine::kMouse) {
      EXPECT_EQ(std::make_pair(line.x, line.y), std::make_pair(12, 34));
    }
    if (line.kind == ScriptLine::kWait) {
      EXPECT_EQ(line.count, 5);
    }
  }
}

// ---------------------------------------------------------------------------
// A program shaped like the editor's main loop, run once against live input
// through the feed and once against a headless replay of its recording.

struct Observation {
  long pass;
  int x, y;
  int key;  // -1: none; 1000 + byte: read inside the prompt
  bool operator==(const Observation&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Observation& o) {
  return os << "{pass " << o.pass << " at " << o.x << "," << o.y << " key " << o.key << "}";
}

int g_mouse_x = 0, g_mouse_y = 0;
void Handler(int mx, int my) {
  g_mouse_x = mx;
  g_mouse_y = my;
}

struct Loop {
  long passes = 40;
  bool double_poll = false;  // tests the keyboard twice a pass
  long prompt_at = -1;       // a pass that waits for a line, whatever the keys
};

// 'p' opens a prompt that reads up to Enter; 'w' narrows the mouse window;
// Esc ends the loop. Passes are counted by the machine's retraces, so that
// the passes a host sleeps through count as they would have run.
void RunLoop(const Loop& loop, std::vector<Observation>* observations) {
  machine::keyboard_clear();
  machine::mouse_set_window(0, 0, 319, 239);
  machine::mouse_install(Handler);
  std::vector<Observation>& seen = *observations;
  const std::uint64_t start = machine::retrace_count();
  // The prompt the loop opens by itself comes with time, not with input.
  std::optional<machine::TimerWait> timer;
  if (loop.prompt_at >= 0) timer.emplace();
  for (;;) {
    const long pass = static_cast<long>(machine::retrace_count() - start);
    if (pass >= loop.passes) break;
    const int mx = g_mouse_x, my = g_mouse_y;
    int key = -1;
    if (machine::key_waiting())
      key = machine::read_key();
    else if (loop.double_poll && machine::key_waiting())
      key = machine::read_key();
    seen.push_back({pass, mx, my, key});
    if (pass == loop.prompt_at) timer.reset();
    if (key == 'p' || pass == loop.prompt_at) {
      for (int c = 0; c != '\r';) {
        c = machine::read_key();
        seen.push_back({pass, g_mouse_x, g_mouse_y, 1000 + c});
      }
    }
    if (key == 'w') machine::mouse_set_window(0, 0, 100, 100);
    if (key == 27) break;
    machine::wait_retrace();
  }
  machine::mouse_remove();
}

// Input as a person gives it: at a pass's (first or second) poll or at its
// retrace. Input the window gets while the program waits for a key is taken
// in order then, whatever its time.
enum When { kPoll, kSecondPoll, kRetrace };
struct Input {
  long pass;
  When when;
  enum { kKey, kMouse, kClose } kind;
  std::string bytes;
  int x = 0, y = 0;
};
Input Key(long pass, When when, std::string bytes) { return {pass, when, Input::kKey, std::move(bytes)}; }
Input Mouse(long pass, When when, int x, int y) { return {pass, when, Input::kMouse, "", x, y}; }
Input Close(long pass, When when) { return {pass, when, Input::kClose, ""}; }

struct Closed {};

// A host like the window's, through the same live-input loop; the input
// comes from the list, at the moments it names, instead of from a window.
// One that `sleeps` does as the window does when the program is idle: it
// sleeps until the retrace that takes the next input (for ever after the
// last), and the passes in between do not run.
class LiveHost final : public machine::Host, private host::LiveInput::Source {
 public:
  LiveHost(std::vector<Input> inputs, Recorder* recorder, bool sleeps = false)
      : inputs_(std::move(inputs)), live_(*this, recorder), sleeps_(sleeps) {}

  void retrace() override { live_.retrace(); }
  void need_input(bool must_read) override { live_.need_input(must_read); }
  const std::string& given_keys() const { return given_keys_; }
  long slept() const { return slept_; }

 private:
  void take(InputFeed& feed, bool poll) override { take(feed, 3 * pass_ + (poll ? std::min(polls_++, 1) : 0)); }
  bool show() override { return false; }
  long sleep_for_input() override {
    if (!sleeps_) return 0;
    long until = pass_ + 1'000'000;
    if (next_ < inputs_.size()) until = inputs_[next_].pass - (inputs_[next_].when == kRetrace ? 0 : 1);
    const long frames = std::max(0L, until - pass_);
    pass_ += frames;
    slept_ += frames;
    return frames;
  }
  void retrace(InputFeed& feed) override {
    take(feed, 3 * pass_ + kRetrace);
    ++pass_;
    polls_ = 0;
  }
  void wait(InputFeed& feed) override {
    if (next_ == inputs_.size()) throw std::logic_error("the program waits for a key nobody gives");
    give(feed, inputs_[next_++]);
  }
  bool open() const override { return true; }

  // Hands over the input due by `now` (3 * pass + When).
  void take(InputFeed& feed, long now) {
    while (next_ < inputs_.size() && 3 * inputs_[next_].pass + inputs_[next_].when <= now)
      give(feed, inputs_[next_++]);
  }
  void give(InputFeed& feed, const Input& in) {
    switch (in.kind) {
      case Input::kKey:
        feed.add_bytes(in.bytes);
        given_keys_ += in.bytes;
        break;
      case Input::kMouse: feed.add_mouse(in.x, in.y); break;
      case Input::kClose:
        live_.end("the window was closed");
        throw Closed{};
    }
  }

  std::vector<Input> inputs_;
  std::size_t next_ = 0;
  host::LiveInput live_;
  bool sleeps_;
  long pass_ = 0;
  int polls_ = 0;
  long slept_ = 0;
  std::string given_keys_;
};

struct Session {
  const char* name;
  Loop loop;
  std::vector<Input> inputs;
};

const Session kSessions[] = {
    {"pointer alone, moves coalesced in a frame",
     {},
     {Mouse(3, kRetrace, 10, 20), Mouse(4, kRetrace, 11, 21), Mouse(7, kPoll, 30, 40), Mouse(10, kRetrace, 1, 1),
      Mouse(10, kRetrace, 50, 60), Mouse(11, kPoll, 52, 61), Mouse(11, kRetrace, 53, 62)}},
    {"key and pointer in one frame, both orders",
     {},
     {Mouse(5, kRetrace, 50, 60), Key(5, kRetrace, std::string("\0\x40", 2)), Key(9, kRetrace, "a"),
      Mouse(9, kRetrace, 70, 80), Key(12, kPoll, "b"), Mouse(12, kPoll, 90, 95)}},
    {"keys back to back and typed text",
     {},
     {Key(2, kRetrace, std::string("\0\x4d", 2)), Key(2, kRetrace, std::string("\0\x4d", 2)),
      Key(2, kRetrace, std::string("\0\x4d", 2)), Key(4, kPoll, std::string("\0\x50", 2)), Key(9, kRetrace, "h\x82y "),
      Key(9, kRetrace, "\x02"), Key(15, kRetrace, "\x7f\b\t")}},
    {"typing into a prompt while the pointer moves",
     {},
     {Mouse(1, kRetrace, 5, 5), Key(2, kRetrace, "p"), Mouse(3, kRetrace, 10, 10), Key(3, kRetrace, "a"),
      Mouse(3, kRetrace, 20, 20), Mouse(3, kRetrace, 25, 21), Key(3, kRetrace, "b"), Key(3, kRetrace, "\r"),
      Mouse(4, kRetrace, 30, 30), Key(20, kRetrace, "p"), Key(20, kRetrace, "\r"), Key(20, kRetrace, "z")}},
    {"a prompt the program opens while nothing is typed",
     {40, false, 8},
     {Mouse(1, kRetrace, 7, 7), Key(9, kRetrace, "x"), Mouse(9, kRetrace, 8, 8), Key(9, kRetrace, "\r"),
      Mouse(9, kRetrace, 9, 9), Key(12, kPoll, "q")}},
    {"a narrower mouse window clamps the recorded position",
     {},
     {Mouse(1, kRetrace, 250, 190), Key(3, kRetrace, "w"), Mouse(6, kRetrace, 251, 191), Mouse(8, kPoll, 50, 191)}},
    {"two polls a pass",
     {40, true, -1},
     {Mouse(1, kRetrace, 3, 4), Key(1, kRetrace, "k"), Mouse(2, kPoll, 6, 7), Key(5, kSecondPoll, "l"),
      Mouse(5, kRetrace, 9, 9), Key(6, kRetrace, "m"), Mouse(9, kSecondPoll, 1, 2), Key(12, kSecondPoll, "n")}},
    {"window closed in the main loop",
     {},
     {Mouse(2, kRetrace, 40, 40), Key(4, kRetrace, std::string("\0\x40", 2)), Mouse(6, kRetrace, 41, 42),
      Close(9, kRetrace)}},
    // Minutes at 60 passes a second.
    {"long idle stretches between keys, moves and a prompt",
     {7300, false, -1},
     {Mouse(2, kRetrace, 10, 10), Key(3600, kRetrace, std::string("\0\x40", 2)), Mouse(3601, kPoll, 40, 40),
      Mouse(3601, kRetrace, 41, 40), Key(5000, kPoll, "k"), Key(7000, kRetrace, "p"), Key(7000, kRetrace, "a"),
      Key(7200, kRetrace, "\r")}},
    {"a prompt the program opens by itself after a minute",
     {4000, false, 3700},
     {Mouse(1, kRetrace, 7, 7), Key(3700, kRetrace, "x"), Key(3700, kRetrace, "\r"), Mouse(3900, kRetrace, 9, 9)}},
    {"window closed after a long idle stretch",
     {9000, false, -1},
     {Mouse(2, kRetrace, 40, 40), Close(5000, kRetrace)}},
};

struct LiveRun {
  std::string recording;
  std::vector<Observation> seen;
  bool closed = false;
  long slept = 0;
};

LiveRun RunLive(const Session& s, bool sleeps) {
  LiveRun run;
  std::string out;
  Recorder recorder([&out](const std::string& lines) { out += lines; });
  LiveHost live(s.inputs, &recorder, sleeps);
  machine::set_host(&live);
  try {
    RunLoop(s.loop, &run.seen);
  } catch (const Closed&) {
    run.closed = true;
  }
  recorder.flush();
  machine::set_host(nullptr);
  // Everything given reached the program, in order.
  std::string keys_read;
  for (const Observation& o : run.seen)
    if (o.key >= 0) keys_read.push_back(static_cast<char>(o.key % 1000));
  if (!run.closed) {
    EXPECT_EQ(keys_read, live.given_keys());
  }
  run.recording = out;
  run.slept = live.slept();
  return run;
}

TEST(InputFeed, RecordedSessionReplaysToWhatTheProgramSaw) {
  for (const Session& s : kSessions) {
    SCOPED_TRACE(s.name);
    const LiveRun run = RunLive(s, false);

    Script script = Parse(run.recording);
    ScriptLine rest;
    rest.kind = ScriptLine::kWait;
    rest.count = 1000000;
    script.lines.push_back(rest);
    std::unique_ptr<machine::Host> replay(host::make_headless_host(script));
    machine::set_host(replay.get());
    std::vector<Observation> seen_replay;
    RunLoop(s.loop, &seen_replay);
    machine::set_host(nullptr);

    if (run.closed) {
      // Live, the loop was cut off; the replay goes on to the same point
      // and ends with Esc.
      ASSERT_GT(seen_replay.size(), run.seen.size());
      EXPECT_EQ(std::vector<Observation>(seen_replay.begin(), seen_replay.begin() + run.seen.size()), run.seen);
      EXPECT_EQ(seen_replay.back().key, 27) << run.recording;
    } else {
      EXPECT_EQ(seen_replay, run.seen) << run.recording;
    }
  }
}

// A host that sleeps while the program is idle records the same session,
// byte for byte, as one that gives every retrace; the passes it slept
// through were each the same as the pass before; and a loop that counts
// retraces as time is never slept through.
TEST(LiveInput, SleepingThroughIdlePassesRecordsTheSameSession) {
  for (const Session& s : kSessions) {
    SCOPED_TRACE(s.name);
    const LiveRun awake = RunLive(s, false);
    const LiveRun asleep = RunLive(s, true);
    EXPECT_EQ(asleep.recording, awake.recording);
    EXPECT_EQ(asleep.closed, awake.closed);
    std::size_t at = 0;
    for (std::size_t i = 0; i < awake.seen.size(); ++i) {
      const Observation& o = awake.seen[i];
      if (at < asleep.seen.size() && asleep.seen[at] == o) {
        ++at;
        continue;
      }
      ASSERT_GT(i, 0u) << "the first pass was slept through";
      const Observation& before = awake.seen[i - 1];
      EXPECT_EQ(std::make_tuple(o.x, o.y, o.key), std::make_tuple(before.x, before.y, -1))
          << "slept through " << o << ", which differs from the pass before";
      EXPECT_TRUE(s.loop.prompt_at < 0 || o.pass > s.loop.prompt_at) << "slept through " << o << " of a timer wait";
    }
    EXPECT_EQ(at, asleep.seen.size()) << "the sleeping host saw passes the other did not";
    if (awake.seen.size() > 1000) {
      EXPECT_GT(asleep.slept, static_cast<long>(awake.seen.size()) * 9 / 10) << "idle passes were run";
    }
  }
}

TEST(InputFeed, PointerMovedAtAnIdleRetraceIsSeenInTheNextPass) {
  LiveHost live({Mouse(3, kRetrace, 10, 20), Mouse(6, kRetrace, 25, 35), Mouse(6, kRetrace, 30, 40)}, nullptr);
  machine::set_host(&live);
  std::vector<Observation> seen;
  RunLoop({10, false, -1}, &seen);
  machine::set_host(nullptr);
  EXPECT_EQ(seen[4], (Observation{4, 10, 20, -1}));
  EXPECT_EQ(seen[7], (Observation{7, 30, 40, -1}));
}

}  // namespace
