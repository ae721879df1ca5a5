// Start-up as a person sees it: starts a program on the X display and says
// how long it took until a window of it was mapped and showed anything but
// black, measured from outside the program. Then ends the program.
//
// Usage: first_frame PROGRAM [ARGS...]   prints milliseconds on stdout
// Exit status: 0 measured, 1 the program ended or showed nothing in 30 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A window gone or not yet viewable between two requests is no error here.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

// Whether the part of the screen the window covers holds a pixel that is
// not black. Read from the root window, so that whatever subwindows the
// program draws into count too.
bool shows_something(Display* display, Window window) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) return false;
  Window root = DefaultRootWindow(display), child;
  int x = 0, y = 0;
  XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
  const int sw = DisplayWidth(display, DefaultScreen(display)), sh = DisplayHeight(display, DefaultScreen(display));
  const int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  const int w = (x + a.width > sw ? sw : x + a.width) - x0, h = (y + a.height > sh ? sh : y + a.height) - y0;
  if (w <= 0 || h <= 0) return false;
  XImage* image = XGetImage(display, root, x0, y0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                            ZPixmap);
  if (!image) return false;
  bool found = false;
  for (int row = 0; row < h && !found; ++row)
    for (int col = 0; col < w; ++col)
      if (XGetPixel(image, col, row) & 0xffffff) {
        found = true;
        break;
      }
  XDestroyImage(image);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_frame PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "first_frame: no X display\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const Clock::time_point started = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    // The program's own messages would mix with the figure.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  std::vector<Window> mapped;
  int status = 1;
  while (Clock::now() - started < std::chrono::seconds(30)) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify) mapped.push_back(event.xmap.window);
    }
    bool seen = false;
    for (Window w : mapped)
      if (shows_something(display, w)) seen = true;
    if (seen) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
      std::printf("%.2f\n", ms);
      status = 0;
      break;
    }
    if (waitpid(child, nullptr, WNOHANG) == child) {
      std::fprintf(stderr, "first_frame: %s ended without showing anything\n", argv[1]);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(mapped.empty() ? 1 : 2));
  }
  if (status != 0) std::fprintf(stderr, "first_frame: %s showed nothing in 30 s\n", argv[1]);
  kill(child, SIGKILL);  // DOSBox does not end on SIGTERM
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  return status;
}
