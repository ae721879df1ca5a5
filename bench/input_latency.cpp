// How soon a window shows the first input after it has been left alone:
// waits, moves the pointer over the window and says how long it took until
// the window's pixels changed, measured from outside the program.
//
// Usage: input_latency WINDOW SECONDS X Y   prints milliseconds on stdout
// (WINDOW as xdotool gives it; the pointer goes to window pixel X, Y)
// Exit status: 0 measured, 1 nothing changed in 5 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {
// The window's pixels, read from the root window (what the screen shows).
std::vector<unsigned long> Pixels(Display* display, Window window) {
  XWindowAttributes a;
  std::vector<unsigned long> out;
  if (!XGetWindowAttributes(display, window, &a)) return out;
  Window child;
  int x = 0, y = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!image) return out;
  out.reserve(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
  for (int r = 0; r < a.height; ++r)
    for (int c = 0; c < a.width; ++c) out.push_back(XGetPixel(image, c, r));
  XDestroyImage(image);
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: input_latency WINDOW SECONDS X Y\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "input_latency: no X display\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[2])));
  const std::vector<unsigned long> before = Pixels(display, window);
  const auto start = std::chrono::steady_clock::now();
  XWarpPointer(display, None, window, 0, 0, 0, 0, std::atoi(argv[3]), std::atoi(argv[4]));
  XFlush(display);
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    if (Pixels(display, window) != before) {
      std::printf("%.2f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::fprintf(stderr, "input_latency: the window did not change in 5 s\n");
  return 1;
}
