// A backend without a display: injected input, image-surface painting, a posted-work loop.
#include "toolkit/backend/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>

#include "toolkit/base/display_scale.h"
#include "toolkit/render/cairo/image_cache.h"

namespace toolkit::headless {

// Stands in for a window system: hosts get HeadlessWindow records, and injected mouse, key, timer
// and close calls go straight to the host's handlers. The backend keeps raw pointers to the
// windows it made; Find searches that list by host, and a window takes itself off it on
// destruction. Posted work goes through a queue guarded by mutex_, which Run drains while blocking
// and RunPending drains without waiting. The window list, scale and input paths take no lock.
// Render asks the host to paint itself into a fresh cairo surface, and RenderPng writes that
// surface out.
HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

std::unique_ptr<NativeWindow> HeadlessBackend::CreateNativeWindow(
    WindowHost& host, const NativeWindowParams& params) {
  if (refuse_windows_)
    return nullptr;
  auto window = std::make_unique<HeadlessWindow>(*this, host, params);
  // The caller owns the window; the list only borrows it, which holds because the window's
  // destructor calls Forget.
  windows_.push_back(window.get());
  return window;
}

void HeadlessBackend::Forget(HeadlessWindow* window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

void HeadlessBackend::SetScale(double scale) {
  scale_ = scale;
  // Walks a copy, since a handler that creates a window would grow windows_ and invalidate the
  // loop's iterators.
  for (HeadlessWindow* w : std::vector<HeadlessWindow*>(windows_))
    w->Host().HostScaleChanged();
}

void HeadlessBackend::Wake(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  // Notifying after the lock is released spares the woken thread from blocking on mutex_ at once.
  wake_.notify_one();
}

// Work that a task posts while this runs is run and counted too, so a task that keeps reposting
// itself keeps the call from returning. A pending Quit is left for Run.
int HeadlessBackend::RunPending() {
  int ran = 0;
  while (true) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (tasks_.empty())
        return ran;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs outside the lock: a task may call Wake or Quit, which take the same non-recursive
    // mutex.
    task();
    ++ran;
  }
}

int HeadlessBackend::Run() {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The predicate covers spurious wake-ups and also work or a Quit that came before the wait
      // began.
      wake_.wait(lock, [this] { return quit_ || !tasks_.empty(); });
      // Quit wins over waiting tasks, which stay queued. Clearing the flag lets Run be called
      // again.
      if (quit_) {
        quit_ = false;
        return exit_code_;
      }
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

void HeadlessBackend::Quit(int exit_code) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    exit_code_ = exit_code;
  }
  wake_.notify_one();
}

void HeadlessBackend::ShowErrorBox(std::string_view title, std::string_view text) {
  // A string_view need not end in a zero byte, so the lengths are passed as precisions.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
               static_cast<int>(text.size()), text.data());
}

HeadlessWindow* HeadlessBackend::Find(const WindowHost& host) const {
  for (HeadlessWindow* w : windows_) {
    if (&w->Host() == &host)
      return w;
  }
  return nullptr;
}

// Derives the client position from the screen one: with the window at (100, 50), screen (130, 70)
// gives pos (30, 20). A host without a native window gets no event.
void HeadlessBackend::Mouse(WindowHost& host, MouseAction action, Point screen, int wheel) {
  HeadlessWindow* w = Find(host);
  if (!w)
    return;
  MouseEvent e;
  e.action = action;
  e.screen = screen;
  e.pos = {screen.x - w->GetRect().left, screen.y - w->GetRect().top};
  e.wheel = wheel;
  host.HostMouse(e);
}

// The inverse of the subtraction in Mouse, so a client point arrives at the host unchanged.
// Without a window the point passes through and Mouse then drops the event.
static Point ToScreen(HeadlessWindow* w, Point p) {
  return w ? Point{p.x + w->GetRect().left, p.y + w->GetRect().top} : p;
}

void HeadlessBackend::MouseMove(WindowHost& host, Point p) {
  Mouse(host, MouseAction::kMove, ToScreen(Find(host), p), 0);
}
void HeadlessBackend::MouseDown(WindowHost& host, Point p) {
  Mouse(host, MouseAction::kDown, ToScreen(Find(host), p), 0);
}
void HeadlessBackend::MouseUp(WindowHost& host, Point p) {
  Mouse(host, MouseAction::kUp, ToScreen(Find(host), p), 0);
}
void HeadlessBackend::Click(WindowHost& host, Point p) {
  MouseMove(host, p);
  MouseDown(host, p);
  MouseUp(host, p);
}
void HeadlessBackend::MouseMoveScreen(WindowHost& host, Point screen) {
  Mouse(host, MouseAction::kMove, screen, 0);
}
void HeadlessBackend::MouseDownScreen(WindowHost& host, Point screen) {
  Mouse(host, MouseAction::kDown, screen, 0);
}
void HeadlessBackend::MouseUpScreen(WindowHost& host, Point screen) {
  Mouse(host, MouseAction::kUp, screen, 0);
}
void HeadlessBackend::Wheel(WindowHost& host, Point p, int notches) {
  Mouse(host, MouseAction::kWheel, ToScreen(Find(host), p), notches);
}

void HeadlessBackend::PressKey(WindowHost& host, Key key, Modifiers mods) {
  KeyEvent e;
  e.key = key;
  e.mods = mods;
  host.HostKey(e);
}

void HeadlessBackend::TypeText(WindowHost& host, const std::string& utf8) {
  KeyEvent e;
  e.key = Key::kOther;
  e.text = utf8;
  host.HostKey(e);
}

bool HeadlessBackend::FireTimer(WindowHost& host, int id) {
  HeadlessWindow* w = Find(host);
  // Firing does not remove the timer, so it can fire again until KillTimer; the stored interval
  // plays no part.
  if (!w || w->Timers().count(id) == 0)
    return false;
  host.HostTimer(id);
  return true;
}

void HeadlessBackend::RequestClose(WindowHost& host) {
  if (Find(host))
    host.HostCloseRequest();
}

cairo_surface_t* HeadlessBackend::Render(WindowHost& host) {
  HeadlessWindow* w = Find(host);
  if (!w)
    return nullptr;
  Rect r = w->GetRect();
  // At least one pixel each way, so an empty window still gives a surface with pixels. At scale
  // 1.5 a 200 by 100 window gets 300 by 150.
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, std::max(1, ToDevicePixels(r.Width(), scale_)),
      std::max(1, ToDevicePixels(r.Height(), scale_)));
  // With the device scale set, the host paints in layout pixels and cairo maps them to device
  // pixels.
  cairo_surface_set_device_scale(surface, scale_, scale_);
  cairo_t* cr = cairo_create(surface);
  render::CairoCanvas canvas(cr);
  host.HostPaint(canvas, RectAt(0, 0, r.Width(), r.Height()));
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

bool HeadlessBackend::RenderPng(WindowHost& host, const std::string& path) {
  cairo_surface_t* surface = Render(host);
  if (!surface)
    return false;
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

HeadlessWindow::HeadlessWindow(HeadlessBackend& backend, WindowHost& host,
                               const NativeWindowParams& params)
    : backend_(backend), host_(host), params_(params), rect_(params.rect) {}

HeadlessWindow::~HeadlessWindow() {
  backend_.Forget(this);
}

void HeadlessWindow::Show(bool activate) {
  shown_ = true;
  if (activate)
    active_ = true;
}

bool HeadlessWindow::SetIcon(std::span<const std::uint8_t> image) {
  // Decoded only to learn whether the image is readable; the surface is dropped and just the fact
  // is kept.
  cairo_surface_t* surface = render::DecodeImage(image.data(), image.size());
  if (!surface)
    return false;
  cairo_surface_destroy(surface);
  has_icon_ = true;
  return true;
}

void HeadlessWindow::SetRect(const Rect& r) {
  Size old{rect_.Width(), rect_.Height()};
  // Stored before the host is told, so GetRect already gives the new place inside HostResized. A
  // move without a change of size is not reported.
  rect_ = r;
  if (old != Size{r.Width(), r.Height()})
    host_.HostResized({r.Width(), r.Height()});
}

}  // namespace toolkit::headless
