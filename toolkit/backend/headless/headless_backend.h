// A backend without a display: windows are records with a rectangle, painting goes to cairo image
// surfaces, input is injected by the caller, timers fire when the caller says so, and the message
// loop runs posted work. Used by the tests and by the skin viewer's --png and --tree.
#pragma once

#include <cairo.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "toolkit/render/cairo/cairo_canvas.h"
#include "toolkit/window/backend.h"

namespace toolkit::headless {

class HeadlessWindow;

class HeadlessBackend : public Backend {
 public:
  // Error boxes are written to standard error as "<title>: <text>".
  HeadlessBackend();
  ~HeadlessBackend() override;

  std::unique_ptr<NativeWindow> CreateNativeWindow(WindowHost& host,
                                                   const NativeWindowParams& params) override;
  void Wake(std::function<void()> task) override;
  int Run() override;
  void Quit(int exit_code) override;
  void ShowErrorBox(std::string_view title, std::string_view text) override;
  std::string ClipboardText() override { return clipboard_; }
  void SetClipboardText(const std::string& text) override { clipboard_ = text; }
  TextMetrics& Metrics() override { return metrics_; }

  void SetWorkArea(const Rect& r) { work_area_ = r; }
  const Rect& WorkArea() const { return work_area_; }
  // The display scale of every window (device pixels per layout pixel; 1 unless set): Render
  // paints that many device pixels per layout pixel. A change reaches the windows that exist.
  void SetScale(double scale);
  double Scale() const { return scale_; }
  // From now on the system refuses to create windows (CreateNativeWindow gives nullptr).
  void RefuseNewWindows(bool refuse) { refuse_windows_ = refuse; }
  // Runs the posted work that is waiting, without blocking. Returns how many tasks ran.
  int RunPending();

  // --- injection; host is the toolkit window ---
  // The native window of a toolkit window; nullptr when it has none (not created, destroyed).
  HeadlessWindow* Find(const WindowHost& host) const;
  // Every native window that exists, oldest first.
  const std::vector<HeadlessWindow*>& Windows() const { return windows_; }
  // Mouse events in window coordinates (the screen position follows from the window's place).
  void MouseMove(WindowHost& host, Point p);
  void MouseDown(WindowHost& host, Point p);
  void MouseUp(WindowHost& host, Point p);
  void Click(WindowHost& host, Point p);
  // Mouse events at a screen position (for drags that move the window).
  void MouseMoveScreen(WindowHost& host, Point screen);
  void MouseDownScreen(WindowHost& host, Point screen);
  void MouseUpScreen(WindowHost& host, Point screen);
  void Wheel(WindowHost& host, Point p, int notches);
  // The system takes the mouse from the window (another window captured it).
  void LoseCapture(WindowHost& host) { host.HostCaptureLost(); }
  void PressKey(WindowHost& host, Key key, Modifiers mods = {});
  void TypeText(WindowHost& host, const std::string& utf8);
  // Fires timer id of the window if it is set. False when it is not.
  bool FireTimer(WindowHost& host, int id);
  void RequestClose(WindowHost& host);
  // Paints the whole window into a new image surface of its device pixels (the caller destroys
  // it); nullptr for an unknown window.
  cairo_surface_t* Render(WindowHost& host);
  // Paints the window into a PNG file. False when it cannot be written.
  bool RenderPng(WindowHost& host, const std::string& path);

 private:
  friend class HeadlessWindow;
  void Forget(HeadlessWindow* window);
  void Mouse(WindowHost& host, MouseAction action, Point screen, int wheel);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool quit_ = false;
  int exit_code_ = 0;
  std::vector<HeadlessWindow*> windows_;
  Rect work_area_{0, 0, 1920, 1040};
  bool refuse_windows_ = false;
  double scale_ = 1.0;
  std::string clipboard_;
  render::CairoTextMetrics metrics_;
};

class HeadlessWindow : public NativeWindow {
 public:
  HeadlessWindow(HeadlessBackend& backend, WindowHost& host, const NativeWindowParams& params);
  ~HeadlessWindow() override;

  double Scale() const override { return backend_.Scale(); }
  void Show(bool activate) override;
  void Hide() override { shown_ = false; }
  bool IsShown() const override { return shown_; }
  void SetRect(const Rect& r) override;
  Rect GetRect() const override { return rect_; }
  void Minimize() override { minimized_ = true; }
  void Restore() override { minimized_ = false; }
  bool IsMinimized() const override { return minimized_; }
  Rect WorkArea() const override { return backend_.WorkArea(); }
  void Invalidate(const Rect&) override { ++invalidations_; }
  void SetCursor(CursorKind cursor) override { cursor_ = cursor; }
  void SetTimer(int id, int interval_ms) override { timers_[id] = interval_ms; }
  void KillTimer(int id) override { timers_.erase(id); }
  bool SetIcon(std::span<const std::uint8_t> image) override;
  bool HasIcon() const { return has_icon_; }
  Rect ScreenRect(const Rect& client) const override {
    return client.Offset(rect_.left, rect_.top);
  }
  void AccessibleEvent(int index, AccessEvent event) override {
    access_events_.push_back({index, event});
  }
  struct AccessEventRecord {
    int index;
    AccessEvent event;
    friend bool operator==(const AccessEventRecord&, const AccessEventRecord&) = default;
  };
  // The announcements made, oldest first; the test may clear them.
  std::vector<AccessEventRecord>& AccessEvents() { return access_events_; }

  WindowHost& Host() const { return host_; }
  const NativeWindowParams& Params() const { return params_; }
  CursorKind Cursor() const { return cursor_; }
  const std::map<int, int>& Timers() const { return timers_; }
  int Invalidations() const { return invalidations_; }
  bool IsActive() const { return active_; }

 private:
  HeadlessBackend& backend_;
  WindowHost& host_;
  NativeWindowParams params_;
  Rect rect_;
  bool shown_ = false;
  bool minimized_ = false;
  bool active_ = false;
  CursorKind cursor_ = CursorKind::kArrow;
  std::map<int, int> timers_;
  int invalidations_ = 0;
  bool has_icon_ = false;
  std::vector<AccessEventRecord> access_events_;
};

}  // namespace toolkit::headless
